-- Cataloging settings.

-- feeds COLLECTION_CODE_GROUP.GROUP_ID
CREATE SEQUENCE COLLECTION_CODE_GROUP_ID_SEQ START WITH 100 INCREMENT BY 1;

-- Named sets of collection codes. The groups dialog keeps names unique; nothing here does.
CREATE TABLE COLLECTION_CODE_GROUP (
  GROUP_ID                     NUMBER(10)     NOT NULL,
  NAME                         VARCHAR2(100),
  CONSTRAINT XPK_COLLECTION_CODE_GROUP PRIMARY KEY (GROUP_ID)
);

-- The members of a group, one row per collection code; they go with their group, and a code a
-- group holds is in use.
CREATE TABLE COLLECTION_CODE_GROUP_LINK (
  GROUP_ID                     NUMBER(10)     NOT NULL,
  COLLECTION_CODE_ID           NUMBER(10)     NOT NULL,
  CONSTRAINT XPK_COLLECTION_CODE_GROUP_LINK PRIMARY KEY (GROUP_ID, COLLECTION_CODE_ID),
  CONSTRAINT FK1_COLLECTION_CODE_GROUP_LINK FOREIGN KEY (GROUP_ID)
    REFERENCES COLLECTION_CODE_GROUP (GROUP_ID) ON DELETE CASCADE,
  CONSTRAINT FK2_COLLECTION_CODE_GROUP_LINK FOREIGN KEY (COLLECTION_CODE_ID)
    REFERENCES COLLECTION_CODE (COLLECTION_CODE_ID)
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

-- The rules by which MARC tags are indexed, in numbered rules of numbered lines. Rows of ID_TYPE
-- 101 have two owners, each rewriting only its own: the tags of the user-defined and UDC searches
-- (IO 'T', INDEX_NAME blank-padded to ten characters) and the call number index (IO 'I', the
-- existence rule, and 'O', the index rule, RULE_NUMBER the tag's priority).
CREATE TABLE INDEX_RULES (
  ID_TYPE                      NUMBER(5)      NOT NULL,
  RULE_NUMBER                  NUMBER(5)      NOT NULL,
  LINE_NUMBER                  NUMBER(5)      NOT NULL,
  INDEX_NAME                   VARCHAR2(10)   NOT NULL,
  IO                           CHAR(1)        NOT NULL,
  TAG                          VARCHAR2(3),
  IND1                         VARCHAR2(1),
  IND2                         VARCHAR2(1),
  SUBFIELDS                    VARCHAR2(50),
  TIMESTAMP                    DATE,
  MODIFIED_BY                  NUMBER(10),
  CONSTRAINT XPK_INDEX_RULES PRIMARY KEY (ID_TYPE, RULE_NUMBER, LINE_NUMBER, INDEX_NAME, IO)
);

-- The order in which a record's tags give its call number: the tag of priority 1 first. The tag is
-- kept as three digits ("050").
CREATE TABLE CALL_NUMBER_PRIORITY (
  PRIORITY_NUMBER              NUMBER(5)      NOT NULL,
  TAG                          VARCHAR2(3)    NOT NULL,
  TIMESTAMP                    DATE,
  MODIFIED_BY                  NUMBER(10),
  CONSTRAINT XPK_CALL_NUMBER_PRIORITY PRIMARY KEY (PRIORITY_NUMBER)
);

-- The use attribute under which each call number index is searched; the parameter copy copies it
-- with the call number priorities.
CREATE TABLE INDEX_NAME_ATTRIBUTES (
  INDEX_NAME                   VARCHAR2(10)   NOT NULL,
  USE_ATTRIBUTE                NUMBER(10),
  TIMESTAMP                    DATE,
  MODIFIED_BY                  NUMBER(10),
  CONSTRAINT XPK_INDEX_NAME_ATTRIBUTES PRIMARY KEY (INDEX_NAME)
);

-- feeds ITEM_CALL_NUMBER_INCREMENT.ITEM_CALL_NUMBER_ID
CREATE SEQUENCE ITEM_CALL_NUMBER_ID_SEQ START WITH 100 INCREMENT BY 1;

-- The automatic item call numbers of a library (LOCATION_ID NULL: of every location): a prefix and
-- a running suffix up to the upper limit, used while active (1).
CREATE TABLE ITEM_CALL_NUMBER_INCREMENT (
  ITEM_CALL_NUMBER_ID          NUMBER(10)     NOT NULL,
  LOCATION_ID                  NUMBER(10),
  PREFIX                       VARCHAR2(40),
  SUFFIX                       NUMBER(10),
  UPPER_LIMIT                  NUMBER(10),
  ACTIVE                       NUMBER(1)      DEFAULT 0,
  TIMESTAMP                    DATE,
  MODIFIED_BY                  NUMBER(10),
  CONSTRAINT XPK_ITEM_CALL_NUMBER_INCREMENT PRIMARY KEY (ITEM_CALL_NUMBER_ID),
  CONSTRAINT FK1_ITEM_CALL_NUMBER_INCREMENT FOREIGN KEY (LOCATION_ID)
    REFERENCES LOCATION (LOCATION_ID)
);

-- The same for new holdings records; the ids come from GENERIC_SEQ.
CREATE TABLE AUTO_HOLDINGS_CALL_NUMBER (
  AUTO_CALL_NUMBER_ID          NUMBER(10)     NOT NULL,
  LOCATION_ID                  NUMBER(10),
  PREFIX                       VARCHAR2(40),
  NEXT_VALUE                   NUMBER(10),
  UPPER_LIMIT                  NUMBER(10),
  ACTIVE                       NUMBER(1)      DEFAULT 0,
  TIMESTAMP                    DATE,
  MODIFIED_BY                  NUMBER(10),
  CONSTRAINT XPK_AUTO_HOLDINGS_CALL_NUMBER PRIMARY KEY (AUTO_CALL_NUMBER_ID),
  CONSTRAINT FK1_AUTO_HOLDINGS_CALL_NUMBER FOREIGN KEY (LOCATION_ID)
    REFERENCES LOCATION (LOCATION_ID)
);

-- The system's fixed checks of a record, each with what a failed check does: 0 nothing, 1 a
-- warning, 2 an error that refuses the record.
CREATE TABLE RECORD_VALIDATION_RULE (
  RULE_ID                      NUMBER(5)      NOT NULL,
  RULE_DESCRIPTION             VARCHAR2(200),
  ACTION                       NUMBER(1)      DEFAULT 0,
  TIMESTAMP                    DATE,
  MODIFIED_BY                  NUMBER(10),
  CONSTRAINT XPK_RECORD_VALIDATION_RULE PRIMARY KEY (RULE_ID)
);

-- The MARC tags the system deletes from incoming records that carry the source in field 003:
-- tag, indicators and subfields of each rule. A save rewrites the table, so every row carries the
-- same audit values. The ids come from GENERIC_SEQ.
CREATE TABLE TAGS_TO_BE_DELETED (
  TAG_ID                       NUMBER(10)     NOT NULL,
  TAG                          NUMBER(10),
  FIRST_INDICATOR              VARCHAR2(10),
  SECOND_INDICATOR             VARCHAR2(10),
  SUBFIELDS                    VARCHAR2(100),
  INCOMING_003                 VARCHAR2(50),
  MODIFIED_BY                  NUMBER(10),
  TIMESTAMP                    DATE,
  CONSTRAINT XPK_TAGS_TO_BE_DELETED PRIMARY KEY (TAG_ID)
);

-- The MARC fields the system adds to records: the tag and the field as ISO 2709 text without its
-- terminator (indicators, then each subfield after its delimiter; a control field's data alone).
-- No key: a save rewrites the table.
CREATE TABLE TAGS_TO_BE_ADDED (
  ACTIVE_FLAG                  NUMBER(1)      DEFAULT 1,
  TAG_VALUE                    NUMBER(10),
  DATA                         VARCHAR2(4000)
);

-- Settings of the installation kept by subsystem and id numbers; row 3/1 holds the value for 003
-- of the records, which cannot change once the database holds records.
CREATE TABLE PARAMETERS (
  SUBSYSTEMCODE                NUMBER(10)     NOT NULL,
  FIRSTIDNUM                   NUMBER(10)     NOT NULL,
  SECONDIDNUM                  NUMBER(10),
  THIRDIDCHAR                  VARCHAR2(4),
  FOURTHIDNUM                  NUMBER(10),
  DATAFIELD                    VARCHAR2(4000),
  TIMESTAMP                    DATE
);
CREATE INDEX XIE1_PARAMETERS ON PARAMETERS (SUBSYSTEMCODE, FIRSTIDNUM);

-- The records of the catalog that the configuration tool only looks for: bibliographic,
-- authority (by heading), patron (ISO 2709 records of IDTYPE 105) and holdings records, and the
-- state records kept beside each kind, each in a record state, which is in use while a record
-- is kept in it.
CREATE TABLE BIBLIOGRAPHIC_RECORD (
  BIB_ID                       NUMBER(10)     NOT NULL,
  CONSTRAINT XPK_BIBLIOGRAPHIC_RECORD PRIMARY KEY (BIB_ID)
);
CREATE TABLE STATE_RECORD_BIBLIOGRAPHIC (
  RECORD_ID                    NUMBER(10)     NOT NULL,
  STATE_ID                     NUMBER(10),
  CONSTRAINT XPK_STATE_RECORD_BIBLIOGRAPHIC PRIMARY KEY (RECORD_ID),
  CONSTRAINT FK1_STATE_RECORD_BIBLIOGRAPHIC FOREIGN KEY (STATE_ID)
    REFERENCES RECORD_STATE (STATE_ID)
);
CREATE TABLE AUTHOR_HEADING (
  HEADING_ID                   NUMBER(10)     NOT NULL,
  CONSTRAINT XPK_AUTHOR_HEADING PRIMARY KEY (HEADING_ID)
);
CREATE TABLE TITLE_HEADING (
  HEADING_ID                   NUMBER(10)     NOT NULL,
  CONSTRAINT XPK_TITLE_HEADING PRIMARY KEY (HEADING_ID)
);
CREATE TABLE USER_HEADING (
  HEADING_ID                   NUMBER(10)     NOT NULL,
  CONSTRAINT XPK_USER_HEADING PRIMARY KEY (HEADING_ID)
);
CREATE TABLE SUBJECT_HEADING (
  HEADING_ID                   NUMBER(10)     NOT NULL,
  CONSTRAINT XPK_SUBJECT_HEADING PRIMARY KEY (HEADING_ID)
);
CREATE TABLE STATE_RECORD_AUTHORITY (
  RECORD_ID                    NUMBER(10)     NOT NULL,
  STATE_ID                     NUMBER(10),
  CONSTRAINT XPK_STATE_RECORD_AUTHORITY PRIMARY KEY (RECORD_ID),
  CONSTRAINT FK1_STATE_RECORD_AUTHORITY FOREIGN KEY (STATE_ID)
    REFERENCES RECORD_STATE (STATE_ID)
);
CREATE TABLE ISO_2709 (
  ID                           NUMBER(10)     NOT NULL,
  IDTYPE                       NUMBER(5)      NOT NULL,
  CONSTRAINT XPK_ISO_2709 PRIMARY KEY (ID, IDTYPE)
);
CREATE TABLE STATE_RECORD_PATRON (
  RECORD_ID                    NUMBER(10)     NOT NULL,
  STATE_ID                     NUMBER(10),
  CONSTRAINT XPK_STATE_RECORD_PATRON PRIMARY KEY (RECORD_ID),
  CONSTRAINT FK1_STATE_RECORD_PATRON FOREIGN KEY (STATE_ID)
    REFERENCES RECORD_STATE (STATE_ID)
);
CREATE TABLE HOLDLINK (
  HOLDINGS_ID                  NUMBER(10)     NOT NULL,
  BIB_ID                       NUMBER(10),
  CONSTRAINT XPK_HOLDLINK PRIMARY KEY (HOLDINGS_ID)
);
CREATE TABLE STATE_RECORD_HOLDINGS (
  RECORD_ID                    NUMBER(10)     NOT NULL,
  STATE_ID                     NUMBER(10),
  CONSTRAINT XPK_STATE_RECORD_HOLDINGS PRIMARY KEY (RECORD_ID),
  CONSTRAINT FK1_STATE_RECORD_HOLDINGS FOREIGN KEY (STATE_ID)
    REFERENCES RECORD_STATE (STATE_ID)
);

-- The barcodes items had before, of items that exist and of deleted ones; kept while the global
-- toggle 142 is on.
CREATE TABLE ITEM_BARCODE_HISTORY (
  ITEM_ID                      NUMBER(10)     NOT NULL,
  BARCODE                      VARCHAR2(50)   NOT NULL,
  TIMESTAMP                    DATE,
  CONSTRAINT XPK_ITEM_BARCODE_HISTORY PRIMARY KEY (ITEM_ID, BARCODE)
);
CREATE TABLE DELETED_ITEM_BARCODE_HISTORY (
  ITEM_ID                      NUMBER(10)     NOT NULL,
  BARCODE                      VARCHAR2(50)   NOT NULL,
  TIMESTAMP                    DATE,
  CONSTRAINT XPK_DELETED_ITEM_BARCODE_HISTO PRIMARY KEY (ITEM_ID, BARCODE)
);

-- feeds SUBJECT_THESAURUS.THESAURUS_ID
CREATE SEQUENCE THESAURUS_ID_SEQ START WITH 100 INCREMENT BY 1;

-- The thesauri whose subject headings are indexed: below id 100 the standard ones (indexed exactly
-- when their row exists), from 100 the library's own. A thesaurus is named by the 6xx second
-- indicator, the 008/11 code and its $2 code; USE_ATTRIBUTE is the index number of its search.
CREATE TABLE SUBJECT_THESAURUS (
  THESAURUS_ID                 NUMBER(10)     NOT NULL,
  INDICATOR_VALUE              VARCHAR2(1),
  FIXED_FIELD_VALUE            VARCHAR2(1),
  NAME                         VARCHAR2(20),
  DESCRIPTION                  VARCHAR2(80),
  USE_ATTRIBUTE                NUMBER(10),
  TIMESTAMP                    DATE,
  MODIFIED_BY                  NUMBER(10),
  CONSTRAINT XPK_SUBJECT_THESAURUS PRIMARY KEY (THESAURUS_ID)
);

-- The words the text indexes skip, by index type (0 bibliographic, 1 authority), with their sort
-- forms; the index is rebuilt from them by a script outside this tool.
CREATE TABLE INTERMEDIA_STOPWORD (
  WORD                         VARCHAR2(80)   NOT NULL,
  INDEX_TYPE                   NUMBER(1)      NOT NULL,
  SORT_FORM                    VARCHAR2(80),
  MODIFIED_BY                  NUMBER(10),
  TIMESTAMP                    DATE,
  CONSTRAINT XPK_INTERMEDIA_STOPWORD PRIMARY KEY (WORD, INDEX_TYPE)
);

-- The stop lists the text-index engine holds now (BIBLIOGRAPHIC_STOPLIST, HEADING_STOPLIST), in
-- the engine's own schema; the tool only reads them.
CREATE TABLE CTXSYS.CTX_STOPWORDS (
  SPW_STOPLIST                 VARCHAR2(30)   NOT NULL,
  SPW_WORD                     VARCHAR2(80)   NOT NULL,
  CONSTRAINT XPK_CTX_STOPWORDS PRIMARY KEY (SPW_STOPLIST, SPW_WORD)
);

-- The Arabic articles that sorting and indexing skip.
CREATE TABLE ARABIC_ARTICLE_SKIP_WORD (
  WORD                         VARCHAR2(40)   NOT NULL,
  CONSTRAINT XPK_ARABIC_ARTICLE_SKIP_WORD PRIMARY KEY (WORD)
);
