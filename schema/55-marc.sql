-- MARC display views.

-- feeds SELVAR_VIEW.VIEW_ID
CREATE SEQUENCE VIEW_ID_SEQ START WITH 1 INCREMENT BY 1;

-- The client display views: at most one per view type and institution (NULL = a view of no
-- institution), each view stored whole as the ISO 2709 text of its record. Types from 30001 on are
-- the web catalogue's.
CREATE TABLE SELVAR_VIEW (
  VIEW_ID                      NUMBER(10)     NOT NULL,
  TYPE                         NUMBER(10)     NOT NULL,
  INSTITUTION_ID               NUMBER(10),
  NAME                         VARCHAR2(100),
  MARC_RECORD                  CLOB,
  MODIFIED_BY                  NUMBER(10),
  TIMESTAMP                    DATE,
  CONSTRAINT XPK_SELVAR_VIEW PRIMARY KEY (VIEW_ID)
);
