-- The acquisitions code lists of the demo library system. The institution 2 rows stand for
-- another institution's lists, which the demo institution does not see.

INSERT INTO Condition_Code (Condition_Code_ID, Condition, Is_Default, Timestamp, Modified_By, Institution_ID)
  VALUES (1, 'New', 1, julianday('2026-03-02 09:15:00'), 1, 1);
INSERT INTO Condition_Code (Condition_Code_ID, Condition, Is_Default, Timestamp, Modified_By, Institution_ID)
  VALUES (2, 'Damaged', 0, julianday('2026-03-02 09:16:00'), 1, 1);
INSERT INTO Condition_Code (Condition_Code_ID, Condition, Is_Default, Timestamp, Modified_By, Institution_ID)
  VALUES (3, 'Used - good', 0, julianday('2026-03-02 09:17:00'), 1, 1);
INSERT INTO Condition_Code (Condition_Code_ID, Condition, Is_Default, Timestamp, Modified_By, Institution_ID)
  VALUES (4, 'Mint', 1, julianday('2026-03-02 09:18:00'), 1, 2);

INSERT INTO PO_Subject_Code (PO_Subject_Code_ID, Subject, Timestamp, Modified_By, Institution_ID)
  VALUES (1, 'history', julianday('2026-03-03 10:00:00'), 1, 1);
INSERT INTO PO_Subject_Code (PO_Subject_Code_ID, Subject, Timestamp, Modified_By, Institution_ID)
  VALUES (2, 'Art', julianday('2026-03-03 10:01:00'), 1, 1);
INSERT INTO PO_Subject_Code (PO_Subject_Code_ID, Subject, Timestamp, Modified_By, Institution_ID)
  VALUES (3, 'Music', julianday('2026-03-03 10:02:00'), 1, 1);
INSERT INTO PO_Subject_Code (PO_Subject_Code_ID, Subject, Timestamp, Modified_By, Institution_ID)
  VALUES (4, 'Law', julianday('2026-03-03 10:03:00'), 1, 2);

INSERT INTO PAYMENT_METHOD (PAYMENT_METHOD_ID, PAYMENT_METHOD_NAME, IS_DEFAULT, TIMESTAMP, MODIFIED_BY, INSTITUTION_ID)
  VALUES (1, 'Invoice', 1, julianday('2026-03-04 11:00:00'), 1, 1);
INSERT INTO PAYMENT_METHOD (PAYMENT_METHOD_ID, PAYMENT_METHOD_NAME, IS_DEFAULT, TIMESTAMP, MODIFIED_BY, INSTITUTION_ID)
  VALUES (2, 'Credit card', 0, julianday('2026-03-04 11:01:00'), 1, 1);
INSERT INTO PAYMENT_METHOD (PAYMENT_METHOD_ID, PAYMENT_METHOD_NAME, IS_DEFAULT, TIMESTAMP, MODIFIED_BY, INSTITUTION_ID)
  VALUES (3, 'Prepaid', 1, julianday('2026-03-04 11:02:00'), 1, 2);

INSERT INTO Shipping_Method (Method_ID, Method_Name, Is_Deleted, Timestamp, Modified_By)
  VALUES (1, 'Surface mail', 0, julianday('2026-03-05 12:00:00'), 1);
INSERT INTO Shipping_Method (Method_ID, Method_Name, Is_Deleted, Timestamp, Modified_By)
  VALUES (2, 'air freight', 0, julianday('2026-03-05 12:01:00'), 1);
INSERT INTO Shipping_Method (Method_ID, Method_Name, Is_Deleted, Timestamp, Modified_By)
  VALUES (3, 'Courier', 1, julianday('2026-03-05 12:02:00'), 1);

INSERT INTO PURCHASE_REQUEST_CAT (CATEGORY_ID, CATEGORY_NAME, INSTITUTION_ID, Modified_By, timestamp)
  VALUES (1, 'Reader request', 1, 1, julianday('2026-03-06 13:00:00'));
INSERT INTO PURCHASE_REQUEST_CAT (CATEGORY_ID, CATEGORY_NAME, INSTITUTION_ID, Modified_By, timestamp)
  VALUES (2, 'course reserve', 1, 1, julianday('2026-03-06 13:01:00'));
INSERT INTO PURCHASE_REQUEST_CAT (CATEGORY_ID, CATEGORY_NAME, INSTITUTION_ID, Modified_By, timestamp)
  VALUES (3, 'Staff pick', 2, 1, julianday('2026-03-06 13:02:00'));

-- A reader's request in the first category, which may therefore not be deleted.
INSERT INTO PURCHASE_REQUEST (PURCHASE_REQUEST_ID, CATEGORY_ID, INSTITUTION_ID) VALUES (1, 1, 1);
