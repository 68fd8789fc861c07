-- Institutions, locations and the global code lists that every subsystem reads.

-- feeds INSTITUTION.INSTITUTION_ID
CREATE SEQUENCE INSTITUTION_ID_SEQ START WITH 1 INCREMENT BY 1;

CREATE TABLE INSTITUTION (
  INSTITUTION_ID               NUMBER(10)     NOT NULL,
  INSTITUTION_SYMBOL           VARCHAR2(50),
  INSTITUTION_NAME             VARCHAR2(100),
  -- 1 = the institution's holdings and items are hidden
  HIDDEN                       NUMBER(1)      DEFAULT 0 NOT NULL,
  -- patron type given to new patrons of the institution
  DEFAULT_PATRON_TYPE          VARCHAR2(100),
  -- item statuses that circulation sets in these situations (ITEM_STATUS ids, NULL = none)
  PAID_FOR_REPLACEMENT_STATUS  NUMBER(10),
  BILLED_DISPUTE_DELETE_STATUS NUMBER(10),
  STREET_DATE_STATUS           NUMBER(10),
  AGENCY_REQ_SATISFIED_STATUS  NUMBER(10),
  LOST_AND_PAID_STATUS         NUMBER(10),
  DAMAGED_AND_PAID_STATUS      NUMBER(10),
  TIMESTAMP                    DATE,
  MODIFIED_BY                  NUMBER(10),
  CONSTRAINT XPK_INSTITUTION PRIMARY KEY (INSTITUTION_ID),
  CONSTRAINT FK1_INSTITUTION FOREIGN KEY (DEFAULT_PATRON_TYPE)
    REFERENCES PATRON_TYPE (PATRON_TYPE_ID) DEFERRABLE INITIALLY IMMEDIATE,
  CONSTRAINT FK2_INSTITUTION FOREIGN KEY (PAID_FOR_REPLACEMENT_STATUS)
    REFERENCES ITEM_STATUS (ITEM_STATUS_ID) DEFERRABLE INITIALLY IMMEDIATE,
  CONSTRAINT FK3_INSTITUTION FOREIGN KEY (BILLED_DISPUTE_DELETE_STATUS)
    REFERENCES ITEM_STATUS (ITEM_STATUS_ID) DEFERRABLE INITIALLY IMMEDIATE,
  CONSTRAINT FK4_INSTITUTION FOREIGN KEY (STREET_DATE_STATUS)
    REFERENCES ITEM_STATUS (ITEM_STATUS_ID) DEFERRABLE INITIALLY IMMEDIATE,
  CONSTRAINT FK5_INSTITUTION FOREIGN KEY (AGENCY_REQ_SATISFIED_STATUS)
    REFERENCES ITEM_STATUS (ITEM_STATUS_ID) DEFERRABLE INITIALLY IMMEDIATE,
  CONSTRAINT FK6_INSTITUTION FOREIGN KEY (LOST_AND_PAID_STATUS)
    REFERENCES ITEM_STATUS (ITEM_STATUS_ID) DEFERRABLE INITIALLY IMMEDIATE,
  CONSTRAINT FK7_INSTITUTION FOREIGN KEY (DAMAGED_AND_PAID_STATUS)
    REFERENCES ITEM_STATUS (ITEM_STATUS_ID) DEFERRABLE INITIALLY IMMEDIATE
);

-- The IP address ranges from which an institution's catalogue is reached (allowed) or refused
-- (denied). An address is the number a*16777216 + b*65536 + c*256 + d of a.b.c.d, 0 to
-- 4294967295; a range runs from START_IP to END_IP, both included.
-- feeds INSTITUTION_IPS.INSTITUTION_IPS_ID, INSTITUTION_DENY_IPS.INSTITUTION_DENY_IPS_ID
CREATE SEQUENCE INSTITUTION_IPS_ID_SEQ START WITH 1 INCREMENT BY 1;

CREATE TABLE INSTITUTION_IPS (
  INSTITUTION_IPS_ID           NUMBER(10)     NOT NULL,
  INSTITUTION_ID               NUMBER(10)     NOT NULL,
  START_IP                     NUMBER(10)     NOT NULL,
  END_IP                       NUMBER(10)     NOT NULL,
  CONSTRAINT XPK_INSTITUTION_IPS PRIMARY KEY (INSTITUTION_IPS_ID),
  CONSTRAINT FK1_INSTITUTION_IPS FOREIGN KEY (INSTITUTION_ID)
    REFERENCES INSTITUTION (INSTITUTION_ID)
);

CREATE TABLE INSTITUTION_DENY_IPS (
  INSTITUTION_DENY_IPS_ID      NUMBER(10)     NOT NULL,
  INSTITUTION_ID               NUMBER(10)     NOT NULL,
  START_IP                     NUMBER(10)     NOT NULL,
  END_IP                       NUMBER(10)     NOT NULL,
  CONSTRAINT XPK_INSTITUTION_DENY_IPS PRIMARY KEY (INSTITUTION_DENY_IPS_ID),
  CONSTRAINT FK1_INSTITUTION_DENY_IPS FOREIGN KEY (INSTITUTION_ID)
    REFERENCES INSTITUTION (INSTITUTION_ID)
);

-- A main location (library) has the id k * 10000, its sublocations k * 10000 + s.
CREATE TABLE LOCATION (
  LOCATION_ID                  NUMBER(10)     NOT NULL,
  NAME                         VARCHAR2(100),
  INSTITUTION_ID               NUMBER(10),
  HIDDEN                       NUMBER(1)      DEFAULT 0 NOT NULL,
  PROCESS_DENIED_LOAN          NUMBER(1)      DEFAULT 0 NOT NULL,
  ALTERNATE_NAME               VARCHAR2(2000),
  ADDRESS                      VARCHAR2(2000),
  PHONE_NUMBER                 VARCHAR2(100),
  EMAIL_ADDRESS                VARCHAR2(100),
  -- -1 = the location accepts no floating items
  ACCEPT_FLOATING_ITEMS_MAX    NUMBER(10)     DEFAULT -1 NOT NULL,
  -- NULL = the location allows no floating items
  ALLOW_FLOATING_ITEMS_MIN     NUMBER(10),
  -- 0 Regular, 1 RFID, 2 Both
  DEFAULT_BARCODE_TYPE         NUMBER(1)      DEFAULT 0 NOT NULL,
  LOCATION_ORDER               NUMBER(10),
  TIMESTAMP                    DATE,
  USER_ID                      NUMBER(10),
  CONSTRAINT XPK_LOCATION PRIMARY KEY (LOCATION_ID),
  CONSTRAINT FK1_LOCATION FOREIGN KEY (INSTITUTION_ID)
    REFERENCES INSTITUTION (INSTITUTION_ID)
);

-- The global order of all locations, in which request trapping looks
-- through them; each institution's own order is LOCATION.LOCATION_ORDER.
CREATE TABLE INSTITUTION_LOCATION (
  INSTITUTION_ID               NUMBER(10)     NOT NULL,
  LOCATION_ID                  NUMBER(10)     NOT NULL,
  LOCATION_ORDER               NUMBER(10),
  CONSTRAINT XPK_INSTITUTION_LOCATION PRIMARY KEY (INSTITUTION_ID, LOCATION_ID),
  CONSTRAINT FK1_INSTITUTION_LOCATION FOREIGN KEY (LOCATION_ID)
    REFERENCES LOCATION (LOCATION_ID)
);

-- A pair says that the denied main location is not a check-in location of the block of the
-- transaction location.
CREATE TABLE LOCATION_DENY_TRANSACTION (
  TRANSACTION_LOCATION_ID      NUMBER(10)     NOT NULL,
  DENIED_LOCATION_ID           NUMBER(10)     NOT NULL,
  CONSTRAINT XPK_LOCATION_DENY_TRANSACTION PRIMARY KEY (TRANSACTION_LOCATION_ID, DENIED_LOCATION_ID)
);

-- The PAC codes a location may give its new items by default.
CREATE TABLE PAC_CODE (
  PAC_CODE_ID                  NUMBER(10)     NOT NULL,
  DESCRIPTION                  VARCHAR2(100),
  TIMESTAMP                    DATE,
  MODIFIED_BY                  NUMBER(10),
  CONSTRAINT XPK_PAC_CODE PRIMARY KEY (PAC_CODE_ID)
);

-- Shelf location descriptions that are not locations with parameters of their own.
CREATE TABLE NON_PARAM_SHELF_LOCATION (
  LOCATION_ID                  NUMBER(10)     NOT NULL,
  NAME                         VARCHAR2(100),
  TIMESTAMP                    DATE,
  MODIFIED_BY                  NUMBER(10),
  CONSTRAINT XPK_NON_PARAM_SHELF_LOCATION PRIMARY KEY (LOCATION_ID)
);

-- One row per location; the values live and die with their location.
-- Id-valued columns hold NULL for "none", except the default item classes and
-- reserve location, which hold 0 and so carry no key: the deletes of item
-- classes and locations look for them.
CREATE TABLE LOCATION_VALUES (
  LOCATION_ID                  NUMBER(10)     NOT NULL,
  DEFAULT_ITEM_CLASS           NUMBER(10)     DEFAULT 0 NOT NULL,
  DEFAULT_COPY_NUMBER          NUMBER(10)     DEFAULT 0 NOT NULL,
  DEFAULT_LOAN_PERIOD          NUMBER(10)     DEFAULT 0 NOT NULL,
  USE_ITEM_RECORD_LOAN_PERIOD  NUMBER(1)      DEFAULT 0 NOT NULL,
  DEFAULT_RESERVE_ITEM_CLASS   NUMBER(10)     DEFAULT 0 NOT NULL,
  DEFAULT_RESERVE_LOCATION     NUMBER(10)     DEFAULT 0 NOT NULL,
  DEFAULT_RESERVE_START_DATE   DATE           DEFAULT SYSDATE NOT NULL,
  DEFAULT_RESERVE_END_DATE     DATE           DEFAULT SYSDATE NOT NULL,
  CHECKIN_FLAG_3M              NUMBER(1)      DEFAULT 0 NOT NULL,
  AMNESTY_FLAG                 NUMBER(1)      DEFAULT 0 NOT NULL,
  PAGING_LOCATION              NUMBER(1)      DEFAULT 1 NOT NULL,
  PICKUP_LOCATION              NUMBER(1)      DEFAULT 0 NOT NULL,
  CHECKIN_DATE                 DATE           DEFAULT SYSDATE NOT NULL,
  USE_CHECKIN_DATE             NUMBER(1)      DEFAULT 1 NOT NULL,
  RESERVE_PULL_PERIOD_DAYS     NUMBER(10)     DEFAULT 0 NOT NULL,
  PAC_CODE                     NUMBER(10),
  CHECKIN_STATUS               NUMBER(10),
  DEFAULT_STATUS               NUMBER(10),
  ORDER_STATUS                 NUMBER(10),
  -- 0 Inactive, 1 Active
  ASR_STATUS                   NUMBER(1)      DEFAULT 0 NOT NULL,
  -- 0 Open Stacks, 1 Closed Stacks, 2 Reading Room, 3 Way Station
  ASR_LOCATION_TYPE            NUMBER(1)      DEFAULT 0 NOT NULL,
  ASR_PROCESS_PATTERN          NUMBER(10),
  ASR_PRINTER                  NUMBER(10),
  ASR_CALENDAR                 NUMBER(10),
  ASR_SLIP_CODE_ID             NUMBER(10),
  ASR_LIMIT                    NUMBER(10)     DEFAULT 0 NOT NULL,
  ASR_ACTIVE_DATE              DATE,
  RECEIPT_HEADER               VARCHAR2(2000),
  WORKSTATION_PREFIX           VARCHAR2(15),
  UNFILTERED                   NUMBER(1)      DEFAULT 0,
  NEXT_RECEIPT_NUMBER          VARCHAR2(50),
  DEFAULT_REQUEST_GROUP_ID     NUMBER(10),
  BOOKING_PICKUP_LOCATION      NUMBER(1)      DEFAULT 0,
  ABBREVIATED_NAME             VARCHAR2(100),
  CALENDAR_ID                  NUMBER(10),
  TIMESTAMP                    DATE,
  USER_ID                      NUMBER(10),
  CONSTRAINT XPK_LOCATION_VALUES PRIMARY KEY (LOCATION_ID),
  CONSTRAINT FK1_LOCATION_VALUES FOREIGN KEY (LOCATION_ID)
    REFERENCES LOCATION (LOCATION_ID) ON DELETE CASCADE,
  -- The processing pattern, printer, request slip code and calendars a location uses: none is
  -- NULL (the location dialog writes no -1), and what a location uses is in use.
  CONSTRAINT FK2_LOCATION_VALUES FOREIGN KEY (ASR_PROCESS_PATTERN)
    REFERENCES ASR_PROCESSING_PATTERN (PATTERN_ID),
  CONSTRAINT FK3_LOCATION_VALUES FOREIGN KEY (ASR_PRINTER)
    REFERENCES ASR_PRINTER (PRINTER_ID),
  CONSTRAINT FK4_LOCATION_VALUES FOREIGN KEY (ASR_SLIP_CODE_ID)
    REFERENCES REQUEST_SLIP_CODE (CODE_ID),
  CONSTRAINT FK5_LOCATION_VALUES FOREIGN KEY (ASR_CALENDAR)
    REFERENCES CALENDAR (CALENDAR_ID),
  CONSTRAINT FK6_LOCATION_VALUES FOREIGN KEY (CALENDAR_ID)
    REFERENCES CALENDAR (CALENDAR_ID),
  -- The PAC code, default request group and item statuses a location gives are in use (the
  -- location dialog writes NULL for none): a group's code does not change while a location
  -- names it.
  CONSTRAINT FK7_LOCATION_VALUES FOREIGN KEY (PAC_CODE)
    REFERENCES PAC_CODE (PAC_CODE_ID),
  CONSTRAINT FK8_LOCATION_VALUES FOREIGN KEY (DEFAULT_REQUEST_GROUP_ID)
    REFERENCES REQUEST_GROUP (GROUP_ID),
  CONSTRAINT FK9_LOCATION_VALUES FOREIGN KEY (CHECKIN_STATUS)
    REFERENCES ITEM_STATUS (ITEM_STATUS_ID),
  CONSTRAINT FK10_LOCATION_VALUES FOREIGN KEY (DEFAULT_STATUS)
    REFERENCES ITEM_STATUS (ITEM_STATUS_ID),
  CONSTRAINT FK11_LOCATION_VALUES FOREIGN KEY (ORDER_STATUS)
    REFERENCES ITEM_STATUS (ITEM_STATUS_ID)
);

-- Currencies; exactly one row carries HOME_CURRENCY_FLAG = 1.
CREATE TABLE CURRENCY_TYPE (
  CURRENCY_CODE                VARCHAR2(3)    NOT NULL,
  CONVERSION_FACTOR            NUMBER,
  ALTERNATE_CONVERSION_FACTOR  NUMBER,
  DESCRIPTION                  VARCHAR2(100),
  SYMBOL                       VARCHAR2(5),
  DECIMAL_DIGITS               NUMBER(1),
  DECIMAL_SEPARATOR            VARCHAR2(1),
  THOUSAND_SEPARATOR           VARCHAR2(1),
  GROUPING_SIZE                NUMBER(1),
  LEADING_ZERO                 NUMBER(1),
  POSITIVE_FORMAT              NUMBER(2),
  NEGATIVE_FORMAT              NUMBER(2),
  HOME_CURRENCY_FLAG           NUMBER(1)      DEFAULT 0 NOT NULL,
  VISIBLE                      NUMBER(1)      DEFAULT 1 NOT NULL,
  TIMESTAMP                    DATE,
  MODIFIED_BY                  NUMBER(10),
  CONSTRAINT XPK_CURRENCY_TYPE PRIMARY KEY (CURRENCY_CODE)
);

-- The failures of the server's currency-rate update job, one row per failed attempt. CODE: 0 unknown,
-- 1 initialisation, 2 upload, 3 download, 4 rate not supported, 5 rate not numeric, 6 currency code
-- not used, 7 conversion factor 0. CURRENCY_CODE is NULL for a failure of the whole run.
CREATE TABLE EXCHANGE_RATE_ERROR (
  CURRENCY_CODE                VARCHAR2(3),
  ATTEMPT_DATE                 DATE,
  CODE                         NUMBER(2),
  ADDITIONAL_INFORMATION       VARCHAR2(2000)
);

-- The ISO country codes; a country that an ISSN centre covers is in use.
-- feeds ISO_COUNTRY_CODE.ISO_COUNTRY_ID
CREATE SEQUENCE ISO_Country_Id_Seq START WITH 1 INCREMENT BY 1;

CREATE TABLE ISO_COUNTRY_CODE (
  ISO_COUNTRY_ID               NUMBER(10)     NOT NULL,
  ISO_COUNTRY_CODE             VARCHAR2(3),
  ISO_COUNTRY_NAME             VARCHAR2(50),
  MODIFIED_BY                  NUMBER(10),
  TIMESTAMP                    DATE,
  CONSTRAINT XPK_ISO_COUNTRY_CODE PRIMARY KEY (ISO_COUNTRY_ID)
);

-- The LC country codes, listed in the order of LC_SORT_ORDER, which a server-side script keeps.
-- feeds LC_COUNTRY_CODE.LC_COUNTRY_ID
CREATE SEQUENCE LC_Country_Id_Seq START WITH 1 INCREMENT BY 1;

CREATE TABLE LC_COUNTRY_CODE (
  LC_COUNTRY_ID                NUMBER(10)     NOT NULL,
  LC_COUNTRY_CODE              VARCHAR2(4),
  LC_COUNTRY_NAME              VARCHAR2(50),
  LC_SORT_ORDER                VARCHAR2(50),
  MODIFIED_BY                  NUMBER(10),
  TIMESTAMP                    DATE,
  CONSTRAINT XPK_LC_COUNTRY_CODE PRIMARY KEY (LC_COUNTRY_ID),
  CONSTRAINT XAK1_LC_COUNTRY_CODE UNIQUE (LC_COUNTRY_CODE)
);

-- The LC countries that correspond to an ISO country; they go with their ISO country, and an LC
-- country linked to one is in use.
CREATE TABLE ISO_LC_COUNTRY_LINK (
  ISO_COUNTRY_ID               NUMBER(10)     NOT NULL,
  LC_COUNTRY_ID                NUMBER(10)     NOT NULL,
  MODIFIED_BY                  NUMBER(10),
  TIMESTAMP                    DATE,
  CONSTRAINT XPK_ISO_LC_COUNTRY_LINK PRIMARY KEY (ISO_COUNTRY_ID, LC_COUNTRY_ID),
  CONSTRAINT FK1_ISO_LC_COUNTRY_LINK FOREIGN KEY (ISO_COUNTRY_ID)
    REFERENCES ISO_COUNTRY_CODE (ISO_COUNTRY_ID) ON DELETE CASCADE,
  CONSTRAINT FK2_ISO_LC_COUNTRY_LINK FOREIGN KEY (LC_COUNTRY_ID)
    REFERENCES LC_COUNTRY_CODE (LC_COUNTRY_ID)
);

-- feeds ISSN_CENTER_CODES.ISSN_CENTER_ID
CREATE SEQUENCE ISSN_CENTER_ID_SEQ START WITH 1 INCREMENT BY 1;

CREATE TABLE ISSN_CENTER_CODES (
  ISSN_CENTER_ID               NUMBER(10)     NOT NULL,
  ISSN_CENTER_CODE             VARCHAR2(50),
  ISSN_CENTER_NAME             VARCHAR2(50),
  TIMESTAMP                    DATE,
  MODIFIED_BY                  NUMBER(10),
  CONSTRAINT XPK_ISSN_CENTER_CODES PRIMARY KEY (ISSN_CENTER_ID),
  CONSTRAINT XAK1_ISSN_CENTER_CODES UNIQUE (ISSN_CENTER_CODE),
  CONSTRAINT XAK2_ISSN_CENTER_CODES UNIQUE (ISSN_CENTER_NAME)
);

-- The ISO countries each ISSN centre is responsible for; they go with their centre.
CREATE TABLE ISSN_NATIONAL_CENTER_LIST (
  ISSN_CENTER_ID               NUMBER(10)     NOT NULL,
  ISO_COUNTRY_ID               NUMBER(10)     NOT NULL,
  CONSTRAINT XPK_ISSN_NATIONAL_CENTER_LIST PRIMARY KEY (ISSN_CENTER_ID, ISO_COUNTRY_ID),
  CONSTRAINT FK1_ISSN_NATIONAL_CENTER_LIST FOREIGN KEY (ISSN_CENTER_ID)
    REFERENCES ISSN_CENTER_CODES (ISSN_CENTER_ID) ON DELETE CASCADE,
  CONSTRAINT FK2_ISSN_NATIONAL_CENTER_LIST FOREIGN KEY (ISO_COUNTRY_ID)
    REFERENCES ISO_COUNTRY_CODE (ISO_COUNTRY_ID)
);

-- The language codes, listed in the order of LANGUAGE_SORT_ORDER, which a server-side script keeps.
-- feeds LANGUAGE_CODE.LANGUAGE_ID
CREATE SEQUENCE Language_Id_Seq START WITH 1 INCREMENT BY 1;

CREATE TABLE LANGUAGE_CODE (
  LANGUAGE_ID                  NUMBER(10)     NOT NULL,
  LANGUAGE_CODE                VARCHAR2(3),
  LANGUAGE_DESCRIPTION         VARCHAR2(50),
  LANGUAGE_SORT_ORDER          VARCHAR2(50),
  MODIFIED_BY                  NUMBER(10),
  TIMESTAMP                    DATE,
  CONSTRAINT XPK_LANGUAGE_CODE PRIMARY KEY (LANGUAGE_ID),
  CONSTRAINT XAK1_LANGUAGE_CODE UNIQUE (LANGUAGE_CODE)
);

-- The characters authorized in each alphabet of the ISSN records; an alphabet is named by one
-- character. The list is written as a whole.
CREATE TABLE AUTHORIZED_CHARACTER (
  ALPHABET                     VARCHAR2(1 CHAR),
  AUTHORIZED_CHARACTER         VARCHAR2(16 CHAR),
  MODIFIED_BY                  NUMBER(10),
  TIMESTAMP                    DATE
);

-- The leading articles the ISSN validation takes into account, with their sort keys. The list is
-- written as a whole.
CREATE TABLE ISSN_ARTICLE (
  ARTICLE                      VARCHAR2(50),
  ARTICLE_NORMALIZED           VARCHAR2(100),
  OPERATOR_ID                  NUMBER(10),
  TIMESTAMP                    DATE
);

-- How an incoming ISSN record of one category merges with an existing record of another; a
-- category is one character. The rules are written as a whole, with new ids each time.
-- feeds CATEGORY_MERGE_RULE.RULE_ID
CREATE SEQUENCE category_merge_rule_id_seq START WITH 1 INCREMENT BY 1;

CREATE TABLE CATEGORY_MERGE_RULE (
  RULE_ID                      NUMBER(10)     NOT NULL,
  INCOMING_CATEGORY            VARCHAR2(1),
  EXISTING_CATEGORY            VARCHAR2(1),
  RULE_DESCRIPTION             VARCHAR2(100),
  MERGE_RULE                   VARCHAR2(255),
  MODIFIED_BY                  NUMBER(10),
  TIMESTAMP                    DATE,
  CONSTRAINT XPK_CATEGORY_MERGE_RULE PRIMARY KEY (RULE_ID),
  CONSTRAINT XAK1_CATEGORY_MERGE_RULE UNIQUE (INCOMING_CATEGORY, EXISTING_CATEGORY)
);

-- The kind of installation of the library system: one row; "UNION" and "THAI_UNION" name a union
-- database, whose member libraries are LIBRARY_MEMBERS.
CREATE TABLE CHECK_USER (
  LIBRARY_TYPE                 VARCHAR2(20)
);

-- The member libraries of a union database; the list is rewritten whole when it is saved.
CREATE TABLE LIBRARY_MEMBERS (
  LIBRARY_SYMBOL               VARCHAR2(20)   NOT NULL,
  SYMBOL_TAG                   VARCHAR2(3),
  SCHEMA_NAME                  VARCHAR2(30),
  IP_ADDRESS                   VARCHAR2(50),
  LIBRARY_NAME                 VARCHAR2(100),
  TIMESTAMP                    DATE,
  MODIFIED_BY                  NUMBER(10),
  CONSTRAINT XPK_LIBRARY_MEMBERS PRIMARY KEY (LIBRARY_SYMBOL)
);

-- feeds ITEM_STATUS.ITEM_STATUS_ID
CREATE SEQUENCE ITEM_STATUS_ID_SEQ START WITH 1 INCREMENT BY 1;

-- The item statuses of each institution.  The four-digit status code says what the status does at
-- the circulation desk; a code means the same status in every institution, so code and name are
-- unique within an institution.  Flags are 1 (allowed, set) or 0.  A status whose next status is
-- not chosen points at itself.  Statuses are copied between databases row by row in the order the
-- source gives them, so the next-status reference is deferrable.
CREATE TABLE ITEM_STATUS (
  ITEM_STATUS_ID               NUMBER(10)     NOT NULL,
  STATUS_CODE                  NUMBER(4)      NOT NULL,
  NAME                         VARCHAR2(100)  NOT NULL,
  HOLD_ALLOWED                 NUMBER(1)      DEFAULT 1 NOT NULL,
  RECALL_ALLOWED               NUMBER(1)      DEFAULT 1 NOT NULL,
  LOAN_ALLOWED                 NUMBER(1)      DEFAULT 1 NOT NULL,
  PAGE_ALLOWED                 NUMBER(1)      DEFAULT 1 NOT NULL,
  RENEWAL_ALLOWED              NUMBER(1)      DEFAULT 1 NOT NULL,
  -- stack requests
  ASR_ALLOWED                  NUMBER(1)      DEFAULT 1 NOT NULL,
  CHECKIN_ALLOWED              NUMBER(1)      DEFAULT 1 NOT NULL,
  CHECKOUT_ALLOWED             NUMBER(1)      DEFAULT 1 NOT NULL,
  AGE_THRESHOLD                NUMBER(4)      DEFAULT 0 NOT NULL,
  -- 2 hours, 3 days
  AGE_THRESHOLD_PERIOD         NUMBER(1)      DEFAULT 0 NOT NULL,
  SUPPRESS_WARNING             NUMBER(1)      DEFAULT 1 NOT NULL,
  MASKED                       NUMBER(1)      DEFAULT 0 NOT NULL,
  UNSERVICEABLE                NUMBER(1)      DEFAULT 0 NOT NULL,
  -- NULL = none
  NEXT_STATUS_ID               NUMBER(10),
  INSTITUTION_ID               NUMBER(10)     NOT NULL,
  MODIFIED_BY                  NUMBER(10),
  TIMESTAMP                    DATE,
  CONSTRAINT XPK_ITEM_STATUS PRIMARY KEY (ITEM_STATUS_ID),
  CONSTRAINT XAK1_ITEM_STATUS UNIQUE (STATUS_CODE, INSTITUTION_ID),
  CONSTRAINT XAK2_ITEM_STATUS UNIQUE (NAME, INSTITUTION_ID),
  CONSTRAINT FK1_Item_Status FOREIGN KEY (NEXT_STATUS_ID)
    REFERENCES ITEM_STATUS (ITEM_STATUS_ID) DEFERRABLE INITIALLY IMMEDIATE,
  CONSTRAINT FK2_ITEM_STATUS FOREIGN KEY (INSTITUTION_ID)
    REFERENCES INSTITUTION (INSTITUTION_ID)
);

-- The statuses that items carry (the items themselves are not kept in these tables); a status
-- with rows here is in use and may not be deleted.
CREATE TABLE ITEM_ITEM_STATUS (
  ITEM_ID                      NUMBER(10)     NOT NULL,
  ITEM_STATUS_ID               NUMBER(10)     NOT NULL,
  CONSTRAINT XPK_ITEM_ITEM_STATUS PRIMARY KEY (ITEM_ID, ITEM_STATUS_ID),
  CONSTRAINT FK1_ITEM_ITEM_STATUS FOREIGN KEY (ITEM_STATUS_ID)
    REFERENCES ITEM_STATUS (ITEM_STATUS_ID)
);

CREATE INDEX XIE1_ITEM_ITEM_STATUS ON ITEM_ITEM_STATUS (ITEM_STATUS_ID);

-- What the status triggers do belongs to the library system's own programs; this tool only
-- switches them off while a parameter copy writes the statuses.
CREATE TRIGGER DBADMIN.TBUDR_ITEM_STATUS BEFORE UPDATE ON ITEM_STATUS FOR EACH ROW
BEGIN
  SELECT NULL;
END;
/

-- feeds POSTAL_CODE.POSTAL_CODE_ID
CREATE SEQUENCE DBADMIN.POSTAL_CODE_ID_SEQ START WITH 1 INCREMENT BY 1;

-- The postal codes of every institution, with the city, state, county and country they stand for
-- (state, county and country may be unknown).
CREATE TABLE DBADMIN.POSTAL_CODE (
  POSTAL_CODE_ID               NUMBER(10)     NOT NULL,
  CODE                         VARCHAR2(20)   NOT NULL,
  CITY                         VARCHAR2(50)   NOT NULL,
  STATE                        VARCHAR2(50),
  COUNTY                       VARCHAR2(50),
  COUNTRY                      VARCHAR2(50),
  CONSTRAINT XPK_POSTAL_CODE PRIMARY KEY (POSTAL_CODE_ID)
);
