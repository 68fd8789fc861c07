-- Item statuses of the demo institution, two of them system statuses that
-- cannot be deleted, and the global parameters the log-on reads: an account
-- is locked out after five bad log-ins in a row.

INSERT INTO ITEM_STATUS (ITEM_STATUS_ID, STATUS_CODE, NAME, INSTITUTION_ID) VALUES (101, 100, 'Available', 1);
INSERT INTO ITEM_STATUS (ITEM_STATUS_ID, STATUS_CODE, NAME, INSTITUTION_ID) VALUES (102, 2700, 'Checked Out', 1);
INSERT INTO ITEM_STATUS (ITEM_STATUS_ID, STATUS_CODE, NAME, INSTITUTION_ID) VALUES (103, 3700, 'In Transit', 1);
INSERT INTO ITEM_STATUS (ITEM_STATUS_ID, STATUS_CODE, NAME, INSTITUTION_ID, LOAN_ALLOWED) VALUES (104, 800, 'At the Bindery', 1, 0);

INSERT INTO SYSTEM_NUMERIC (NUMERIC_ID, PARAMETER_ID, INSTITUTION_ID, VALUE) VALUES (1, 103, NULL, 5);
