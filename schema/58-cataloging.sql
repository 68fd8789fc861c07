-- Cataloging settings.

-- feeds COLLECTION_CODE_GROUP.GROUP_ID
CREATE SEQUENCE COLLECTION_CODE_GROUP_ID_SEQ START WITH 1 INCREMENT BY 1;

-- Named sets of collection codes. The groups dialog keeps names unique; nothing here does.
CREATE TABLE COLLECTION_CODE_GROUP (
  GROUP_ID                     NUMBER(10)     NOT NULL,
  NAME                         VARCHAR2(100),
  CONSTRAINT XPK_COLLECTION_CODE_GROUP PRIMARY KEY (GROUP_ID)
);

-- The members of a group, one row per collection code. Deleting a group by name leaves its
-- links, so they name no group by a foreign key.
CREATE TABLE COLLECTION_CODE_GROUP_LINK (
  GROUP_ID                     NUMBER(10)     NOT NULL,
  COLLECTION_CODE_ID           NUMBER(10)     NOT NULL,
  CONSTRAINT XPK_COLLECTION_CODE_GROUP_LINK PRIMARY KEY (GROUP_ID, COLLECTION_CODE_ID)
);
