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

-- The notes a staff user chooses from when he adjusts a fee on a patron's account, in the order of
-- POSITION; ACTIVE 1 offers the note, 0 keeps it for the adjustments that have it.
-- feeds PATRON_FEE_ADJUST_REASON.REASON_ID
CREATE SEQUENCE Patron_Fee_Adjust_Reasn_Id_Seq START WITH 100 INCREMENT BY 1;

CREATE TABLE PATRON_FEE_ADJUST_REASON (
  REASON_ID                    NUMBER(10)     NOT NULL,
  REASON                       VARCHAR2(255),
  POSITION                     NUMBER(10),
  ACTIVE                       NUMBER(1)      DEFAULT 1,
  LAST_MODIFIED_DATE           DATE,
  USER_ID                      NUMBER(10),
  CONSTRAINT XPK_PATRON_FEE_ADJUST_REASON PRIMARY KEY (REASON_ID)
);

-- The adjustments made to patrons' accounts, each with its note.
CREATE TABLE PATRON_FEE_ADJUSTMENT (
  ADJUSTMENT_ID                NUMBER(10)     NOT NULL,
  PATRON_ID                    NUMBER(10),
  REASON_ID                    NUMBER(10),
  CONSTRAINT XPK_PATRON_FEE_ADJUSTMENT PRIMARY KEY (ADJUSTMENT_ID),
  CONSTRAINT FK1_PATRON_FEE_ADJUSTMENT FOREIGN KEY (REASON_ID)
    REFERENCES PATRON_FEE_ADJUST_REASON (REASON_ID)
);

-- Who nominated a patron for the reading program: a code of 1-3 letters, up to 2 digits and up
-- to 2 letters.
-- feeds READING_PROGRAM_NOMINATOR.NOMINATOR_ID
CREATE SEQUENCE DBADMIN.NOMINATOR_ID_SEQ START WITH 100 INCREMENT BY 1;

CREATE TABLE READING_PROGRAM_NOMINATOR (
  NOMINATOR_ID                 NUMBER(10)     NOT NULL,
  NOMINATOR_CODE               VARCHAR2(7),
  DESCRIPTION                  VARCHAR2(100),
  CONSTRAINT XPK_READING_PROGRAM_NOMINATOR PRIMARY KEY (NOMINATOR_ID),
  CONSTRAINT XAK1_READING_PROGRAM_NOMINATOR UNIQUE (NOMINATOR_CODE)
);

-- The districts patrons live in, by a two-character code.
-- feeds PATRON_DISTRICT.DISTRICT_ID
CREATE SEQUENCE DBADMIN.DISTRICT_ID_SEQ START WITH 100 INCREMENT BY 1;

CREATE TABLE PATRON_DISTRICT (
  DISTRICT_ID                  NUMBER(10)     NOT NULL,
  CODE                         VARCHAR2(2),
  DESCRIPTION                  VARCHAR2(100),
  CONSTRAINT XPK_PATRON_DISTRICT PRIMARY KEY (DISTRICT_ID),
  CONSTRAINT XAK1_PATRON_DISTRICT UNIQUE (CODE)
);

-- A patron's reading program entry: who nominated him and the district he lives in.
CREATE TABLE PATRON_READING_PROGRAM (
  PATRON_ID                    NUMBER(10)     NOT NULL,
  NOMINATOR_ID                 NUMBER(10),
  DISTRICT_ID                  NUMBER(10),
  CONSTRAINT XPK_PATRON_READING_PROGRAM PRIMARY KEY (PATRON_ID),
  CONSTRAINT FK1_PATRON_READING_PROGRAM FOREIGN KEY (NOMINATOR_ID)
    REFERENCES READING_PROGRAM_NOMINATOR (NOMINATOR_ID),
  CONSTRAINT FK2_PATRON_READING_PROGRAM FOREIGN KEY (DISTRICT_ID)
    REFERENCES PATRON_DISTRICT (DISTRICT_ID)
);

-- The interlibrary loan location and item class of an institution (one row each).
CREATE TABLE INTERLIBRARY_LOAN (
  INSTITUTION_ID               NUMBER(10)     NOT NULL,
  LOCATION_ID                  NUMBER(10),
  ITEM_CLASS_ID                NUMBER(10),
  CONSTRAINT XPK_INTERLIBRARY_LOAN PRIMARY KEY (INSTITUTION_ID)
);

-- The patrons that stand for other libraries in interlibrary loans, per institution.
CREATE TABLE INTERLIBRARY_LOAN_PATRON (
  INSTITUTION_ID               NUMBER(10)     NOT NULL,
  PATRON_ID                    NUMBER(10)     NOT NULL,
  CONSTRAINT XPK_INTERLIBRARY_LOAN_PATRON PRIMARY KEY (INSTITUTION_ID, PATRON_ID)
);

-- The languages that can be recorded for a patron (fixed data): which are offered in the patron
-- editor (IS_VISIBLE 1) and which one is the default (IS_DEFAULT 1).
CREATE TABLE PATRON_LANGUAGE_CODE (
  PATRON_LANGUAGE_CODE_ID      NUMBER(10)     NOT NULL,
  CODE                         VARCHAR2(10),
  LANGUAGE_NAME                VARCHAR2(100),
  IS_VISIBLE                   NUMBER(1)      DEFAULT 1,
  IS_DEFAULT                   NUMBER(1)      DEFAULT 0,
  CONSTRAINT XPK_PATRON_LANGUAGE_CODE PRIMARY KEY (PATRON_LANGUAGE_CODE_ID)
);
