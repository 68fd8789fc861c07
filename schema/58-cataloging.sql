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

-- The keyword indexes, one per index number (use attribute). The configuration tool renames them
-- and never adds or deletes one.
CREATE TABLE KW_RULE_INDEX (
  USE_ATTRIBUTE                NUMBER(10)     NOT NULL,
  NAME                         VARCHAR2(80),
  TIMESTAMP                    DATE,
  MODIFIED_BY                  NUMBER(10),
  CONSTRAINT XPK_KW_RULE_INDEX PRIMARY KEY (USE_ATTRIBUTE)
);

-- The rules that feed a keyword index, one table per kind. Tags are numbers (8 is the tag 008).
-- Nothing keeps two equal rules apart: the tool warns of them and writes what it holds.
-- Subfields of MARC 21 variable fields.
CREATE TABLE KW_RULE_VARIABLE_FIELD (
  USE_ATTRIBUTE                NUMBER(10)     NOT NULL,
  FIELD_TAG                    NUMBER(3),
  SUBFIELD_LIST                VARCHAR2(255)
);

-- Subfields of UNIMARC variable fields (catalogues of MARC 21 and UNIMARC records side by side).
CREATE TABLE KW_RULE_UNIMARC_VARIABLE_FIELD (
  USE_ATTRIBUTE                NUMBER(10)     NOT NULL,
  FIELD_TAG                    NUMBER(3),
  SUBFIELD_LIST                VARCHAR2(255)
);

-- Character positions of the 008 field for records of the types and bibliographic levels given.
CREATE TABLE KW_RULE_FIXED_FIELD (
  USE_ATTRIBUTE                NUMBER(10)     NOT NULL,
  RECORD_TYPE                  VARCHAR2(31),
  RECORD_BIB_LEVEL             VARCHAR2(31),
  FIELD_OFFSET                 NUMBER(10),
  FIELD_SIZE                   NUMBER(10)
);

-- Character positions of the 006 and 007 fields of a format.
CREATE TABLE KW_RULE_OTHER_FIXED_FIELD (
  USE_ATTRIBUTE                NUMBER(10)     NOT NULL,
  FIELD_TAG                    NUMBER(3),
  FIELD_FORMAT                 VARCHAR2(1),
  FIELD_OFFSET                 NUMBER(10),
  FIELD_SIZE                   NUMBER(10)
);

-- Character positions of UNIMARC coded subfields.
CREATE TABLE KW_RULE_UNIMARC_FIXED (
  USE_ATTRIBUTE                NUMBER(10)     NOT NULL,
  FIELD_TAG                    NUMBER(3),
  FIELD_SUBFIELD               VARCHAR2(1),
  FIELD_OFFSET                 NUMBER(10),
  FIELD_SIZE                   NUMBER(10)
);

-- Character positions of the leader; an index uses the first row.
CREATE TABLE KW_RULE_LEADER (
  USE_ATTRIBUTE                NUMBER(10)     NOT NULL,
  FIELD_OFFSET                 NUMBER(10),
  FIELD_SIZE                   NUMBER(10)
);
