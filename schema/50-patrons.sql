-- Patron settings.

-- A patron type code is unique in the whole database, its name within the
-- institution.  Patron types are copied between databases before the
-- institutions, so the institution reference is deferrable.
-- Period types: 0 Overall, 1 Minutes, 2 Hours, 3 Days, 4 Years.
CREATE TABLE PATRON_TYPE (
  PATRON_TYPE_ID               VARCHAR2(100)  NOT NULL,
  INSTITUTION_ID               NUMBER(10),
  NAME                         VARCHAR2(100),
  -- positions 1-4 of the four kinds of request in the placement order
  HOLD_ORDER                   NUMBER(10),
  RECALL_ORDER                 NUMBER(10),
  LOAN_ORDER                   NUMBER(10),
  PAGE_ORDER                   NUMBER(10),
  ILL_ALLOWED                  NUMBER(10),
  HOLD_LIMIT                   NUMBER(10),
  HOLD_LIMIT_PERIOD            NUMBER(10),
  HOLD_LIMIT_PERIOD_TYPE       NUMBER(1),
  RECALL_LIMIT                 NUMBER(10),
  RECALL_LIMIT_PERIOD          NUMBER(10),
  RECALL_LIMIT_PERIOD_TYPE     NUMBER(1),
  LOAN_LIMIT                   NUMBER(10),
  LOAN_LIMIT_PERIOD            NUMBER(10),
  LOAN_LIMIT_PERIOD_TYPE       NUMBER(1),
  PAGE_LIMIT                   NUMBER(10),
  PAGE_LIMIT_PERIOD            NUMBER(10),
  PAGE_LIMIT_PERIOD_TYPE       NUMBER(1),
  SAME_BIB_LIMIT               NUMBER(10),
  INCLUDE_ITEM_REQUEST         NUMBER(1)      DEFAULT 0,
  ITEM_BOOKING_LIMIT           NUMBER(10),
  CIRC_REQUEST_LIMIT           NUMBER(10),
  MAX_ASR_REQUESTS             NUMBER(10),
  RESERVE_IS_STACK_REQUEST     NUMBER(1)      DEFAULT 0,
  MAX_ASR_RESERVATIONS         NUMBER(10),
  GUARANTOR_REQUIRED           NUMBER(1)      DEFAULT 0,
  BIRTH_CERTIFICATE_REQUIRED   NUMBER(1)      DEFAULT 0,
  TOLVID_REQUIRED              NUMBER(1)      DEFAULT 0,
  PASSPORT_REQUIRED            NUMBER(1)      DEFAULT 0,
  OTHER_DOCUMENT_REQUIRED      NUMBER(1)      DEFAULT 0,
  -- hundredths of the home currency
  MAXIMUM_OVERDUE_FINE         NUMBER(12),
  -- thresholds: NULL = none
  DISPUTE_LIMIT                NUMBER(10),
  LOST_LIMIT                   NUMBER(10),
  -- days before expiry at which the patron is alerted, 0 = no alert
  EXPIRATION_ALERT_THRESHOLD   NUMBER(10),
  TIMESTAMP                    DATE,
  USER_ID                      NUMBER(10),
  CONSTRAINT XPK_PATRON_TYPE PRIMARY KEY (PATRON_TYPE_ID),
  CONSTRAINT XAK1_PATRON_TYPE UNIQUE (NAME, INSTITUTION_ID),
  CONSTRAINT XFK2_Patron_Type FOREIGN KEY (INSTITUTION_ID)
    REFERENCES INSTITUTION (INSTITUTION_ID) DEFERRABLE INITIALLY IMMEDIATE
);

-- The barcodes of a patron; TYPE 1 is his primary barcode.  A staff user may be linked to the
-- patron record of his primary barcode.
CREATE TABLE PATRON_BARCODE (
  PATRON_ID                    NUMBER(10)     NOT NULL,
  BARCODE                      VARCHAR2(50)   NOT NULL,
  TYPE                         NUMBER(1)      DEFAULT 1 NOT NULL,
  INSTITUTION_ID               NUMBER(10),
  DISABLED_REASON              NUMBER(10),
  CONSTRAINT XPK_PATRON_BARCODE PRIMARY KEY (BARCODE)
);

CREATE INDEX XIE1_PATRON_BARCODE ON PATRON_BARCODE (PATRON_ID);
