-- Circulation policies.

-- An item class code is chosen by the administrator and is unique in the
-- whole database.  The definitions dialog keeps names unique within an
-- institution; it rewrites its rows one by one, so a key on the name would
-- refuse two classes swapping their names.
CREATE TABLE ITEM_CLASS (
  ITEM_CLASS_ID                NUMBER(10)     NOT NULL,
  NAME                         VARCHAR2(100),
  -- 0 Regular, 1 Reserve, 2 Bookable
  CLASS_TYPE                   NUMBER(1)      DEFAULT 0,
  -- media type code 0-11
  MEDIA_TYPE                   NUMBER(2)      DEFAULT 0,
  INSTITUTION_ID               NUMBER(10),
  -- 1 = items of this class may not be deleted
  CANNOT_DELETE_ITEM           NUMBER(1)      DEFAULT 0,
  -- item class group, NULL = not in a group
  GROUP_ID                     NUMBER(10),
  TIMESTAMP                    DATE,
  USER_ID                      NUMBER(10),
  CONSTRAINT XPK_ITEM_CLASS PRIMARY KEY (ITEM_CLASS_ID),
  CONSTRAINT FK1_ITEM_CLASS FOREIGN KEY (INSTITUTION_ID)
    REFERENCES INSTITUTION (INSTITUTION_ID)
);

-- A named set of item classes of one institution; membership is kept in
-- ITEM_CLASS.GROUP_ID.  Group names are unique in the whole database.
-- feeds ITEM_CLASS_GROUP.GROUP_ID
CREATE SEQUENCE ITEM_CLASS_GROUP_SEQ START WITH 1 INCREMENT BY 1;

CREATE TABLE ITEM_CLASS_GROUP (
  GROUP_ID                     NUMBER(10)     NOT NULL,
  INSTITUTION_ID               NUMBER(10)     NOT NULL,
  NAME                         VARCHAR2(100)  NOT NULL,
  TIMESTAMP                    DATE,
  MODIFIED_BY                  NUMBER(10),
  CONSTRAINT XPK_ITEM_CLASS_GROUP PRIMARY KEY (GROUP_ID),
  CONSTRAINT XAK1_ITEM_CLASS_GROUP UNIQUE (NAME),
  CONSTRAINT FK1_ITEM_CLASS_GROUP FOREIGN KEY (INSTITUTION_ID)
    REFERENCES INSTITUTION (INSTITUTION_ID)
);

ALTER TABLE ITEM_CLASS ADD CONSTRAINT FK2_ITEM_CLASS FOREIGN KEY (GROUP_ID)
  REFERENCES ITEM_CLASS_GROUP (GROUP_ID);

-- A request group: an ordered list of locations of one institution that
-- request handling works through.  The code is chosen by the administrator
-- and may be changed later; code and name are unique in the whole database.
CREATE TABLE REQUEST_GROUP (
  GROUP_ID                     NUMBER(5)      NOT NULL,
  NAME                         VARCHAR2(100)  NOT NULL,
  INSTITUTION_ID               NUMBER(10),
  TIMESTAMP                    DATE,
  MODIFY_BY                    NUMBER(10),
  START_AT_FIRST_LOCATION      NUMBER(1)      DEFAULT 0,
  CONSTRAINT XPK_REQUEST_GROUP PRIMARY KEY (GROUP_ID),
  CONSTRAINT XAK1_REQUEST_GROUP UNIQUE (NAME),
  CONSTRAINT FK1_REQUEST_GROUP FOREIGN KEY (INSTITUTION_ID)
    REFERENCES INSTITUTION (INSTITUTION_ID)
);

-- The members of a request group, LOCATION_ORDER 0 for the first.  A
-- location may belong to several groups.  The links are rewritten under the
-- new code when a group's code changes, so they carry no key to the group.
CREATE TABLE REQUEST_GROUP_LINK (
  GROUP_ID                     NUMBER(5)      NOT NULL,
  LOCATION_ID                  NUMBER(10)     NOT NULL,
  LOCATION_ORDER               NUMBER(5)      NOT NULL,
  CONSTRAINT XPK_REQUEST_GROUP_LINK PRIMARY KEY (GROUP_ID, LOCATION_ID),
  CONSTRAINT FK1_REQUEST_GROUP_LINK FOREIGN KEY (LOCATION_ID)
    REFERENCES LOCATION (LOCATION_ID)
);

-- The requests (holds and recalls) of the circulation clients, as far as
-- this tool reads them: the request group a request works through, which is
-- in use while a request names it.
CREATE TABLE HLRCDETL (
  HLRCDETL_ID                  NUMBER(10)     NOT NULL,
  REQUEST_GROUP                NUMBER(5),
  CONSTRAINT XPK_HLRCDETL PRIMARY KEY (HLRCDETL_ID),
  CONSTRAINT FK1_HLRCDETL FOREIGN KEY (REQUEST_GROUP)
    REFERENCES REQUEST_GROUP (GROUP_ID)
);

-- The kinds of charge the circulation clients put on a patron's account.
-- Rows with SYSTEM_DEFINED 1 are the system's own and are never removed.
-- feeds FINE_CODE.FINE_CODE_ID
CREATE SEQUENCE FINE_CODE_ID_SEQ START WITH 100 INCREMENT BY 1;

CREATE TABLE FINE_CODE (
  FINE_CODE_ID                 NUMBER(10)     NOT NULL,
  DESCRIPTION                  VARCHAR2(100)  NOT NULL,
  SYSTEM_DEFINED               NUMBER(1)      DEFAULT 0 NOT NULL,
  TIMESTAMP                    DATE,
  MODIFIED_BY                  NUMBER(10),
  CONSTRAINT XPK_FINE_CODE PRIMARY KEY (FINE_CODE_ID)
);

-- Alert and block thresholds of a patron type's delinquencies, per kind of
-- transaction (1 CheckOut, 2 Renewal, 3 Hold, 4 Recall, 5 Loan, 6 Page) and
-- delinquency (1 Overdue, 2 Recalled Overdue, 3 Billed, 4 Reserve Overdue,
-- 5 Owed Amount, 6 Days Overdue, 7 Fee Age, 8 Delinquent Owed Amount).  The
-- amounts of delinquencies 5 and 8 are hundredths of the home currency.  A
-- missing row counts as alert 0 and block 0.
CREATE TABLE ALERT_BLOCK (
  PATRON_TYPE_ID               VARCHAR2(100)  NOT NULL,
  INSTITUTION_ID               NUMBER(10)     NOT NULL,
  TRANSACTION                  NUMBER(1)      NOT NULL,
  DELINQUENCY                  NUMBER(1)      NOT NULL,
  ALERT                        NUMBER(12),
  BLOCK                        NUMBER(12),
  USER_ID                      NUMBER(10),
  TIMESTAMP                    DATE,
  CONSTRAINT XPK_ALERT_BLOCK PRIMARY KEY (PATRON_TYPE_ID, INSTITUTION_ID, TRANSACTION, DELINQUENCY),
  CONSTRAINT FK1_ALERT_BLOCK FOREIGN KEY (PATRON_TYPE_ID)
    REFERENCES PATRON_TYPE (PATRON_TYPE_ID),
  CONSTRAINT FK2_ALERT_BLOCK FOREIGN KEY (INSTITUTION_ID)
    REFERENCES INSTITUTION (INSTITUTION_ID)
);

-- Check-out limits of a patron type, one table per scope: the institution,
-- an item class, a location, an item class and a location, an item class
-- group.  A limit is a number of items, overall (period type 0) or within
-- LIMIT_PERIOD units of the period type (1 Minutes, 2 Hours, 3 Days,
-- 4 Years); the reserve columns hold the limit of reserve items.
CREATE TABLE PATRON_LIMIT (
  PATRON_TYPE_ID               VARCHAR2(100)  NOT NULL,
  INSTITUTION_ID               NUMBER(10)     NOT NULL,
  REGULAR_LIMIT                NUMBER(10),
  REGULAR_LIMIT_PERIOD         NUMBER(10),
  REGULAR_LIMIT_PERIOD_TYPE    NUMBER(1),
  RESERVE_LIMIT                NUMBER(10),
  RESERVE_LIMIT_PERIOD         NUMBER(10),
  RESERVE_LIMIT_PERIOD_TYPE    NUMBER(1),
  TIMESTAMP                    DATE,
  MODIFIED_BY                  NUMBER(10),
  CONSTRAINT XPK_PATRON_LIMIT PRIMARY KEY (PATRON_TYPE_ID, INSTITUTION_ID),
  CONSTRAINT FK1_PATRON_LIMIT FOREIGN KEY (PATRON_TYPE_ID)
    REFERENCES PATRON_TYPE (PATRON_TYPE_ID),
  CONSTRAINT FK2_PATRON_LIMIT FOREIGN KEY (INSTITUTION_ID)
    REFERENCES INSTITUTION (INSTITUTION_ID)
);

CREATE TABLE PATRON_ITEM_LIMIT (
  PATRON_TYPE_ID               VARCHAR2(100)  NOT NULL,
  ITEM_CLASS_ID                NUMBER(10)     NOT NULL,
  LIMIT                        NUMBER(10),
  LIMIT_PERIOD                 NUMBER(10),
  LIMIT_PERIOD_TYPE            NUMBER(1),
  TIMESTAMP                    DATE,
  USER_ID                      NUMBER(10),
  CONSTRAINT XPK_PATRON_ITEM_LIMIT PRIMARY KEY (PATRON_TYPE_ID, ITEM_CLASS_ID),
  CONSTRAINT FK1_PATRON_ITEM_LIMIT FOREIGN KEY (PATRON_TYPE_ID)
    REFERENCES PATRON_TYPE (PATRON_TYPE_ID),
  CONSTRAINT FK2_PATRON_ITEM_LIMIT FOREIGN KEY (ITEM_CLASS_ID)
    REFERENCES ITEM_CLASS (ITEM_CLASS_ID)
);

CREATE TABLE LOCATION_PATRON_LIMIT (
  LOCATION_ID                  NUMBER(10)     NOT NULL,
  PATRON_TYPE_ID               VARCHAR2(100)  NOT NULL,
  REGULAR_LIMIT                NUMBER(10),
  REGULAR_LIMIT_PERIOD         NUMBER(10),
  REGULAR_LIMIT_PERIOD_TYPE    NUMBER(1),
  RESERVE_LIMIT                NUMBER(10),
  RESERVE_LIMIT_PERIOD         NUMBER(10),
  RESERVE_LIMIT_PERIOD_TYPE    NUMBER(1),
  TIMESTAMP                    DATE,
  USER_ID                      NUMBER(10),
  CONSTRAINT XPK_LOCATION_PATRON_LIMIT PRIMARY KEY (LOCATION_ID, PATRON_TYPE_ID),
  CONSTRAINT FK1_LOCATION_PATRON_LIMIT FOREIGN KEY (LOCATION_ID)
    REFERENCES LOCATION (LOCATION_ID),
  CONSTRAINT FK2_LOCATION_PATRON_LIMIT FOREIGN KEY (PATRON_TYPE_ID)
    REFERENCES PATRON_TYPE (PATRON_TYPE_ID)
);

CREATE TABLE LOCATION_PATRON_ITEM_LIMIT (
  LOCATION_ID                  NUMBER(10)     NOT NULL,
  PATRON_TYPE_ID               VARCHAR2(100)  NOT NULL,
  ITEM_CLASS_ID                NUMBER(10)     NOT NULL,
  LIMIT                        NUMBER(10),
  LIMIT_PERIOD                 NUMBER(10),
  LIMIT_PERIOD_TYPE            NUMBER(1),
  TIMESTAMP                    DATE,
  USER_ID                      NUMBER(10),
  CONSTRAINT XPK_LOCATION_PATRON_ITEM_LIMIT PRIMARY KEY (LOCATION_ID, PATRON_TYPE_ID, ITEM_CLASS_ID),
  CONSTRAINT FK1_LOCATION_PATRON_ITEM_LIMIT FOREIGN KEY (LOCATION_ID)
    REFERENCES LOCATION (LOCATION_ID),
  CONSTRAINT FK2_LOCATION_PATRON_ITEM_LIMIT FOREIGN KEY (PATRON_TYPE_ID)
    REFERENCES PATRON_TYPE (PATRON_TYPE_ID),
  CONSTRAINT FK3_LOCATION_PATRON_ITEM_LIMIT FOREIGN KEY (ITEM_CLASS_ID)
    REFERENCES ITEM_CLASS (ITEM_CLASS_ID)
);

-- Limits by item class group carry no audit columns; deleting a group leaves
-- its limits behind, so they carry no reference to it.
CREATE TABLE PATRON_ITEM_CLASS_GROUP_LIMIT (
  PATRON_TYPE_ID               VARCHAR2(100)  NOT NULL,
  ITEM_CLASS_GROUP_ID          NUMBER(10)     NOT NULL,
  LIMIT                        NUMBER(10),
  LIMIT_PERIOD                 NUMBER(10),
  LIMIT_PERIOD_TYPE            NUMBER(1),
  CONSTRAINT XPK_PATRON_ITEM_CLS_GRP_LIMIT PRIMARY KEY (PATRON_TYPE_ID, ITEM_CLASS_GROUP_ID),
  CONSTRAINT FK1_PATRON_ITEM_CLS_GRP_LIMIT FOREIGN KEY (PATRON_TYPE_ID)
    REFERENCES PATRON_TYPE (PATRON_TYPE_ID)
);

-- Circulation rules of a location and an item class; a pair without a row
-- uses the tool's built-in defaults.  Period types: 1 Minutes, 2 Hours,
-- 3 Days, 4 Years.  CALENDAR_ID -1 means no calendar was chosen, so it
-- carries no reference to CALENDAR.
CREATE TABLE LOCATION_ITEM (
  LOCATION_ID                    NUMBER(10)     NOT NULL,
  ITEM_CLASS_ID                  NUMBER(10)     NOT NULL,
  HOLD_PICKUP_PERIOD             NUMBER(10),
  HOLD_PICKUP_PERIOD_TYPE        NUMBER(1),
  PICKUP_AT_SHELF_LOCATION       NUMBER(1),
  DUE_AT_CLOSING_LESS            NUMBER(1),
  DUE_AT_CLOSING_MORE            NUMBER(1),
  -- 0 the default item price, 1 the item record's price, 2 the total
  -- replacement cost
  USE_ITEM_RECORD_PRICE          NUMBER(1),
  -- hundredths of the home currency
  DEFAULT_ITEM_PRICE             NUMBER(12),
  FINES_ACCRUE_WHEN_CLOSED       NUMBER(1),
  MATERIALS_PREP_PERIOD          NUMBER(10),
  MATERIALS_PREP_PERIOD_TYPE     NUMBER(1),
  MATERIALS_INSPECT_PERIOD       NUMBER(10),
  MATERIALS_INSPECT_PERIOD_TYPE  NUMBER(1),
  MATERIALS_DEFAULT_PERIOD       NUMBER(10),
  MATERIALS_DEFAULT_PERIOD_TYPE  NUMBER(1),
  TIMESTAMP                      DATE,
  USER_ID                        NUMBER(10),
  CALENDAR_ID                    NUMBER(10),
  -- NULL = renewals are not limited to the days before the due date
  DAYS_BEFORE_DUE_RENEW_ALLOWED  NUMBER(10),
  MATERIALS_MINIMUM_PERIOD       NUMBER(10),
  MATERIALS_MINIMUM_PERIOD_TYPE  NUMBER(1),
  -- percent per year, NULL = no depreciation
  DEPRECIATION_RATE              NUMBER,
  MAXIMUM_DEPRECIATION           NUMBER,
  -- amounts in home currency units, NULL = not charged
  BINDING_COST                   NUMBER,
  LAMINATION_COST                NUMBER,
  -- percent
  SURCHARGE                      NUMBER,
  ACCEPT_FLOATING_ITEMS_MAX      NUMBER(10),
  ALLOW_FLOATING_ITEMS_MIN       NUMBER(10),
  CONSTRAINT XPK_LOCATION_ITEM PRIMARY KEY (LOCATION_ID, ITEM_CLASS_ID),
  CONSTRAINT FK1_LOCATION_ITEM FOREIGN KEY (LOCATION_ID)
    REFERENCES LOCATION (LOCATION_ID),
  CONSTRAINT FK2_LOCATION_ITEM FOREIGN KEY (ITEM_CLASS_ID)
    REFERENCES ITEM_CLASS (ITEM_CLASS_ID)
);

-- The rules of a library for one patron type: processing and item price fees
-- (hundredths of the home currency) and whether they block, hold rules, and
-- when patron records expire and are deleted.  An expiry or deletion either
-- runs by period (the DATE column holds 30 December 1899 and the _TIME column
-- the time of day in seconds after midnight, NULL = none) or falls on the
-- fixed date of the DATE column (the _TIME column NULL).
CREATE TABLE LOCATION_PATRON (
  LOCATION_ID                    NUMBER(10)     NOT NULL,
  PATRON_TYPE_ID                 VARCHAR2(100)  NOT NULL,
  DEFAULT_DATE                   DATE,
  PROCESSING_FEE                 NUMBER(12),
  PROCESSING_FEE_CANCELLED       NUMBER(12),
  PROCESSING_FEE_BLOCK           NUMBER(1),
  ITEM_PRICE_FEE_REMAIN          NUMBER(12),
  ITEM_PRICE_BLOCK               NUMBER(1),
  HOLD_AVAILABLE_CURRENT         NUMBER(1),
  HOLD_AVAILABLE_OTHER           NUMBER(1),
  -- 0 no, 1 for all bibs without items, 2 for bibs with an on-order date
  HOLD_NO_ITEMS                  NUMBER(1),
  EXPIRATION_PERIOD              NUMBER(10),
  EXPIRATION_PERIOD_TYPE         NUMBER(1),
  DELETE_PERIOD                  NUMBER(10),
  DELETE_PERIOD_TYPE             NUMBER(1),
  ACCOUNT_STATEMENT_PERIOD       NUMBER(10),
  ACCOUNT_STATEMENT_PERIOD_TYPE  NUMBER(1),
  TIMESTAMP                      DATE,
  USER_ID                        NUMBER(10),
  DELETE_DATE                    DATE,
  EXPIRE_DATE                    DATE,
  EXPIRATION_PERIOD_TIME         NUMBER(10),
  DELETE_PERIOD_TIME             NUMBER(10),
  CONSTRAINT XPK_LOCATION_PATRON PRIMARY KEY (LOCATION_ID, PATRON_TYPE_ID),
  CONSTRAINT FK1_LOCATION_PATRON FOREIGN KEY (LOCATION_ID)
    REFERENCES LOCATION (LOCATION_ID),
  CONSTRAINT FK2_LOCATION_PATRON FOREIGN KEY (PATRON_TYPE_ID)
    REFERENCES PATRON_TYPE (PATRON_TYPE_ID)
);

-- The loan rules of one cell: a library, a patron type and an item class.
-- Period types: 0 Overall, 1 Minutes, 2 Hours, 3 Days, 4 Years.  Due-date
-- methods: 0 Fixed, 1 Calculated, 2 Fixed or Calculated.  Columns ending in
-- _0 to _3 hold one value per delivery type (Paper, E-mail, Text, Both).
-- Money columns are hundredths of the home currency.
CREATE TABLE LOCATION_PATRON_ITEM (
  LOCATION_ID                    NUMBER(10)     NOT NULL,
  PATRON_TYPE_ID                 VARCHAR2(100)  NOT NULL,
  ITEM_CLASS_ID                  NUMBER(10)     NOT NULL,
  REGULAR_DUE_DATE_METHOD        NUMBER(1),
  -- library-date category of a fixed due date, NULL = none
  REGULAR_FIXED_CATEGORY         NUMBER(10),
  REGULAR_LOAN_PERIOD            NUMBER(10),
  REGULAR_LOAN_PERIOD_TYPE       NUMBER(1),
  INHOUSE_DUE_DATE_METHOD        NUMBER(1),
  INHOUSE_FIXED_CATEGORY         NUMBER(10),
  INHOUSE_LOAN_PERIOD            NUMBER(10),
  INHOUSE_LOAN_PERIOD_TYPE       NUMBER(1),
  RENEWAL_DUE_DATE_METHOD        NUMBER(1),
  RENEWAL_FIXED_CATEGORY         NUMBER(10),
  RENEWAL_PERIOD                 NUMBER(10),
  RENEWAL_PERIOD_TYPE            NUMBER(1),
  NONRECALLED_FINE               NUMBER(12),
  NONRECALLED_FINE_PERIOD        NUMBER(10),
  NONRECALLED_FINE_PERIOD_TYPE   NUMBER(1),
  RECALLED_FINE                  NUMBER(12),
  RECALLED_FINE_PERIOD           NUMBER(10),
  RECALLED_FINE_PERIOD_TYPE      NUMBER(1),
  MAXIMUM_FINE                   NUMBER(12),
  NONRECALLED_GRACE_PERIOD       NUMBER(10),
  NONRECALLED_GRACE_PERIOD_TYPE  NUMBER(1),
  RECALLED_GRACE_PERIOD          NUMBER(10),
  RECALLED_GRACE_PERIOD_TYPE     NUMBER(1),
  FINES_FROM_GRACE               NUMBER(1),
  GUARANTEED_LOAN_PERIOD         NUMBER(10),
  GUARANTEED_LOAN_PERIOD_TYPE    NUMBER(1),
  MAIL_ALLOWANCE_PERIOD          NUMBER(10),
  MAIL_ALLOWANCE_PERIOD_TYPE     NUMBER(1),
  NONRECALLED_BILL_PERIOD_0      NUMBER(10),
  NONRECALLED_BILL_PERIOD_TYPE_0 NUMBER(1),
  NONRECALLED_BILL_PERIOD_1      NUMBER(10),
  NONRECALLED_BILL_PERIOD_TYPE_1 NUMBER(1),
  NONRECALLED_BILL_PERIOD_2      NUMBER(10),
  NONRECALLED_BILL_PERIOD_TYPE_2 NUMBER(1),
  NONRECALLED_BILL_PERIOD_3      NUMBER(10),
  NONRECALLED_BILL_PERIOD_TYPE_3 NUMBER(1),
  NONRECALLED_NOTICE_PERIOD      NUMBER(10),
  NONRECALLED_NOTICE_PERIOD_TYPE NUMBER(1),
  NONRECALLED_MAX_NOTICES        NUMBER(10),
  RECALLED_BILL_PERIOD_0         NUMBER(10),
  RECALLED_BILL_PERIOD_TYPE_0    NUMBER(1),
  RECALLED_BILL_PERIOD_1         NUMBER(10),
  RECALLED_BILL_PERIOD_TYPE_1    NUMBER(1),
  RECALLED_BILL_PERIOD_2         NUMBER(10),
  RECALLED_BILL_PERIOD_TYPE_2    NUMBER(1),
  RECALLED_BILL_PERIOD_3         NUMBER(10),
  RECALLED_BILL_PERIOD_TYPE_3    NUMBER(1),
  RECALLED_NOTICE_PERIOD         NUMBER(10),
  RECALLED_NOTICE_PERIOD_TYPE    NUMBER(1),
  RECALLED_MAX_NOTICES           NUMBER(10),
  RENEWAL_LIMIT                  NUMBER(10),
  RENEWAL_LIMIT_PERIOD           NUMBER(10),
  RENEWAL_LIMIT_PERIOD_TYPE      NUMBER(1),
  FIRST_NOTICE_IS_REVIEW         NUMBER(1),
  -- days before the due date of a review notice, NULL = none
  REVIEW_LETTER_DAYS_0           NUMBER(10),
  REVIEW_LETTER_DAYS_1           NUMBER(10),
  REVIEW_LETTER_DAYS_2           NUMBER(10),
  REVIEW_LETTER_DAYS_3           NUMBER(10),
  TIMESTAMP                      DATE,
  USER_ID                        NUMBER(10),
  -- requests per item that change the loan rules, NULL = off
  REQUEST_ITEM_RATIO             NUMBER(10),
  RECALL_PERIOD                  NUMBER(10),
  RECALL_PERIOD_TYPE             NUMBER(1),
  HOLD_ALLOWED                   NUMBER(1),
  RECALL_ALLOWED                 NUMBER(1),
  LOAN_ALLOWED                   NUMBER(1),
  PAGE_ALLOWED                   NUMBER(1),
  HOLD_EXPIRE_PERIOD             NUMBER(10),
  HOLD_EXPIRE_PERIOD_TYPE        NUMBER(1),
  RECALL_EXPIRE_PERIOD           NUMBER(10),
  RECALL_EXPIRE_PERIOD_TYPE      NUMBER(1),
  LOAN_EXPIRE_PERIOD             NUMBER(10),
  LOAN_EXPIRE_PERIOD_TYPE        NUMBER(1),
  PAGE_EXPIRE_PERIOD             NUMBER(10),
  PAGE_EXPIRE_PERIOD_TYPE        NUMBER(1),
  REGULAR_RECALL_PROTECT         NUMBER(1),
  REGULAR_IGNORE_REQUESTS        NUMBER(1),
  INHOUSE_RECALL_PROTECT         NUMBER(1),
  INHOUSE_IGNORE_REQUESTS        NUMBER(1),
  RENEWAL_RECALL_PROTECT         NUMBER(1),
  RENEWAL_IGNORE_REQUESTS        NUMBER(1),
  -- the block code an unpaid fine becomes, NULL = none; in use while a cell names it (the key
  -- follows BLOCK_CODE below)
  CONVERT_FINE_TO_BLOCK_CODE     VARCHAR2(10),
  HOLD_PLACEMENT_FEE             NUMBER(12),
  HOLD_TRAPPING_FEE              NUMBER(12),
  HOLD_PICKUP_FEE                NUMBER(12),
  HOLD_CANCELLATION_FEE          NUMBER(12),
  HOLD_NOT_PICKED_UP_FEE         NUMBER(12),
  LOAN_PLACEMENT_FEE             NUMBER(12),
  LOAN_TRAPPING_FEE              NUMBER(12),
  LOAN_PICKUP_FEE                NUMBER(12),
  LOAN_CANCELLATION_FEE          NUMBER(12),
  LOAN_NOT_PICKED_UP_FEE         NUMBER(12),
  RECALL_PLACEMENT_FEE           NUMBER(12),
  RECALL_TRAPPING_FEE            NUMBER(12),
  RECALL_PICKUP_FEE              NUMBER(12),
  RECALL_CANCELLATION_FEE        NUMBER(12),
  RECALL_NOT_PICKED_UP_FEE       NUMBER(12),
  PAGE_PLACEMENT_FEE             NUMBER(12),
  PAGE_TRAPPING_FEE              NUMBER(12),
  PAGE_PICKUP_FEE                NUMBER(12),
  PAGE_CANCELLATION_FEE          NUMBER(12),
  PAGE_NOT_PICKED_UP_FEE         NUMBER(12),
  CONSTRAINT XPK_LOCATION_PATRON_ITEM PRIMARY KEY (LOCATION_ID, PATRON_TYPE_ID, ITEM_CLASS_ID),
  CONSTRAINT FK1_LOCATION_PATRON_ITEM FOREIGN KEY (LOCATION_ID)
    REFERENCES LOCATION (LOCATION_ID),
  CONSTRAINT FK2_LOCATION_PATRON_ITEM FOREIGN KEY (PATRON_TYPE_ID)
    REFERENCES PATRON_TYPE (PATRON_TYPE_ID),
  CONSTRAINT FK3_LOCATION_PATRON_ITEM FOREIGN KEY (ITEM_CLASS_ID)
    REFERENCES ITEM_CLASS (ITEM_CLASS_ID)
);

-- Override notices and fines of a location-patron-item cell, for recalled
-- and for non-recalled items.  A cell's rows are replaced as a whole and
-- outlive the cell's own row, which is rewritten by delete and insert, so
-- they carry no reference to it.  A notice is named by its number and
-- delivery type (0 Paper, 1 E-mail, 2 Text, 3 Both); a fine band runs from
-- START_PERIOD to END_PERIOD with FINE in hundredths of the home currency.
CREATE TABLE LPI_RECALLED_NOTICE (
  LOCATION_ID                  NUMBER(10)     NOT NULL,
  PATRON_TYPE_ID               VARCHAR2(100)  NOT NULL,
  ITEM_CLASS_ID                NUMBER(10)     NOT NULL,
  NOTICE_NUMBER                NUMBER(10)     NOT NULL,
  NOTICE_PERIOD                NUMBER(10),
  NOTICE_PERIOD_TYPE           NUMBER(1),
  COMMUNICATION_PREFERENCE     NUMBER(1)      NOT NULL,
  CONSTRAINT XPK_LPI_RECALLED_NOTICE PRIMARY KEY (LOCATION_ID, PATRON_TYPE_ID, ITEM_CLASS_ID, NOTICE_NUMBER,
                                       COMMUNICATION_PREFERENCE)
);
CREATE INDEX XIE1_LPI_RECALLED_NOTICE ON LPI_RECALLED_NOTICE (LOCATION_ID, PATRON_TYPE_ID, ITEM_CLASS_ID);

CREATE TABLE LPI_NONRECALLED_NOTICE (
  LOCATION_ID                  NUMBER(10)     NOT NULL,
  PATRON_TYPE_ID               VARCHAR2(100)  NOT NULL,
  ITEM_CLASS_ID                NUMBER(10)     NOT NULL,
  NOTICE_NUMBER                NUMBER(10)     NOT NULL,
  NOTICE_PERIOD                NUMBER(10),
  NOTICE_PERIOD_TYPE           NUMBER(1),
  COMMUNICATION_PREFERENCE     NUMBER(1)      NOT NULL,
  CONSTRAINT XPK_LPI_NONRECALLED_NOTICE PRIMARY KEY (LOCATION_ID, PATRON_TYPE_ID, ITEM_CLASS_ID, NOTICE_NUMBER,
                                       COMMUNICATION_PREFERENCE)
);
CREATE INDEX XIE1_LPI_NONRECALLED_NOTICE ON LPI_NONRECALLED_NOTICE (LOCATION_ID, PATRON_TYPE_ID, ITEM_CLASS_ID);

CREATE TABLE LPI_RECALLED_FINE (
  LOCATION_ID                  NUMBER(10)     NOT NULL,
  PATRON_TYPE_ID               VARCHAR2(100)  NOT NULL,
  ITEM_CLASS_ID                NUMBER(10)     NOT NULL,
  START_PERIOD                 NUMBER(10)     NOT NULL,
  END_PERIOD                   NUMBER(10),
  FINE                         NUMBER(12),
  CONSTRAINT XPK_LPI_RECALLED_FINE PRIMARY KEY (LOCATION_ID, PATRON_TYPE_ID, ITEM_CLASS_ID, START_PERIOD)
);
CREATE INDEX XIE1_LPI_RECALLED_FINE ON LPI_RECALLED_FINE (LOCATION_ID, PATRON_TYPE_ID, ITEM_CLASS_ID);

CREATE TABLE LPI_NONRECALLED_FINE (
  LOCATION_ID                  NUMBER(10)     NOT NULL,
  PATRON_TYPE_ID               VARCHAR2(100)  NOT NULL,
  ITEM_CLASS_ID                NUMBER(10)     NOT NULL,
  START_PERIOD                 NUMBER(10)     NOT NULL,
  END_PERIOD                   NUMBER(10),
  FINE                         NUMBER(12),
  CONSTRAINT XPK_LPI_NONRECALLED_FINE PRIMARY KEY (LOCATION_ID, PATRON_TYPE_ID, ITEM_CLASS_ID, START_PERIOD)
);
CREATE INDEX XIE1_LPI_NONRECALLED_FINE ON LPI_NONRECALLED_FINE (LOCATION_ID, PATRON_TYPE_ID, ITEM_CLASS_ID);

-- Patron block codes. The library system defines the numeric codes 1 to 27 itself; numeric codes a
-- library adds are above 55. DISPLAY_BLOCK_CODE 1: offered in the patron editor.
CREATE TABLE BLOCK_CODE (
  BLOCK_CODE_ID                VARCHAR2(10)   NOT NULL,
  DESCRIPTION                  VARCHAR2(255),
  DISPLAY_BLOCK_CODE           NUMBER(1)      DEFAULT 0,
  TIMESTAMP                    DATE,
  MODIFIED_BY                  NUMBER(10),
  CONSTRAINT XPK_BLOCK_CODE PRIMARY KEY (BLOCK_CODE_ID)
);

ALTER TABLE LOCATION_PATRON_ITEM ADD CONSTRAINT FK4_LOCATION_PATRON_ITEM FOREIGN KEY (CONVERT_FINE_TO_BLOCK_CODE)
  REFERENCES BLOCK_CODE (BLOCK_CODE_ID);

-- The texts of the block codes in the other interface languages, one row per code and language.
-- DESCRIPTION is an older text column that nothing writes any more; TRANSLATION holds the text.
CREATE TABLE BLOCK_CODE_TRANSLATION (
  BLOCK_CODE_ID                VARCHAR2(10)   NOT NULL,
  LANGUAGE_CODE                VARCHAR2(10)   NOT NULL,
  TRANSLATION                  VARCHAR2(1000),
  DESCRIPTION                  VARCHAR2(1000),
  CONSTRAINT XPK_BLOCK_CODE_TRANSLATION PRIMARY KEY (BLOCK_CODE_ID, LANGUAGE_CODE),
  CONSTRAINT FK1_BLOCK_CODE_TRANSLATION FOREIGN KEY (BLOCK_CODE_ID)
    REFERENCES BLOCK_CODE (BLOCK_CODE_ID)
);

-- The item class and collection code pairs allowed for the items of a location. A location's rows
-- are always rewritten as a whole. An item class may be deleted while a row still names it, so the
-- class carries no key.
CREATE TABLE ALLOW_LOCATION_ITEM_SETTING (
  LOCATION_ID                  NUMBER(10)     NOT NULL,
  COLLECTION_CODE_ID           NUMBER(10)     NOT NULL,
  ITEM_CLASS_ID                NUMBER(10)     NOT NULL,
  CONSTRAINT XPK_ALLOW_LOCATION_ITEM_SETTING PRIMARY KEY (LOCATION_ID, COLLECTION_CODE_ID, ITEM_CLASS_ID),
  CONSTRAINT FK1_ALLOW_LOCATION_ITEM_SETTING FOREIGN KEY (LOCATION_ID)
    REFERENCES LOCATION (LOCATION_ID),
  CONSTRAINT FK2_ALLOW_LOCATION_ITEM_SETTING FOREIGN KEY (COLLECTION_CODE_ID)
    REFERENCES COLLECTION_CODE (COLLECTION_CODE_ID)
);
