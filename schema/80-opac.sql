-- Web catalogue settings.

-- The default order of a title's items: one row per sort key, global. The system renumbers the
-- keys with the unique order deferred, so that two keys may change places.
CREATE TABLE DBADMIN.ITEM_SORT_ORDER (
  SORT_ID                      NUMBER(10)     NOT NULL,
  SORT_ORDER                   NUMBER(10)     NOT NULL,
  NAME                         VARCHAR2(100),
  -- 1 ascending, 0 descending
  ASCENDING                    NUMBER(1),
  MODIFIED_BY                  NUMBER(10),
  TIMESTAMP                    DATE,
  CONSTRAINT XPK_ITEM_SORT_ORDER PRIMARY KEY (SORT_ID),
  CONSTRAINT XAK1_ITEM_SORT_ORDER UNIQUE (SORT_ORDER) DEFERRABLE INITIALLY IMMEDIATE
);

-- Parameters kept as whole ISO 2709 records, named by ID and IDTYPE (the web catalogue's format
-- filters are ID 8000, IDTYPE 300). Nothing keeps a pair unique: a save replaces all its rows.
CREATE TABLE DBADMIN.ISO_2709_LONG_PARAMS (
  ID                           NUMBER(10)     NOT NULL,
  IDTYPE                       NUMBER(10)     NOT NULL,
  FIELD_SEQUENCE               NUMBER(10),
  SUBFIELD_SEQUENCE            NUMBER(10),
  FIELD_TAG                    VARCHAR2(3),
  SUBFIELD_CODE                VARCHAR2(1),
  SUBFIELD_DATA                LONG
);
CREATE INDEX XIE1_ISO_2709_LONG_PARAMS ON ISO_2709_LONG_PARAMS (ID, IDTYPE);

-- The nature-of-contents codes of the web catalogue, global; the list is saved whole.
-- feeds NATURE_OF_CONTENTS.NATURE_OF_CONTENTS_ID
CREATE SEQUENCE DBADMIN.NATURE_OF_CONTENTS_ID_SEQ START WITH 100;
CREATE TABLE DBADMIN.NATURE_OF_CONTENTS (
  NATURE_OF_CONTENTS_ID        NUMBER(10)     NOT NULL,
  CODE                         VARCHAR2(10),
  DESCRIPTION                  VARCHAR2(255)  NOT NULL,
  CONSTRAINT XPK_NATURE_OF_CONTENTS PRIMARY KEY (NATURE_OF_CONTENTS_ID)
);
