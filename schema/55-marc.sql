-- MARC display views.

-- feeds SELVAR_VIEW.VIEW_ID
CREATE SEQUENCE VIEW_ID_SEQ START WITH 1 INCREMENT BY 1;

-- The client display views: how one screen of the staff client (types 20001
-- to 20029) or of the web catalogue (30001 to 30099) shows a record.  The
-- view is one MARC record kept whole as its ISO 2709 text.  At most one view
-- per type and institution; INSTITUTION_ID NULL is the view of no institution
-- (and, as in Oracle, two such views of one type conflict too).
CREATE TABLE SELVAR_VIEW (
  VIEW_ID                      NUMBER(10)     NOT NULL,
  TYPE                         NUMBER(10)     NOT NULL,
  INSTITUTION_ID               NUMBER(10),
  NAME                         VARCHAR2(100),
  MARC_RECORD                  CLOB,
  MODIFIED_BY                  NUMBER(10),
  TIMESTAMP                    DATE,
  CONSTRAINT XPK_SELVAR_VIEW PRIMARY KEY (VIEW_ID),
  CONSTRAINT XAK1_SELVAR_VIEW UNIQUE (TYPE, INSTITUTION_ID)
);
