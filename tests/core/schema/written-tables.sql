-- Tables of the test database's own tests: one with a key, one without (a delete of all its rows
-- may clear it at once) and one whose row is longer than a page.

CREATE TABLE WT_KEYED (
  KEY_ID NUMBER(10)   NOT NULL,
  NAME   VARCHAR2(20),
  CONSTRAINT XPK_WT_KEYED PRIMARY KEY (KEY_ID)
);
INSERT INTO WT_KEYED (KEY_ID, NAME) VALUES (1, 'One');
INSERT INTO WT_KEYED (KEY_ID, NAME) VALUES (2, 'Two');

CREATE TABLE WT_LOOSE (
  NAME VARCHAR2(20)
);
INSERT INTO WT_LOOSE (NAME) VALUES ('first');
INSERT INTO WT_LOOSE (NAME) VALUES ('second');

CREATE TABLE WT_LONG (
  LONG_ID NUMBER(10) NOT NULL,
  BODY    LONG,
  CONSTRAINT XPK_WT_LONG PRIMARY KEY (LONG_ID)
);
INSERT INTO WT_LONG (LONG_ID, BODY) VALUES (1, replace(hex(zeroblob(4500)), '0', 'y') || 'x');
