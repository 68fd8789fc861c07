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
