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

-- feeds COLLECTION_CODE.COLLECTION_CODE_ID
CREATE SEQUENCE COLLECTION_CODE_ID_SEQ START WITH 100 INCREMENT BY 1;

-- The collection codes that classify the items: a code with its description, the call-number
-- prefix and type (0 none, 1 DDC, 2 LKC, 3 BCM, 4 LCM), whether items of the collection must not be
-- deleted (1), and the code's id in another numbering (NULL: none).
CREATE TABLE COLLECTION_CODE (
  COLLECTION_CODE_ID           NUMBER(10)     NOT NULL,
  COLLECTION_CODE              VARCHAR2(20),
  DESCRIPTION                  VARCHAR2(500),
  PREFIX                       VARCHAR2(60),
  CALL_NUMBER_TYPE             NUMBER(1)      DEFAULT 0,
  CANNOT_DELETE_ITEM           NUMBER(1)      DEFAULT 0,
  OTHER_ID                     NUMBER(10),
  CONSTRAINT XPK_COLLECTION_CODE PRIMARY KEY (COLLECTION_CODE_ID)
);
