-- The demo database as a database of the ZembKiv edition.

UPDATE SYSTEM_TOGGLE SET TOGGLE_VALUE = 8 WHERE PARAMETER_ID = 9 AND INSTITUTION_ID IS NULL;
