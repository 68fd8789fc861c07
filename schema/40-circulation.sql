-- Circulation policies.

-- An item class code is chosen by the administrator and is unique in the
-- whole database.  The definitions dialog keeps names unique within an
-- institution; it rewrites its rows one by one, so a key on the name would
-- refuse two classes swapping their names.
CREATE TABLE ITEM_CLASS (
  ITEM_CLASS_ID                NUMBER(10)     NOT NULL,
  NAME                         VARCHAR2(100),
  -- 0 Regular, 1 Reserve, 2 Bookable
  CLASS_TYPE                   NUMBER(1)      DEFAULT 0,
  -- media type code 0-11
  MEDIA_TYPE                   NUMBER(2)      DEFAULT 0,
  INSTITUTION_ID               NUMBER(10),
  -- 1 = items of this class may not be deleted
  CANNOT_DELETE_ITEM           NUMBER(1)      DEFAULT 0,
  -- item class group, NULL = not in a group
  GROUP_ID                     NUMBER(10),
  TIMESTAMP                    DATE,
  USER_ID                      NUMBER(10),
  CONSTRAINT XPK_ITEM_CLASS PRIMARY KEY (ITEM_CLASS_ID),
  CONSTRAINT FK1_ITEM_CLASS FOREIGN KEY (INSTITUTION_ID)
    REFERENCES INSTITUTION (INSTITUTION_ID)
);
