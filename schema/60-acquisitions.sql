-- Acquisitions settings.

-- feeds PO_ENRICHED_TYPE.PO_ENRICHED_TYPE_ID
CREATE SEQUENCE PO_ENRICHED_TYPE_ID_SEQ START WITH 1 INCREMENT BY 1;

-- The types of the enriched data fields of purchase orders; global, not per institution.
-- Nothing makes descriptions unique.
CREATE TABLE PO_ENRICHED_TYPE (
  PO_ENRICHED_TYPE_ID          NUMBER(10)     NOT NULL,
  DESCRIPTION                  VARCHAR2(100),
  -- three-letter EDI code, NULL = none
  EDI_CODE                     VARCHAR2(3),
  TIMESTAMP                    DATE,
  MODIFIED_BY                  NUMBER(10),
  CONSTRAINT XPK_PO_ENRICHED_TYPE PRIMARY KEY (PO_ENRICHED_TYPE_ID)
);

-- The acquisitions code lists. Condition codes, subject codes, payment methods and purchase
-- request categories are lists per institution; shipping methods are one list for the system.

-- feeds Condition_Code.Condition_Code_ID
CREATE SEQUENCE Condition_Code_ID_SEQ START WITH 100 INCREMENT BY 1;

CREATE TABLE Condition_Code (
  Condition_Code_ID            NUMBER(10)     NOT NULL,
  Condition                    VARCHAR2(100),
  -- 1: the institution's default condition
  Is_Default                   NUMBER(1)      DEFAULT 0,
  Timestamp                    DATE,
  Modified_By                  NUMBER(10),
  Institution_ID               NUMBER(10),
  CONSTRAINT XPK_Condition_Code PRIMARY KEY (Condition_Code_ID)
);

-- feeds PO_Subject_Code.PO_Subject_Code_ID
CREATE SEQUENCE PO_Subject_Code_ID_SEQ START WITH 100 INCREMENT BY 1;

CREATE TABLE PO_Subject_Code (
  PO_Subject_Code_ID           NUMBER(10)     NOT NULL,
  Subject                      VARCHAR2(100),
  Timestamp                    DATE,
  Modified_By                  NUMBER(10),
  Institution_ID               NUMBER(10),
  CONSTRAINT XPK_PO_Subject_Code PRIMARY KEY (PO_Subject_Code_ID)
);

-- feeds PAYMENT_METHOD.PAYMENT_METHOD_ID
CREATE SEQUENCE PAYMENT_METHOD_ID_SEQ START WITH 100 INCREMENT BY 1;

CREATE TABLE PAYMENT_METHOD (
  PAYMENT_METHOD_ID            NUMBER(10)     NOT NULL,
  PAYMENT_METHOD_NAME          VARCHAR2(100),
  -- 1: the institution's default payment method
  IS_DEFAULT                   NUMBER(1)      DEFAULT 0,
  TIMESTAMP                    DATE,
  MODIFIED_BY                  NUMBER(10),
  INSTITUTION_ID               NUMBER(10),
  CONSTRAINT XPK_PAYMENT_METHOD PRIMARY KEY (PAYMENT_METHOD_ID)
);

-- feeds Shipping_Method.Method_ID
CREATE SEQUENCE Method_ID_SEQ START WITH 100 INCREMENT BY 1;

-- A removed method keeps its row (Is_Deleted 1): entering its name again brings the row back.
CREATE TABLE Shipping_Method (
  Method_ID                    NUMBER(10)     NOT NULL,
  Method_Name                  VARCHAR2(80 CHAR),
  Is_Deleted                   NUMBER(1)      DEFAULT 0,
  Timestamp                    DATE,
  Modified_By                  NUMBER(10),
  CONSTRAINT XPK_Shipping_Method PRIMARY KEY (Method_ID)
);

-- feeds PURCHASE_REQUEST_CAT.CATEGORY_ID
CREATE SEQUENCE Category_Id_Seq START WITH 100 INCREMENT BY 1;

CREATE TABLE PURCHASE_REQUEST_CAT (
  CATEGORY_ID                  NUMBER(10)     NOT NULL,
  -- stored without surrounding blanks
  CATEGORY_NAME                VARCHAR2(100),
  INSTITUTION_ID               NUMBER(10),
  Modified_By                  NUMBER(10),
  timestamp                    DATE,
  CONSTRAINT XPK_PURCHASE_REQUEST_CAT PRIMARY KEY (CATEGORY_ID)
);

-- The purchase requests, as far as the settings read them: the category and the group of each.
CREATE TABLE PURCHASE_REQUEST (
  PURCHASE_REQUEST_ID          NUMBER(10)     NOT NULL,
  CATEGORY_ID                  NUMBER(10),
  PURCHASE_REQUEST_GROUP_ID    NUMBER(10),
  INSTITUTION_ID               NUMBER(10),
  CONSTRAINT XPK_PURCHASE_REQUEST PRIMARY KEY (PURCHASE_REQUEST_ID),
  CONSTRAINT FK1_PURCHASE_REQUEST FOREIGN KEY (CATEGORY_ID) REFERENCES PURCHASE_REQUEST_CAT (CATEGORY_ID)
);

-- feeds PO_PREFIX.PREFIX_ID
CREATE SEQUENCE DBADMIN.Prefix_ID_SEQ START WITH 100 INCREMENT BY 1;

-- The order prefixes of each institution; a prefix deleted while orders use it keeps its row
-- (IS_DELETED 1). At most 15 characters (30 bytes) and no "#", as the tool checks.
CREATE TABLE PO_PREFIX (
  PREFIX_ID                    NUMBER(10)     NOT NULL,
  PREFIX                       VARCHAR2(30),
  IS_DELETED                   NUMBER(1)      DEFAULT 0,
  INSTITUTION_ID               NUMBER(10),
  CONSTRAINT XPK_PO_PREFIX PRIMARY KEY (PREFIX_ID)
);

-- The purchase orders, as far as the settings read them: the prefix an order carries.
CREATE TABLE PO_HEADER (
  PO_HEADER_ID                 NUMBER(10)     NOT NULL,
  PREFIX_ID                    NUMBER(10),
  INSTITUTION_ID               NUMBER(10),
  -- the acquisitions addresses (ACQ_ADDRESS.INTERNAL_LIBRARY_ID) the order ships to and bills to
  SHIP_TO_ID                   NUMBER(10),
  BILL_TO_ID                   NUMBER(10),
  CONSTRAINT XPK_PO_HEADER PRIMARY KEY (PO_HEADER_ID),
  CONSTRAINT FK1_PO_HEADER FOREIGN KEY (PREFIX_ID) REFERENCES PO_PREFIX (PREFIX_ID),
  CONSTRAINT FK2_PO_HEADER FOREIGN KEY (SHIP_TO_ID)
    REFERENCES ACQ_ADDRESS (INTERNAL_LIBRARY_ID),
  CONSTRAINT FK3_PO_HEADER FOREIGN KEY (BILL_TO_ID)
    REFERENCES ACQ_ADDRESS (INTERNAL_LIBRARY_ID)
);

-- feeds PURCHASE_REQUEST_STATUS.PURCHASE_REQUEST_STATUS_ID
CREATE SEQUENCE DBADMIN.PURCHASE_REQUEST_STATUS_ID_SEQ START WITH 100 INCREMENT BY 1;

-- The statuses of purchase requests; a deleted status keeps its row (IS_DELETED 1).
CREATE TABLE PURCHASE_REQUEST_STATUS (
  PURCHASE_REQUEST_STATUS_ID   NUMBER(10)     NOT NULL,
  -- 0: a status the library defined; others are the system's and may not be deleted
  PURCHASE_REQUEST_STATUS_CODE NUMBER(10)     DEFAULT 0,
  STATUS                       VARCHAR2(80 CHAR),
  DESCRIPTION                  VARCHAR2(250 CHAR),
  EMAIL_TEMPLATE               VARCHAR2(250 CHAR),
  EMAIL_ALLOWED                NUMBER(1)      DEFAULT 0,
  IS_DELETED                   NUMBER(1)      DEFAULT 0,
  INSTITUTION_ID               NUMBER(10),
  CONSTRAINT XPK_PURCHASE_REQUEST_STATUS PRIMARY KEY (PURCHASE_REQUEST_STATUS_ID)
);

-- feeds READER_SUGGESTION_STATUS.READER_SUGG_STATUS_ID
CREATE SEQUENCE DBADMIN.READER_SUGG_STATUS_ID_SEQ START WITH 100 INCREMENT BY 1;

-- The statuses of reader suggestions; a deleted status keeps its row (IS_DELETED 1).
CREATE TABLE READER_SUGGESTION_STATUS (
  READER_SUGG_STATUS_ID        NUMBER(10)     NOT NULL,
  STATUS                       VARCHAR2(80 CHAR),
  IS_DEFAULT                   NUMBER(1)      DEFAULT 0,
  IS_DELETED                   NUMBER(1)      DEFAULT 0,
  INSTITUTION_ID               NUMBER(10),
  CONSTRAINT XPK_READER_SUGGESTION_STATUS PRIMARY KEY (READER_SUGG_STATUS_ID)
);

-- The institution's shipping and billing addresses. Orders, order lines, vendor accounts and
-- distribution groups name them by INTERNAL_LIBRARY_ID; a library id is unique in an institution.
CREATE TABLE ACQ_ADDRESS (
  INTERNAL_LIBRARY_ID          NUMBER(10)     NOT NULL,
  LIBRARY_ID                   VARCHAR2(17 CHAR),
  -- the agency that assigned LIBRARY_ID: 9, 31B, 91 or 92
  ID_ASSIGNING_AGENCY          VARCHAR2(3),
  DATE_CREATED                 DATE,
  DATE_MODIFIED                DATE,
  OPERATOR_ID                  NUMBER(10),
  VALID_FOR_USE                NUMBER(1)      DEFAULT 0,
  LIBRARY_NAME                 VARCHAR2(175 CHAR),
  ALTERNATE_LIB_NAME           VARCHAR2(175 CHAR),
  ADDRESS_1                    VARCHAR2(200 CHAR),
  ADDRESS_2                    VARCHAR2(200 CHAR),
  ADDRESS_3                    VARCHAR2(1000 CHAR),
  CITY                         VARCHAR2(200 CHAR),
  COUNTY_PARISH                VARCHAR2(200 CHAR),
  STATE_PROVINCE               VARCHAR2(200 CHAR),
  POSTAL_CODE                  VARCHAR2(200 CHAR),
  -- ISO_COUNTRY_CODE.ISO_COUNTRY_CODE
  COUNTRY_CODE                 VARCHAR2(3),
  MISCELLANEOUS_INFO           VARCHAR2(1000 CHAR),
  INSTITUTION_ID               NUMBER(10),
  CONSTRAINT XPK_ACQ_ADDRESS PRIMARY KEY (INTERNAL_LIBRARY_ID),
  CONSTRAINT XAK1_ACQ_ADDRESS UNIQUE (INSTITUTION_ID, LIBRARY_ID)
);

-- The locations an address serves; they go with the address.
CREATE TABLE ACQ_LOCATION_ADDRESS_LINK (
  INTERNAL_LIBRARY_ID          NUMBER(10)     NOT NULL,
  LOCATION_ID                  NUMBER(10)     NOT NULL,
  CONSTRAINT XPK_ACQ_LOCATION_ADDRESS_LINK PRIMARY KEY (INTERNAL_LIBRARY_ID, LOCATION_ID),
  CONSTRAINT FK1_ACQ_LOCATION_ADDRESS_LINK FOREIGN KEY (INTERNAL_LIBRARY_ID)
    REFERENCES ACQ_ADDRESS (INTERNAL_LIBRARY_ID) ON DELETE CASCADE,
  CONSTRAINT FK2_ACQ_LOCATION_ADDRESS_LINK FOREIGN KEY (LOCATION_ID)
    REFERENCES LOCATION (LOCATION_ID)
);

-- The member libraries of the distribution groups, as far as the settings read them; they go
-- with their group.
CREATE TABLE DISTRIBUTION_GROUP_LIBRARY (
  GROUP_ID                     NUMBER(10)     NOT NULL,
  INTERNAL_LIBRARY_ID          NUMBER(10)     NOT NULL,
  CONSTRAINT XPK_DISTRIBUTION_GROUP_LIBRARY PRIMARY KEY (GROUP_ID, INTERNAL_LIBRARY_ID),
  CONSTRAINT FK1_DISTRIBUTION_GROUP_LIBRARY FOREIGN KEY (GROUP_ID)
    REFERENCES DISTRIBUTION_GROUP (GROUP_ID) ON DELETE CASCADE,
  CONSTRAINT FK2_DISTRIBUTION_GROUP_LIBRARY FOREIGN KEY (INTERNAL_LIBRARY_ID)
    REFERENCES ACQ_ADDRESS (INTERNAL_LIBRARY_ID)
);

-- The vendors' customer accounts, as far as the settings read them: the addresses each names.
CREATE TABLE VENDOR_CUSTOMER_ACCOUNT (
  ACCOUNT_ID                   NUMBER(10)     NOT NULL,
  SHIP_TO_ID                   NUMBER(10),
  BILL_TO_ID                   NUMBER(10),
  CONSTRAINT XPK_VENDOR_CUSTOMER_ACCOUNT PRIMARY KEY (ACCOUNT_ID),
  CONSTRAINT FK1_VENDOR_CUSTOMER_ACCOUNT FOREIGN KEY (SHIP_TO_ID)
    REFERENCES ACQ_ADDRESS (INTERNAL_LIBRARY_ID),
  CONSTRAINT FK2_VENDOR_CUSTOMER_ACCOUNT FOREIGN KEY (BILL_TO_ID)
    REFERENCES ACQ_ADDRESS (INTERNAL_LIBRARY_ID)
);

-- Where the order lines ship their copies and volumes to, as far as the settings read them.
CREATE TABLE PO_DETAIL_LOCATION (
  PO_DETAIL_LOCATION_ID        NUMBER(10)     NOT NULL,
  INTERNAL_LIBRARY_ID          NUMBER(10),
  CONSTRAINT XPK_PO_DETAIL_LOCATION PRIMARY KEY (PO_DETAIL_LOCATION_ID),
  CONSTRAINT FK1_PO_DETAIL_LOCATION FOREIGN KEY (INTERNAL_LIBRARY_ID)
    REFERENCES ACQ_ADDRESS (INTERNAL_LIBRARY_ID)
);

CREATE TABLE PO_DETAIL_VOLUME (
  PO_DETAIL_VOLUME_ID          NUMBER(10)     NOT NULL,
  INTERNAL_LIBRARY_ID          NUMBER(10),
  CONSTRAINT XPK_PO_DETAIL_VOLUME PRIMARY KEY (PO_DETAIL_VOLUME_ID),
  CONSTRAINT FK1_PO_DETAIL_VOLUME FOREIGN KEY (INTERNAL_LIBRARY_ID)
    REFERENCES ACQ_ADDRESS (INTERNAL_LIBRARY_ID)
);
-- The SAP codes of each institution, one list per kind (invoice, payment, credit), each with one
-- default code; whether the institution uses them is its SYSTEM_TOGGLE 10058.
-- feeds INVOICE_SAP.INVOICE_SAP_ID
CREATE SEQUENCE INVOICE_SAP_ID_SEQ START WITH 1 INCREMENT BY 1;

CREATE TABLE INVOICE_SAP (
  INVOICE_SAP_ID               NUMBER(10)     NOT NULL,
  SAP_CODE                     VARCHAR2(15 CHAR),
  SAP_DESCRIPTION              VARCHAR2(35 CHAR),
  IS_DEFAULT                   NUMBER(1)      DEFAULT 0,
  INSTITUTION_ID               NUMBER(10),
  CONSTRAINT XPK_INVOICE_SAP PRIMARY KEY (INVOICE_SAP_ID)
);

-- feeds PAYMENT_SAP.PAYMENT_SAP_ID
CREATE SEQUENCE PAYMENT_SAP_ID_SEQ START WITH 1 INCREMENT BY 1;

CREATE TABLE PAYMENT_SAP (
  PAYMENT_SAP_ID               NUMBER(10)     NOT NULL,
  SAP_CODE                     VARCHAR2(15 CHAR),
  SAP_DESCRIPTION              VARCHAR2(35 CHAR),
  IS_DEFAULT                   NUMBER(1)      DEFAULT 0,
  INSTITUTION_ID               NUMBER(10),
  CONSTRAINT XPK_PAYMENT_SAP PRIMARY KEY (PAYMENT_SAP_ID)
);

-- feeds CREDIT_SAP.CREDIT_SAP_ID
CREATE SEQUENCE CREDIT_SAP_ID_SEQ START WITH 1 INCREMENT BY 1;

CREATE TABLE CREDIT_SAP (
  CREDIT_SAP_ID                NUMBER(10)     NOT NULL,
  SAP_CODE                     VARCHAR2(15 CHAR),
  SAP_DESCRIPTION              VARCHAR2(35 CHAR),
  IS_DEFAULT                   NUMBER(1)      DEFAULT 0,
  INSTITUTION_ID               NUMBER(10),
  CONSTRAINT XPK_CREDIT_SAP PRIMARY KEY (CREDIT_SAP_ID)
);

-- The purchase request groups of each institution: global (no location) or of one of its
-- libraries. A default group is protected; a group deleted while purchase requests refer to it
-- keeps its row, IS_DELETED 1.
-- feeds PURCHASE_REQUEST_GROUP.PURCHASE_REQUEST_GROUP_ID
CREATE SEQUENCE DBADMIN.Purchase_Request_Group_Id_Seq START WITH 1 INCREMENT BY 1;

CREATE TABLE PURCHASE_REQUEST_GROUP (
  PURCHASE_REQUEST_GROUP_ID    NUMBER(10)     NOT NULL,
  PURCHASE_REQUEST_GROUP       VARCHAR2(80),
  IS_DEFAULT                   NUMBER(1)      DEFAULT 0,
  IS_DELETED                   NUMBER(1)      DEFAULT 0,
  LOCATION_ID                  NUMBER(10),
  INSTITUTION_ID               NUMBER(10),
  CONSTRAINT XPK_PURCHASE_REQUEST_GROUP PRIMARY KEY (PURCHASE_REQUEST_GROUP_ID),
  CONSTRAINT FK1_PURCHASE_REQUEST_GROUP FOREIGN KEY (LOCATION_ID)
    REFERENCES LOCATION (LOCATION_ID)
);

ALTER TABLE PURCHASE_REQUEST ADD CONSTRAINT FK2_PURCHASE_REQUEST FOREIGN KEY (PURCHASE_REQUEST_GROUP_ID)
  REFERENCES PURCHASE_REQUEST_GROUP (PURCHASE_REQUEST_GROUP_ID);
-- The order-processing statuses of each institution, one table per kind with the same columns. A
-- deleted status keeps its row (IS_DELETED 1); a status code other than 0 marks a system status.
-- What their triggers do belongs to the library system's own programs; this tool only switches
-- them off while a parameter copy writes the statuses.

-- feeds PO_STATUS.PO_STATUS_ID
CREATE SEQUENCE DBADMIN.PO_STATUS_ID_SEQ START WITH 100 INCREMENT BY 1;

CREATE TABLE PO_STATUS (
  PO_STATUS_ID                 NUMBER(10)     NOT NULL,
  STATUS                       VARCHAR2(80 CHAR),
  -- 1 Proceed, 2 Hold, 3 Proceed With Warning
  CATEGORY                     NUMBER(1)      DEFAULT 1,
  IS_DEFAULT                   NUMBER(1)      DEFAULT 0,
  IS_DELETED                   NUMBER(1)      DEFAULT 0,
  PO_STATUS_CODE               NUMBER(10)     DEFAULT 0,
  INSTITUTION_ID               NUMBER(10),
  MODIFIED_BY                  NUMBER(10),
  TIMESTAMP                    DATE,
  CONSTRAINT XPK_PO_STATUS PRIMARY KEY (PO_STATUS_ID)
);

CREATE TRIGGER DBADMIN.TAIUDR_PO_STATUS AFTER INSERT ON PO_STATUS FOR EACH ROW
BEGIN
  SELECT NULL;
END;
/

-- feeds INVOICE_STATUS.INVOICE_STATUS_ID
CREATE SEQUENCE DBADMIN.INVOICE_STATUS_ID_SEQ START WITH 100 INCREMENT BY 1;

CREATE TABLE INVOICE_STATUS (
  INVOICE_STATUS_ID            NUMBER(10)     NOT NULL,
  STATUS                       VARCHAR2(80 CHAR),
  -- 1 Proceed, 2 Hold, 3 Proceed With Warning
  CATEGORY                     NUMBER(1)      DEFAULT 1,
  IS_DEFAULT                   NUMBER(1)      DEFAULT 0,
  IS_DELETED                   NUMBER(1)      DEFAULT 0,
  INVOICE_STATUS_CODE          NUMBER(10)     DEFAULT 0,
  INSTITUTION_ID               NUMBER(10),
  MODIFIED_BY                  NUMBER(10),
  TIMESTAMP                    DATE,
  CONSTRAINT XPK_INVOICE_STATUS PRIMARY KEY (INVOICE_STATUS_ID)
);

CREATE TRIGGER DBADMIN.TAIUDR_INVOICE_STATUS AFTER INSERT ON INVOICE_STATUS FOR EACH ROW
BEGIN
  SELECT NULL;
END;
/

-- feeds CREDIT_STATUS.CREDIT_STATUS_ID
CREATE SEQUENCE DBADMIN.CREDIT_STATUS_ID_SEQ START WITH 100 INCREMENT BY 1;

CREATE TABLE CREDIT_STATUS (
  CREDIT_STATUS_ID             NUMBER(10)     NOT NULL,
  STATUS                       VARCHAR2(80 CHAR),
  -- 1 Proceed, 2 Hold, 3 Proceed With Warning
  CATEGORY                     NUMBER(1)      DEFAULT 1,
  IS_DEFAULT                   NUMBER(1)      DEFAULT 0,
  IS_DELETED                   NUMBER(1)      DEFAULT 0,
  CREDIT_STATUS_CODE           NUMBER(10)     DEFAULT 0,
  INSTITUTION_ID               NUMBER(10),
  MODIFIED_BY                  NUMBER(10),
  TIMESTAMP                    DATE,
  CONSTRAINT XPK_CREDIT_STATUS PRIMARY KEY (CREDIT_STATUS_ID)
);

CREATE TRIGGER DBADMIN.TAIUDR_CREDIT_STATUS AFTER INSERT ON CREDIT_STATUS FOR EACH ROW
BEGIN
  SELECT NULL;
END;
/

-- feeds PAYMENT_STATUS.PAYMENT_STATUS_ID
CREATE SEQUENCE DBADMIN.PAYMENT_STATUS_ID_SEQ START WITH 100 INCREMENT BY 1;

CREATE TABLE PAYMENT_STATUS (
  PAYMENT_STATUS_ID            NUMBER(10)     NOT NULL,
  STATUS                       VARCHAR2(80 CHAR),
  -- 1 Proceed, 2 Hold, 3 Proceed With Warning
  CATEGORY                     NUMBER(1)      DEFAULT 1,
  IS_DEFAULT                   NUMBER(1)      DEFAULT 0,
  IS_DELETED                   NUMBER(1)      DEFAULT 0,
  PAYMENT_STATUS_CODE          NUMBER(10)     DEFAULT 0,
  INSTITUTION_ID               NUMBER(10),
  MODIFIED_BY                  NUMBER(10),
  TIMESTAMP                    DATE,
  CONSTRAINT XPK_PAYMENT_STATUS PRIMARY KEY (PAYMENT_STATUS_ID)
);

CREATE TRIGGER DBADMIN.TAIUDR_PAYMENT_STATUS AFTER INSERT ON PAYMENT_STATUS FOR EACH ROW
BEGIN
  SELECT NULL;
END;
/

-- feeds RECEIPT_STATUS.RECEIPT_STATUS_ID
CREATE SEQUENCE DBADMIN.RECEIPT_STATUS_ID_SEQ START WITH 100 INCREMENT BY 1;

CREATE TABLE RECEIPT_STATUS (
  RECEIPT_STATUS_ID            NUMBER(10)     NOT NULL,
  STATUS                       VARCHAR2(80 CHAR),
  -- 1 Proceed, 2 Hold, 3 Proceed With Warning
  CATEGORY                     NUMBER(1)      DEFAULT 1,
  IS_DEFAULT                   NUMBER(1)      DEFAULT 0,
  IS_DELETED                   NUMBER(1)      DEFAULT 0,
  RECEIPT_STATUS_CODE          NUMBER(10)     DEFAULT 0,
  INSTITUTION_ID               NUMBER(10),
  MODIFIED_BY                  NUMBER(10),
  TIMESTAMP                    DATE,
  CONSTRAINT XPK_RECEIPT_STATUS PRIMARY KEY (RECEIPT_STATUS_ID)
);
-- feeds FISCAL_YEAR.FISCAL_YEAR_ID
CREATE SEQUENCE Fiscal_Year_Id_Seq START WITH 100 INCREMENT BY 1;

-- The fiscal years of an institution.
CREATE TABLE FISCAL_YEAR (
  FISCAL_YEAR_ID               NUMBER(10)     NOT NULL,
  INSTITUTION_ID               NUMBER(10),
  FISCAL_YEAR                  VARCHAR2(80 CHAR),
  BEGIN_DATE                   DATE,
  END_DATE                     DATE,
  -- 1: the institution's current fiscal year
  IS_CURRENT                   NUMBER(1)      DEFAULT 0,
  IS_DISABLED                  NUMBER(1)      DEFAULT 0,
  ALTERNATE_NAME               VARCHAR2(30 CHAR),
  MODIFIED_BY                  NUMBER(10),
  TIMESTAMP                    DATE,
  CONSTRAINT XPK_FISCAL_YEAR PRIMARY KEY (FISCAL_YEAR_ID)
);

-- The fund accounts of the fiscal years, kept by the acquisitions module; this tool only reads
-- them. A leaf account is one that no account names as its parent.
CREATE TABLE FUND_ACCOUNT (
  INTERNAL_ACCT_ID             NUMBER(10)     NOT NULL,
  ACCOUNT_NAME                 VARCHAR2(80 CHAR),
  FISCAL_YEAR_ID               NUMBER(10),
  PARENT_INTER_ACCT_ID         NUMBER(10),
  -- 1: enabled
  ENABLED_FLAG                 NUMBER(1)      DEFAULT 1,
  CONSTRAINT XPK_FUND_ACCOUNT PRIMARY KEY (INTERNAL_ACCT_ID),
  CONSTRAINT FK1_FUND_ACCOUNT FOREIGN KEY (FISCAL_YEAR_ID)
    REFERENCES FISCAL_YEAR (FISCAL_YEAR_ID)
);

-- The accounts a distribution group charges, each with its share; an account is charged once per
-- group, and the rows go with their group.
CREATE TABLE DISTRIBUTION_GROUP_ACCOUNT (
  GROUP_ID                     NUMBER(10)     NOT NULL,
  INTERNAL_ACCT_ID             NUMBER(10)     NOT NULL,
  PERCENT                      NUMBER(5,2),
  CONSTRAINT XPK_DISTRIBUTION_GROUP_ACCOUNT PRIMARY KEY (GROUP_ID, INTERNAL_ACCT_ID),
  CONSTRAINT FK1DISTRIBUTION_GROUP_ACCOUNT FOREIGN KEY (GROUP_ID)
    REFERENCES DISTRIBUTION_GROUP (GROUP_ID) ON DELETE CASCADE,
  CONSTRAINT FK2DISTRIBUTION_GROUP_ACCOUNT FOREIGN KEY (INTERNAL_ACCT_ID)
    REFERENCES FUND_ACCOUNT (INTERNAL_ACCT_ID)
);

-- The taxes invoices carry; a deleted tax keeps its row (DELETED 1).
CREATE TABLE INVOICE_TAX_TYPE (
  TAX_ID                       NUMBER(10)     NOT NULL,
  INSTITUTION_ID               NUMBER(10),
  TAX_NAME                     VARCHAR2(80 CHAR),
  EDI_TAX_ID                   VARCHAR2(10),
  TAX_PERCENT                  NUMBER(7,4),
  IS_DEFAULT                   NUMBER(1)      DEFAULT 0,
  DELETED                      NUMBER(1)      DEFAULT 0,
  -- 0: a fixed tax that may not be deleted
  DELETION_ALLOWED             NUMBER(1)      DEFAULT 1,
  -- the fund account charged, NULL = none
  INTERNAL_ACCT_ID             NUMBER(10),
  CONSTRAINT XPK_INVOICE_TAX_TYPE PRIMARY KEY (TAX_ID),
  CONSTRAINT FK1_INVOICE_TAX_TYPE FOREIGN KEY (INTERNAL_ACCT_ID)
    REFERENCES FUND_ACCOUNT (INTERNAL_ACCT_ID)
);

-- feeds INVOICE_FEE_TYPE.INTERNAL_FEE_ID
CREATE SEQUENCE INVOICE_FEE_TYPE_PK_SEQ START WITH 100 INCREMENT BY 1;

-- The fees invoices carry: line-item fees (IS_HEADER_FEE 0) and header fees (1), which name the
-- fund account charged. A deleted fee keeps its row (DELETED 1).
CREATE TABLE INVOICE_FEE_TYPE (
  INTERNAL_FEE_ID              NUMBER(10)     NOT NULL,
  IS_HEADER_FEE                NUMBER(1)      DEFAULT 0,
  INSTITUTION_ID               NUMBER(10),
  DESCRIPTION                  VARCHAR2(80 CHAR),
  IS_DEFAULT                   NUMBER(1)      DEFAULT 0,
  DELETED                      NUMBER(1)      DEFAULT 0,
  -- 0: a fixed fee that may not be deleted
  DELETION_ALLOWED             NUMBER(1)      DEFAULT 1,
  -- header fees: the fund account charged, NULL = none
  INTERNAL_ACCT_ID             NUMBER(10),
  EDI_FEE_ID                   VARCHAR2(10),
  MODIFIED_BY                  NUMBER(10),
  TIMESTAMP                    DATE,
  CONSTRAINT XPK_INVOICE_FEE_TYPE PRIMARY KEY (INTERNAL_FEE_ID),
  CONSTRAINT FK1_INVOICE_FEE_TYPE FOREIGN KEY (INTERNAL_ACCT_ID)
    REFERENCES FUND_ACCOUNT (INTERNAL_ACCT_ID)
);

-- The note codes of the acquisitions EDIFACT messages, one list for the whole library system. The
-- tool's save replaces the table by its list, keeping each code's id.
-- feeds EDI_NOTE_CODE.EDI_NOTE_CODE_ID
CREATE SEQUENCE DBADMIN.EDI_NOTE_CODE_ID_SEQ START WITH 100 INCREMENT BY 1;

CREATE TABLE EDI_NOTE_CODE (
  EDI_NOTE_CODE_ID             NUMBER(10)     NOT NULL,
  EDI_CODE                     VARCHAR2(3 CHAR)   NOT NULL,
  CODE_QUALIFIER               VARCHAR2(3 CHAR)   NOT NULL,
  DESCRIPTION                  VARCHAR2(100 CHAR) NOT NULL,
  CONSTRAINT XPK_EDI_NOTE_CODE PRIMARY KEY (EDI_NOTE_CODE_ID)
);

-- The sources of selection of each institution, which order lines name; a source deleted while
-- order lines name it keeps its row (IS_DELETED 1). Names are stored trimmed.
-- feeds SOURCE_OF_SELECTION.SOURCE_ID
CREATE SEQUENCE DBADMIN.SOURCE_ID_SEQ START WITH 100 INCREMENT BY 1;

CREATE TABLE SOURCE_OF_SELECTION (
  SOURCE_ID                    NUMBER(10)     NOT NULL,
  SOURCE_OF_SELECTION          VARCHAR2(100 CHAR),
  IS_DELETED                   NUMBER(1)      DEFAULT 0,
  INSTITUTION_ID               NUMBER(10),
  CONSTRAINT XPK_SOURCE_OF_SELECTION PRIMARY KEY (SOURCE_ID)
);

-- The order lines, as far as the settings read them: the source of selection a line names.
CREATE TABLE PODETAIL (
  PO_DETAIL_ID                 NUMBER(10)     NOT NULL,
  SOURCE_ID                    NUMBER(10),
  CONSTRAINT XPK_PODETAIL PRIMARY KEY (PO_DETAIL_ID),
  CONSTRAINT FK1_PODETAIL FOREIGN KEY (SOURCE_ID)
    REFERENCES SOURCE_OF_SELECTION (SOURCE_ID)
);

-- The address (ACQ_ADDRESS.INTERNAL_LIBRARY_ID) each kind of order of an institution ships to by
-- default: 0 monograph, 1 serial, 2 standing order, 3 monographic set, 4 planned order,
-- 5 multi-volume set. A kind without a row has no default.
CREATE TABLE ACQ_ADDRESS_DEFAULT (
  ORDER_TYPE                   NUMBER(10)     NOT NULL,
  INSTITUTION_ID               NUMBER(10)     NOT NULL,
  INTERNAL_LIBRARY_ID          NUMBER(10),
  CONSTRAINT XPK_ACQ_ADDRESS_DEFAULT PRIMARY KEY (ORDER_TYPE, INSTITUTION_ID),
  CONSTRAINT FK1_ACQ_ADDRESS_DEFAULT FOREIGN KEY (INTERNAL_LIBRARY_ID)
    REFERENCES ACQ_ADDRESS (INTERNAL_LIBRARY_ID)
);

-- feeds PO_ENRICHED_VALUE.PO_ENRICHED_VALUE_ID
CREATE SEQUENCE PO_ENRICHED_VALUE_ID_SEQ START WITH 1 INCREMENT BY 1;

-- The values of an enriched data field type: a code with a description. Nothing makes codes
-- unique or requires them.
CREATE TABLE PO_ENRICHED_VALUE (
  PO_ENRICHED_VALUE_ID         NUMBER(10)     NOT NULL,
  PO_ENRICHED_TYPE_ID          NUMBER(10)     NOT NULL,
  CODE                         VARCHAR2(100),
  DESCRIPTION                  VARCHAR2(255),
  -- 1: disabled, 0: in use
  IS_DISABLED                  NUMBER(1)      DEFAULT 0,
  CONSTRAINT XPK_PO_ENRICHED_VALUE PRIMARY KEY (PO_ENRICHED_VALUE_ID),
  CONSTRAINT FK1_PO_ENRICHED_VALUE FOREIGN KEY (PO_ENRICHED_TYPE_ID)
    REFERENCES PO_ENRICHED_TYPE (PO_ENRICHED_TYPE_ID)
);

-- The enriched data field types each institution uses. A type with values or links cannot be
-- deleted.
CREATE TABLE PO_ENRICHED_TYPE_INST (
  PO_ENRICHED_TYPE_ID          NUMBER(10)     NOT NULL,
  INSTITUTION_ID               NUMBER(10)     NOT NULL,
  -- 1: the type is required for the institution
  MANDATORY                    NUMBER(1)      DEFAULT 0,
  CONSTRAINT XPK_PO_ENRICHED_TYPE_INST PRIMARY KEY (PO_ENRICHED_TYPE_ID, INSTITUTION_ID),
  CONSTRAINT FK1_PO_ENRICHED_TYPE_INST FOREIGN KEY (PO_ENRICHED_TYPE_ID)
    REFERENCES PO_ENRICHED_TYPE (PO_ENRICHED_TYPE_ID)
);

-- feeds INVOICE_TAX_TYPE.TAX_ID
CREATE SEQUENCE TAX_ID_SEQ START WITH 100 INCREMENT BY 1;

-- feeds DISTRIBUTION_GROUP.GROUP_ID
CREATE SEQUENCE DISTRIBUTION_GROUP_SEQ START WITH 100 INCREMENT BY 1;

-- The named recipes for spreading an order: default quantities, the accounts that pay (their
-- shares in DISTRIBUTION_GROUP_ACCOUNT) and the member libraries (DISTRIBUTION_GROUP_LIBRARY).
-- One group of an institution is its default. Only groups with GROUP_ID above 0 are shown.
CREATE TABLE DISTRIBUTION_GROUP (
  GROUP_ID                     NUMBER(10)     NOT NULL,
  INSTITUTION_ID               NUMBER(10),
  GROUP_NAME                   VARCHAR2(80 CHAR),
  IS_DEFAULT                   NUMBER(1)      DEFAULT 0,
  DEFAULT_QTY_ORDERED          NUMBER(10)     DEFAULT 0,
  DEFAULT_QTY_DISTRIBUTED      NUMBER(10)     DEFAULT 0,
  MODIFIED_BY                  NUMBER(10),
  TIMESTAMP                    DATE,
  CONSTRAINT XPK_DISTRIBUTION_GROUP PRIMARY KEY (GROUP_ID)
);
