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

-- What the circulation desk prints on its receipts and slips, one row per printout type
-- (0 check-in, 1 check-out/renew, 2 fine, 3 billed material, 4 in transit, 5 requested in
-- transit, 6 request slip, 7 loan/page slip, 8 agency request slip, 9 deposit account).  An
-- empty (NULL) label leaves its field off the printout.  Type 7 labels ending in a blank are
-- stored with "#" after the blank.
CREATE TABLE CIRC_PRINTOUT_CONFIG (
  TYPE                           NUMBER(10)     NOT NULL,
  PATRON_NAME_LABEL              VARCHAR2(200),
  PATRON_BARCODE_LABEL           VARCHAR2(200),
  AUTHOR_LABEL                   VARCHAR2(200),
  TITLE_LABEL                    VARCHAR2(200),
  CALL_NUMBER_LABEL              VARCHAR2(200),
  ITEM_BARCODE_LABEL             VARCHAR2(200),
  CHECKED_OUT_DATE_LABEL         VARCHAR2(200),
  INCLUDE_CHECKED_OUT_TIME       NUMBER(1),
  DUE_DATE_LABEL                 VARCHAR2(200),
  INCLUDE_DUE_TIME               NUMBER(1),
  CHECKIN_DATE_LABEL             VARCHAR2(200),
  INCLUDE_CHECKEDIN_TIME         NUMBER(1),
  LOCATION_LABEL                 VARCHAR2(200),
  LOCATION_TO_SHOW_LABEL         NUMBER(10),
  PART_TITLE_LABEL               VARCHAR2(200),
  UNITS_LABEL                    VARCHAR2(200),
  COPY_NUMBER_LABEL              VARCHAR2(200),
  LOGIN_LOCATION_LABEL           VARCHAR2(200),
  SHOW_PATRON_BARCODE_CHARS      NUMBER(10),
  NO_OF_BARCODE_CHARS_TO_SHOW    NUMBER(10),
  PAYMENT_DATE_LABEL             VARCHAR2(200),
  INCLUDE_PAYMENT_TIME           NUMBER(1),
  PAYMENT_TYPE_LABEL             VARCHAR2(200),
  AMOUNT_PAID_LABEL              VARCHAR2(200),
  NEW_BALANCE_LABEL              VARCHAR2(200),
  SHELVING_LOCATION_LABEL        VARCHAR2(200),
  ROOT_TITLE_LABEL               VARCHAR2(200),
  ITEM_CLASS_LABEL               VARCHAR2(200),
  PREP_START_TIME_LABEL          VARCHAR2(200),
  START_TIME_LABEL               VARCHAR2(200),
  END_TIME_LABEL                 VARCHAR2(200),
  INSPECTION_END_TIME_LABEL      VARCHAR2(200),
  RESTRICTIONS_LABEL             VARCHAR2(200),
  NOTES_LABEL                    VARCHAR2(200),
  PATRON_ADDRESS_LABEL           VARCHAR2(200),
  PATRON_PHONE_LABEL             VARCHAR2(200),
  PICKUP_LOCATION_LABEL          VARCHAR2(200),
  FOOTER                         VARCHAR2(1000),
  STARTING_TEXT                  VARCHAR2(1000),
  ENDING_TEXT                    VARCHAR2(1000),
  ITEMS_DUE_DATE_LABEL           VARCHAR2(200),
  AMOUNT_PAID_FOR_ITEM_LABEL     VARCHAR2(200),
  NEW_BALANCE_FOR_ITEM_LABEL     VARCHAR2(200),
  PRINT_DETAILED_ITEM_INFO       NUMBER(1),
  RECEIPT_NUMBER_LABEL           VARCHAR2(200),
  EDITION_LABEL                  VARCHAR2(200),
  SECOND_CALL_NUMBER_LABEL       VARCHAR2(200),
  REQUEST_DATE_LABEL             VARCHAR2(200),
  NON_PARAM_SHELF_LOCATION_LABEL VARCHAR2(200),
  BIB_ID_LABEL                   VARCHAR2(200),
  TRANSACTION_REFERENCE_LABEL    VARCHAR2(200),
  REPRINT_TEXT                   VARCHAR2(200),
  COPIES_LABEL                   VARCHAR2(200),
  COLLECTION_CODE_LABEL          VARCHAR2(200),
  OTHER_ACCESSION_NUMBER_LABEL   VARCHAR2(200),
  GROUP_REQUEST_INDICATOR_LABEL  VARCHAR2(200),
  FINE_CODE_LABEL                VARCHAR2(200)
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

-- The controlled values staff pick for fields of a patron record, one table per list, all of the
-- same four columns. Some lists are the codes of one table that begin with a three-letter prefix;
-- a code holds at most 10 characters, the prefix included.
-- feeds DEPARTMENT.VALUE_ID, COLLEGE.VALUE_ID, COURSE.VALUE_ID, TUTOR.VALUE_ID, UNIVERSITY_CARD_CATEGORY.VALUE_ID, TARVELIN_GROUP.VALUE_ID, HEALTH_CARE_STATUS.VALUE_ID
CREATE SEQUENCE DBADMIN.VALUE_ID_SEQ START WITH 100 INCREMENT BY 1;

CREATE TABLE DEPARTMENT (
  VALUE_ID                     NUMBER(10)     NOT NULL,
  CODE                         VARCHAR2(10),
  DESCRIPTION                  VARCHAR2(100),
  TIMESTAMP                    DATE,
  MODIFIED_BY                  NUMBER(10),
  CONSTRAINT XPK_DEPARTMENT PRIMARY KEY (VALUE_ID)
);

CREATE TABLE COLLEGE (
  VALUE_ID                     NUMBER(10)     NOT NULL,
  CODE                         VARCHAR2(10),
  DESCRIPTION                  VARCHAR2(100),
  TIMESTAMP                    DATE,
  MODIFIED_BY                  NUMBER(10),
  CONSTRAINT XPK_COLLEGE PRIMARY KEY (VALUE_ID)
);

CREATE TABLE COURSE (
  VALUE_ID                     NUMBER(10)     NOT NULL,
  CODE                         VARCHAR2(10),
  DESCRIPTION                  VARCHAR2(100),
  TIMESTAMP                    DATE,
  MODIFIED_BY                  NUMBER(10),
  CONSTRAINT XPK_COURSE PRIMARY KEY (VALUE_ID)
);

CREATE TABLE TUTOR (
  VALUE_ID                     NUMBER(10)     NOT NULL,
  CODE                         VARCHAR2(10),
  DESCRIPTION                  VARCHAR2(100),
  TIMESTAMP                    DATE,
  MODIFIED_BY                  NUMBER(10),
  CONSTRAINT XPK_TUTOR PRIMARY KEY (VALUE_ID)
);

CREATE TABLE UNIVERSITY_CARD_CATEGORY (
  VALUE_ID                     NUMBER(10)     NOT NULL,
  CODE                         VARCHAR2(10),
  DESCRIPTION                  VARCHAR2(100),
  TIMESTAMP                    DATE,
  MODIFIED_BY                  NUMBER(10),
  CONSTRAINT XPK_UNIVERSITY_CARD_CATEGORY PRIMARY KEY (VALUE_ID)
);

CREATE TABLE TARVELIN_GROUP (
  VALUE_ID                     NUMBER(10)     NOT NULL,
  CODE                         VARCHAR2(10),
  DESCRIPTION                  VARCHAR2(100),
  TIMESTAMP                    DATE,
  MODIFIED_BY                  NUMBER(10),
  CONSTRAINT XPK_TARVELIN_GROUP PRIMARY KEY (VALUE_ID)
);

CREATE TABLE HEALTH_CARE_STATUS (
  VALUE_ID                     NUMBER(10)     NOT NULL,
  CODE                         VARCHAR2(10),
  DESCRIPTION                  VARCHAR2(100),
  TIMESTAMP                    DATE,
  MODIFIED_BY                  NUMBER(10),
  CONSTRAINT XPK_HEALTH_CARE_STATUS PRIMARY KEY (VALUE_ID)
);

-- The controlled values a patron record holds; a value in use cannot be deleted.
CREATE TABLE PATRON_CONTROLLED_VALUE (
  PATRON_ID                    NUMBER(10)     NOT NULL,
  DEPARTMENT_ID                NUMBER(10),
  COLLEGE_ID                   NUMBER(10),
  COURSE_ID                    NUMBER(10),
  TUTOR_ID                     NUMBER(10),
  CARD_CATEGORY_ID             NUMBER(10),
  TARVELIN_GROUP_ID            NUMBER(10),
  HEALTH_CARE_STATUS_ID        NUMBER(10),
  CONSTRAINT XPK_PATRON_CONTROLLED_VALUE PRIMARY KEY (PATRON_ID),
  CONSTRAINT FK1_PATRON_CONTROLLED_VALUE FOREIGN KEY (DEPARTMENT_ID) REFERENCES DEPARTMENT (VALUE_ID),
  CONSTRAINT FK2_PATRON_CONTROLLED_VALUE FOREIGN KEY (COLLEGE_ID) REFERENCES COLLEGE (VALUE_ID),
  CONSTRAINT FK3_PATRON_CONTROLLED_VALUE FOREIGN KEY (COURSE_ID) REFERENCES COURSE (VALUE_ID),
  CONSTRAINT FK4_PATRON_CONTROLLED_VALUE FOREIGN KEY (TUTOR_ID) REFERENCES TUTOR (VALUE_ID),
  CONSTRAINT FK5_PATRON_CONTROLLED_VALUE FOREIGN KEY (CARD_CATEGORY_ID)
    REFERENCES UNIVERSITY_CARD_CATEGORY (VALUE_ID),
  CONSTRAINT FK6_PATRON_CONTROLLED_VALUE FOREIGN KEY (TARVELIN_GROUP_ID) REFERENCES TARVELIN_GROUP (VALUE_ID),
  CONSTRAINT FK7_PATRON_CONTROLLED_VALUE FOREIGN KEY (HEALTH_CARE_STATUS_ID)
    REFERENCES HEALTH_CARE_STATUS (VALUE_ID)
);

-- The patron type a patron of this type is moved to when he reaches the age; the row belongs to
-- the code (codes are unique in the whole database), so it has no institution.
CREATE TABLE PATRON_TYPE_UPDATE_AGE (
  PATRON_TYPE_ID               VARCHAR2(100)  NOT NULL,
  NEXT_PATRON_TYPE             VARCHAR2(100),
  UPDATE_AGE                   NUMBER(10),
  CONSTRAINT XPK_PATRON_TYPE_UPDATE_AGE PRIMARY KEY (PATRON_TYPE_ID)
);

-- The request queue priority number of a patron type within an institution; no row is 0.
CREATE TABLE INSTITUTION_PATRON_TYPE (
  INSTITUTION_ID               NUMBER(10)     NOT NULL,
  PATRON_TYPE_ID               VARCHAR2(100)  NOT NULL,
  REQUEST_QUEUE_PRIORITY       NUMBER(10),
  TIMESTAMP                    DATE,
  MODIFIED_BY                  NUMBER(10),
  CONSTRAINT XPK_INSTITUTION_PATRON_TYPE PRIMARY KEY (INSTITUTION_ID, PATRON_TYPE_ID),
  CONSTRAINT FK1_INSTITUTION_PATRON_TYPE FOREIGN KEY (INSTITUTION_ID) REFERENCES INSTITUTION (INSTITUTION_ID),
  CONSTRAINT FK2_INSTITUTION_PATRON_TYPE FOREIGN KEY (PATRON_TYPE_ID) REFERENCES PATRON_TYPE (PATRON_TYPE_ID)
);

-- The patron types of other institutions whose requests an institution serves first, in the order
-- of PATRON_TYPE_ORDER (from 0).
CREATE TABLE PATRON_TYPE_PRIORITY (
  INSTITUTION_ID               NUMBER(10)     NOT NULL,
  PATRON_TYPE_ID               VARCHAR2(100)  NOT NULL,
  PATRON_TYPE_ORDER            NUMBER(10),
  CONSTRAINT XPK_PATRON_TYPE_PRIORITY PRIMARY KEY (INSTITUTION_ID, PATRON_TYPE_ID),
  CONSTRAINT FK1_PATRON_TYPE_PRIORITY FOREIGN KEY (INSTITUTION_ID) REFERENCES INSTITUTION (INSTITUTION_ID),
  CONSTRAINT FK2_PATRON_TYPE_PRIORITY FOREIGN KEY (PATRON_TYPE_ID) REFERENCES PATRON_TYPE (PATRON_TYPE_ID)
);

-- The numbered messages the circulation programs show a patron, one set per language code; code 1
-- is the self-check machine's error message, code 2 the recallable date on its receipt.
CREATE TABLE PATRON_DIAGNOSTIC_MESSAGE (
  CODE                         NUMBER(10)     NOT NULL,
  MESSAGE                      VARCHAR2(1000),
  LANGUAGE_CODE                VARCHAR2(10)   NOT NULL,
  CONSTRAINT XPK_PATRON_DIAGNOSTIC_MESSAGE PRIMARY KEY (CODE, LANGUAGE_CODE)
);
