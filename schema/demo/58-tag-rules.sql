-- The demo library's tag rules: the tags deleted from records that come from two sources, and
-- the fields added to records (a title with both indicators, a control field, and an inactive
-- local note whose second indicator is blank).

INSERT INTO TAGS_TO_BE_DELETED (TAG_ID, TAG, FIRST_INDICATOR, SECOND_INDICATOR, SUBFIELDS, INCOMING_003, MODIFIED_BY, TIMESTAMP)
  VALUES (1, 35, ' ', ' ', 'a', 'OCoLC', 1, julianday('2026-01-15 10:30:00'));
INSERT INTO TAGS_TO_BE_DELETED (TAG_ID, TAG, FIRST_INDICATOR, SECOND_INDICATOR, SUBFIELDS, INCOMING_003, MODIFIED_BY, TIMESTAMP)
  VALUES (2, 938, '*', '*', 'abn', 'DLC', 1, julianday('2026-01-15 10:30:00'));

INSERT INTO TAGS_TO_BE_ADDED (ACTIVE_FLAG, TAG_VALUE, DATA)
  VALUES (1, 245, '10' || char(31) || 'aDemo title' || char(31) || 'bsubtitle');
INSERT INTO TAGS_TO_BE_ADDED (ACTIVE_FLAG, TAG_VALUE, DATA) VALUES (1, 5, '20260115103000.0');
INSERT INTO TAGS_TO_BE_ADDED (ACTIVE_FLAG, TAG_VALUE, DATA)
  VALUES (0, 590, '1 ' || char(31) || 'aLocal note');
