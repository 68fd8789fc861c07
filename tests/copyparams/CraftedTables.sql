-- A source whose table has a column that the target's table lacks (CopyTables.sql).
CREATE TABLE CP_SHAPED (
  SHAPED_ID NUMBER(10)   NOT NULL,
  NOTE      VARCHAR2(20),
  PLANTED   VARCHAR2(20),
  CONSTRAINT XPK_CP_SHAPED PRIMARY KEY (SHAPED_ID)
);
