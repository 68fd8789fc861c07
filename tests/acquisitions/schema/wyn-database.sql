-- The demo database as a database of the Wyn edition, whose Acquisitions tree shows Binding Options.

UPDATE SYSTEM_TOGGLE SET TOGGLE_VALUE = 1 WHERE PARAMETER_ID = 176 AND INSTITUTION_ID IS NULL;
