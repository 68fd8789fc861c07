-- The patron messages of the circulation programs in English and German, with the self-check
-- machine's error message (code 1) and receipt line (code 2); the request queue priority of the
-- adult patrons.
INSERT INTO PATRON_DIAGNOSTIC_MESSAGE (CODE, MESSAGE, LANGUAGE_CODE) VALUES (1, 'Please see a staff member.', 'en');
INSERT INTO PATRON_DIAGNOSTIC_MESSAGE (CODE, MESSAGE, LANGUAGE_CODE) VALUES (2, 'May be recalled after', 'en');
INSERT INTO PATRON_DIAGNOSTIC_MESSAGE (CODE, MESSAGE, LANGUAGE_CODE) VALUES (500, 'Card expired', 'en');
INSERT INTO PATRON_DIAGNOSTIC_MESSAGE (CODE, MESSAGE, LANGUAGE_CODE) VALUES (1001, 'Too many items on loan', 'en');
INSERT INTO PATRON_DIAGNOSTIC_MESSAGE (CODE, MESSAGE, LANGUAGE_CODE) VALUES (1002, 'Fines exceed the limit', 'en');
INSERT INTO PATRON_DIAGNOSTIC_MESSAGE (CODE, MESSAGE, LANGUAGE_CODE) VALUES (1001, 'Zu viele Medien entliehen', 'de');

INSERT INTO INSTITUTION_PATRON_TYPE (INSTITUTION_ID, PATRON_TYPE_ID, REQUEST_QUEUE_PRIORITY, TIMESTAMP, MODIFIED_BY)
  VALUES (1, 'ADULT', 2, julianday('2026-01-15 10:30:00'), 1);
