-- Staff users, user groups and the visual permissions of both.
--
-- Users and groups are copied between databases before the institutions and
-- locations they point at, so those references are deferrable.  A user's
-- primary group is not a foreign key: the copy replaces all groups while the
-- users stay, and the log-on treats a missing primary group as no user.

-- PRIMARY_GROUP is the parent group (0 at the top of the hierarchy).
CREATE TABLE GROUPS (
  GROUP_ID                     NUMBER(10)     NOT NULL,
  GROUP_NAME                   VARCHAR2(100),
  PRIMARY_GROUP                NUMBER(10),
  GROUP_LEVEL                  NUMBER(10),
  DESCRIPTION                  VARCHAR2(255),
  INSTITUTION_ID               NUMBER(10),
  TIMESTAMP                    DATE,
  MODIFIED_BY                  NUMBER(10),
  CONSTRAINT XPK_GROUPS PRIMARY KEY (GROUP_ID),
  CONSTRAINT FK1_Groups FOREIGN KEY (INSTITUTION_ID)
    REFERENCES INSTITUTION (INSTITUTION_ID) DEFERRABLE INITIALLY IMMEDIATE
);

-- feeds USERS.USER_ID
CREATE SEQUENCE USER_ID_SEQ START WITH 1 INCREMENT BY 1;

-- A deleted user keeps his row with ACTIVE = 0.
CREATE TABLE USERS (
  USER_ID                      NUMBER(10)     NOT NULL,
  USER_NAME                    VARCHAR2(80)   NOT NULL,
  -- hash of the password, NULL = no password
  PASSWORD                     VARCHAR2(64),
  DESCRIPTION                  VARCHAR2(80),
  PRIMARY_GROUP                NUMBER(10),
  -- 0 None, 1 Read, 2 Change, 3 Create/Delete
  PRIM_GRP_ACCESS              NUMBER(1)      DEFAULT 0,
  LOGIN_LOCATION               NUMBER(10),
  PREFIX                       VARCHAR2(30),
  FIRST_NAME                   VARCHAR2(80),
  LAST_NAME                    VARCHAR2(80),
  VALID_FROM                   DATE,
  VALID_TO                     DATE,
  LDAPAUTHENTICATED            NUMBER(1)      DEFAULT 0,
  LDAPGROUP                    VARCHAR2(80),
  EMAIL                        VARCHAR2(80),
  INSTITUTION                  VARCHAR2(80),
  TITLE                        VARCHAR2(80),
  STREET_ADDRESS               VARCHAR2(100),
  CITY                         VARCHAR2(80),
  STATE                        VARCHAR2(80),
  POSTAL_CODE                  VARCHAR2(80),
  TELEPHONE                    VARCHAR2(80),
  FAX                          VARCHAR2(80),
  LANGUAGE                     VARCHAR2(80),
  ISO_COUNTRY_ID               NUMBER(10),
  -- limits: NULL = no limit
  INTERACTION_LIMIT            NUMBER(10),
  Z3950_DOWNLOAD_LIMIT         NUMBER(10),
  PORTAL_DOWNLOAD_LIMIT        NUMBER(10),
  MAX_SESSIONS                 NUMBER(10),
  INTERACTION_COUNT            NUMBER(10)     DEFAULT 0 NOT NULL,
  Z3950_DOWNLOAD_COUNT         NUMBER(10)     DEFAULT 0 NOT NULL,
  -- 0 Customer, 1 Partner, 2 Test User, 3 ISSN Network
  USER_TYPE                    NUMBER(1)      DEFAULT 0,
  -- 0 = external Z39.50 searching authorized, 4 = not authorized
  AUTHORIZED_MODULES           NUMBER(2),
  ACQ_SUPER_USER               NUMBER(1)      DEFAULT 0,
  ACCOUNT_LOCKED_OUT           NUMBER(1)      DEFAULT 0,
  ALLOW_PASS_CHANGE            NUMBER(1)      DEFAULT 0,
  -- days between password expirations, NULL = the password does not expire
  PASS_CYCLE                   NUMBER(10),
  PASS_LAST_CHANGED            DATE,
  BAD_LOGIN_ATTEMPTS           NUMBER(10)     DEFAULT 0 NOT NULL,
  PATRON_ID                    NUMBER(10),
  ACTIVE                       NUMBER(1)      DEFAULT 1 NOT NULL,
  LAST_LOGIN_TIME              DATE,
  TIMESTAMP                    DATE,
  MODIFIED_BY                  NUMBER(10),
  CONSTRAINT XPK_USERS PRIMARY KEY (USER_ID),
  CONSTRAINT FK2_Users FOREIGN KEY (LOGIN_LOCATION)
    REFERENCES LOCATION (LOCATION_ID) DEFERRABLE INITIALLY IMMEDIATE
);

CREATE INDEX XIE1_USERS ON USERS (USER_NAME);

-- A new user row without a change time gets the time of its insert. The user dialog switches the
-- trigger off around its own writes, which set the time themselves.
CREATE TRIGGER DBADMIN.TBIUR_USERS AFTER INSERT ON USERS FOR EACH ROW
WHEN (NEW.TIMESTAMP IS NULL)
BEGIN
  UPDATE USERS SET TIMESTAMP = oracle_sysdate() WHERE USER_ID = NEW.USER_ID;
END;
/

CREATE TABLE USER_GROUPS (
  USER_ID                      NUMBER(10)     NOT NULL,
  GROUP_ID                     NUMBER(10)     NOT NULL,
  CONSTRAINT XPK_USER_GROUPS PRIMARY KEY (USER_ID, GROUP_ID),
  CONSTRAINT FK1_USER_GROUPS FOREIGN KEY (USER_ID)
    REFERENCES USERS (USER_ID),
  CONSTRAINT FK2_USER_GROUPS FOREIGN KEY (GROUP_ID)
    REFERENCES GROUPS (GROUP_ID) ON DELETE CASCADE
);

-- The locations at which a user may not log in.
CREATE TABLE USER_DENY_LOGIN_LOCATION (
  USER_ID                      NUMBER(10)     NOT NULL,
  LOCATION_ID                  NUMBER(10)     NOT NULL,
  CONSTRAINT XPK_USER_DENY_LOGIN_LOCATION PRIMARY KEY (USER_ID, LOCATION_ID),
  CONSTRAINT FK1_USER_DENY_LOGIN_LOCATION FOREIGN KEY (USER_ID)
    REFERENCES USERS (USER_ID),
  CONSTRAINT FK2User_Deny_Login_Location FOREIGN KEY (LOCATION_ID)
    REFERENCES LOCATION (LOCATION_ID) ON DELETE CASCADE
    DEFERRABLE INITIALLY IMMEDIATE
);

-- The workstations a user may log in from: host names, and address ranges as unsigned 32-bit
-- numbers in host order (a*16777216 + b*65536 + c*256 + d).
CREATE TABLE USER_HOSTNAME (
  USER_ID                      NUMBER(10)     NOT NULL,
  HOSTNAME                     VARCHAR2(255)  NOT NULL,
  CONSTRAINT FK1_USER_HOSTNAME FOREIGN KEY (USER_ID)
    REFERENCES USERS (USER_ID)
);

CREATE TABLE USER_IP (
  USER_ID                      NUMBER(10)     NOT NULL,
  START_IP                     NUMBER(10)     NOT NULL,
  END_IP                       NUMBER(10)     NOT NULL,
  CONSTRAINT FK1_USER_IP FOREIGN KEY (USER_ID)
    REFERENCES USERS (USER_ID)
);

CREATE INDEX XIE1_USER_HOSTNAME ON USER_HOSTNAME (USER_ID);
CREATE INDEX XIE1_USER_IP ON USER_IP (USER_ID);

-- The ISSN centres whose records a user of the ISSN edition works on.
CREATE TABLE USER_ISSN_CENTER (
  USER_ID                      NUMBER(10)     NOT NULL,
  ISSN_CENTER_ID               NUMBER(10)     NOT NULL,
  CONSTRAINT XPK_USER_ISSN_CENTER PRIMARY KEY (USER_ID, ISSN_CENTER_ID),
  CONSTRAINT FK1_USER_ISSN_CENTER FOREIGN KEY (USER_ID)
    REFERENCES USERS (USER_ID),
  CONSTRAINT FK2_USER_ISSN_CENTER FOREIGN KEY (ISSN_CENTER_ID)
    REFERENCES ISSN_CENTER_CODES (ISSN_CENTER_ID) ON DELETE CASCADE
);

-- A user's previous password hashes: index 0 is the current password, 1 the one before, ...
CREATE TABLE USER_PASSWORD_HISTORY (
  USER_ID                      NUMBER(10)     NOT NULL,
  OLD_PASSWORD                 VARCHAR2(64),
  PASSWORD_INDEX               NUMBER(10)     NOT NULL,
  CONSTRAINT XPK_USER_PASSWORD_HISTORY PRIMARY KEY (USER_ID, PASSWORD_INDEX),
  CONSTRAINT FK1_USER_PASSWORD_HISTORY FOREIGN KEY (USER_ID)
    REFERENCES USERS (USER_ID)
);

-- The catalogue of visual permissions, one row per component of the staff
-- client, identified by (FORM_NAME, COMPONENT_NAME).  A root entry is its own
-- PARENT.  SUBSYSTEM: 0 General, 1 Acquisitions, 2 Cataloging, 3 Circulation,
-- 4 OPAC, 5 Serials, 6 System Client, 7 Reports.
CREATE TABLE VISUAL_PERMISSION (
  PERMISSION_ID                NUMBER(10)     NOT NULL,
  TREE_LEVEL                   NUMBER(10),
  SUBSYSTEM                    NUMBER(2),
  PARENT                       NUMBER(10),
  DESCRIPTION                  VARCHAR2(80),
  FORM_NAME                    VARCHAR2(80),
  COMPONENT_NAME               VARCHAR2(80),
  -- 1 = the permission carries a value
  CONFIGURABLE                 NUMBER(1)      DEFAULT 0,
  CONSTRAINT XPK_VISUAL_PERMISSION PRIMARY KEY (PERMISSION_ID)
);

CREATE INDEX XIE1_VISUAL_PERMISSION ON VISUAL_PERMISSION (FORM_NAME, COMPONENT_NAME);

-- Work table of the permission import: the entries of the permission file
-- being imported, numbered from 1 in the order they are written.
CREATE TABLE TEMP_PERMISSIONS (
  TEMP_ID                      NUMBER(10)     NOT NULL,
  DESCRIPTION                  VARCHAR2(80),
  FORM_NAME                    VARCHAR2(80),
  COMPONENT_NAME               VARCHAR2(80),
  PARENT_NAME                  VARCHAR2(80),
  SUBSYSTEM                    NUMBER(2),
  TREE_LEVEL                   NUMBER(10),
  CONFIGURABLE                 NUMBER(2),
  CONSTRAINT XPK_TEMP_PERMISSIONS PRIMARY KEY (TEMP_ID)
);

-- VALUE: 0 denied, 1 granted, 2 inherited from the user's groups.
CREATE TABLE USER_VISUAL_PERMISSION (
  USER_ID                      NUMBER(10)     NOT NULL,
  PERMISSION_ID                NUMBER(10)     NOT NULL,
  VALUE                        NUMBER(1),
  CONSTRAINT XPK_USER_VISUAL_PERMISSION PRIMARY KEY (USER_ID, PERMISSION_ID),
  CONSTRAINT FK1_USER_VISUAL_PERMISSION FOREIGN KEY (USER_ID)
    REFERENCES USERS (USER_ID),
  CONSTRAINT FK2_USER_VISUAL_PERMISSION FOREIGN KEY (PERMISSION_ID)
    REFERENCES VISUAL_PERMISSION (PERMISSION_ID) ON DELETE CASCADE
);

-- VALUE: 0 denied, 1 granted.
CREATE TABLE GROUP_VISUAL_PERMISSION (
  GROUP_ID                     NUMBER(10)     NOT NULL,
  PERMISSION_ID                NUMBER(10)     NOT NULL,
  VALUE                        NUMBER(1),
  CONSTRAINT XPK_GROUP_VISUAL_PERMISSION PRIMARY KEY (GROUP_ID, PERMISSION_ID),
  CONSTRAINT FK1_GROUP_VISUAL_PERMISSION FOREIGN KEY (GROUP_ID)
    REFERENCES GROUPS (GROUP_ID) ON DELETE CASCADE,
  CONSTRAINT FK2_GROUP_VISUAL_PERMISSION FOREIGN KEY (PERMISSION_ID)
    REFERENCES VISUAL_PERMISSION (PERMISSION_ID) ON DELETE CASCADE
);

-- The catalogue of operational permissions, named by dotted fields
-- ("cataloging.override776Protection"); a name with one field is a heading.
CREATE TABLE PERMISSION (
  PERMISSION_ID                VARCHAR2(100)  NOT NULL,
  NAME                         VARCHAR2(255),
  CONSTRAINT XPK_PERMISSION PRIMARY KEY (PERMISSION_ID)
);

-- VALUE: 0 denied, 1 granted.
CREATE TABLE GROUP_PERMISSION (
  GROUP_ID                     NUMBER(10)     NOT NULL,
  PERMISSION_ID                VARCHAR2(100)  NOT NULL,
  VALUE                        NUMBER(1),
  CONSTRAINT XPK_GROUP_PERMISSION PRIMARY KEY (GROUP_ID, PERMISSION_ID),
  CONSTRAINT FK1_GROUP_PERMISSION FOREIGN KEY (GROUP_ID)
    REFERENCES GROUPS (GROUP_ID) ON DELETE CASCADE,
  CONSTRAINT FK2_GROUP_PERMISSION FOREIGN KEY (PERMISSION_ID)
    REFERENCES PERMISSION (PERMISSION_ID) ON DELETE CASCADE
);

-- VALUE: 0 denied, 1 granted, 2 inherited from the user's groups.
CREATE TABLE USER_PERMISSION (
  USER_ID                      NUMBER(10)     NOT NULL,
  PERMISSION_ID                VARCHAR2(100)  NOT NULL,
  VALUE                        NUMBER(1),
  CONSTRAINT XPK_USER_PERMISSION PRIMARY KEY (USER_ID, PERMISSION_ID),
  CONSTRAINT FK1_USER_PERMISSION FOREIGN KEY (USER_ID)
    REFERENCES USERS (USER_ID),
  CONSTRAINT FK2_USER_PERMISSION FOREIGN KEY (PERMISSION_ID)
    REFERENCES PERMISSION (PERMISSION_ID) ON DELETE CASCADE
);

-- The searches of the staff client. The cataloging parameters name and
-- switch them; the staff users and groups are allowed them.  Rows with
-- DISABLED = 1 or USE_ATTRIBUTE 8999 are not offered.
CREATE TABLE SEARCHES (
  SEARCH_ID                    NUMBER(10)     NOT NULL,
  TREE_LEVEL                   NUMBER(10),
  PARENT                       NUMBER(10),
  SEARCH_NAME                  VARCHAR2(80),
  USE_ATTRIBUTE                NUMBER(10),
  SEARCH_TYPE                  NUMBER(10),
  SORT_KEY                     NUMBER(10),
  DISABLED                     NUMBER(1)      DEFAULT 0,
  CONSTRAINT XPK_SEARCHES PRIMARY KEY (SEARCH_ID)
);

-- VALUE: 0 denied, 1 granted.
CREATE TABLE GROUP_ALLOWED_SEARCHES (
  GROUP_ID                     NUMBER(10)     NOT NULL,
  SEARCH_ID                    NUMBER(10)     NOT NULL,
  VALUE                        NUMBER(1),
  CONSTRAINT XPK_GROUP_ALLOWED_SEARCHES PRIMARY KEY (GROUP_ID, SEARCH_ID),
  CONSTRAINT FK1_GROUP_ALLOWED_SEARCHES FOREIGN KEY (GROUP_ID)
    REFERENCES GROUPS (GROUP_ID) ON DELETE CASCADE,
  CONSTRAINT FK2_GROUP_ALLOWED_SEARCHES FOREIGN KEY (SEARCH_ID)
    REFERENCES SEARCHES (SEARCH_ID) ON DELETE CASCADE
);

-- VALUE: 0 denied, 1 granted, 2 inherited from the user's groups.
CREATE TABLE USER_ALLOWED_SEARCHES (
  USER_ID                      NUMBER(10)     NOT NULL,
  SEARCH_ID                    NUMBER(10)     NOT NULL,
  VALUE                        NUMBER(1),
  CONSTRAINT XPK_USER_ALLOWED_SEARCHES PRIMARY KEY (USER_ID, SEARCH_ID),
  CONSTRAINT FK1_USER_ALLOWED_SEARCHES FOREIGN KEY (USER_ID)
    REFERENCES USERS (USER_ID),
  CONSTRAINT FK2_USER_ALLOWED_SEARCHES FOREIGN KEY (SEARCH_ID)
    REFERENCES SEARCHES (SEARCH_ID) ON DELETE CASCADE
);

-- The named states of catalogue records; SYSTEM_STATE 1 marks the system's own.
CREATE TABLE RECORD_STATE (
  STATE_ID                     NUMBER(10)     NOT NULL,
  NAME                         VARCHAR2(80),
  SYSTEM_STATE                 NUMBER(1)      DEFAULT 0,
  TIMESTAMP                    DATE,
  MODIFIED_BY                  NUMBER(10),
  CONSTRAINT XPK_RECORD_STATE PRIMARY KEY (STATE_ID)
);

-- VALUE: 0 None, 1 View, 2 Edit.
CREATE TABLE STATE_GROUP_PERMISSION (
  GROUP_ID                     NUMBER(10)     NOT NULL,
  STATE_ID                     NUMBER(10)     NOT NULL,
  VALUE                        NUMBER(1),
  CONSTRAINT XPK_STATE_GROUP_PERMISSION PRIMARY KEY (GROUP_ID, STATE_ID),
  CONSTRAINT FK1_STATE_GROUP_PERMISSION FOREIGN KEY (GROUP_ID)
    REFERENCES GROUPS (GROUP_ID) ON DELETE CASCADE,
  CONSTRAINT FK2_STATE_GROUP_PERMISSION FOREIGN KEY (STATE_ID)
    REFERENCES RECORD_STATE (STATE_ID) ON DELETE CASCADE
);

-- VALUE: 0 None, 1 View, 2 Edit; NULL = inherited from the user's groups.
CREATE TABLE STATE_USER_PERMISSION (
  USER_ID                      NUMBER(10)     NOT NULL,
  STATE_ID                     NUMBER(10)     NOT NULL,
  VALUE                        NUMBER(1),
  CONSTRAINT XPK_STATE_USER_PERMISSION PRIMARY KEY (USER_ID, STATE_ID),
  CONSTRAINT FK1_STATE_USER_PERMISSION FOREIGN KEY (USER_ID)
    REFERENCES USERS (USER_ID),
  CONSTRAINT FK2_STATE_USER_PERMISSION FOREIGN KEY (STATE_ID)
    REFERENCES RECORD_STATE (STATE_ID) ON DELETE CASCADE
);

-- Cataloging tag permissions: TAG is three characters, the second and third
-- a digit or "x" ("1xx").  RECORD_TYPE: 0 Authority, 1 Bibliographic,
-- 2 Holdings, 3 Patron.  PERMISSION_VALUE = 4*add + 2*edit + delete - 1 of
-- the three prohibitions (0 to 6).
CREATE TABLE TAG_PERMISSIONS_GROUP (
  GROUP_ID                     NUMBER(10)     NOT NULL,
  TAG                          VARCHAR2(3)    NOT NULL,
  RECORD_TYPE                  NUMBER(1)      NOT NULL,
  PERMISSION_VALUE             NUMBER(1)      NOT NULL,
  TIMESTAMP                    DATE,
  MODIFIED_BY                  NUMBER(10),
  CONSTRAINT XPK_TAG_PERMISSIONS_GROUP PRIMARY KEY (GROUP_ID, TAG, RECORD_TYPE),
  CONSTRAINT FK1_TAG_PERMISSIONS_GROUP FOREIGN KEY (GROUP_ID)
    REFERENCES GROUPS (GROUP_ID) ON DELETE CASCADE
);

-- As the group rows; PERMISSION_VALUE 7 takes the value of the row of the
-- user's group for the same tag and record type.
CREATE TABLE TAG_PERMISSIONS_USER (
  USER_ID                      NUMBER(10)     NOT NULL,
  TAG                          VARCHAR2(3)    NOT NULL,
  RECORD_TYPE                  NUMBER(1)      NOT NULL,
  PERMISSION_VALUE             NUMBER(1)      NOT NULL,
  TIMESTAMP                    DATE,
  MODIFIED_BY                  NUMBER(10),
  CONSTRAINT XPK_TAG_PERMISSIONS_USER PRIMARY KEY (USER_ID, TAG, RECORD_TYPE),
  CONSTRAINT FK1_TAG_PERMISSIONS_USER FOREIGN KEY (USER_ID)
    REFERENCES USERS (USER_ID)
);

-- User templates: staff-user settings saved under a name and applied to other users. The nullable
-- numbers mean "not set"; the columns mean what the USERS columns of the same name mean.
-- feeds USER_TEMPLATE.TEMPLATE_ID
CREATE SEQUENCE USER_TEMPLATE_ID_SEQ START WITH 1 INCREMENT BY 1;

CREATE TABLE USER_TEMPLATE (
  TEMPLATE_ID                  NUMBER(10)     NOT NULL,
  TEMPLATE_NAME                VARCHAR2(80)   NOT NULL,
  ISO_COUNTRY_ID               NUMBER(10),
  LOGIN_LOCATION               NUMBER(10),
  PRIMARY_GROUP                NUMBER(10),
  PRIMARY_GROUP_ACCESS         NUMBER(1)      DEFAULT 0,
  INTERACTION_LIMIT            NUMBER(10),
  PORTAL_DOWNLOAD_LIMIT        NUMBER(10),
  Z3950_DOWNLOAD_LIMIT         NUMBER(10),
  USER_TYPE                    NUMBER(1)      DEFAULT 0,
  AUTHORIZED_MODULES           NUMBER(2),
  MAX_SESSIONS                 NUMBER(10),
  CONSTRAINT XPK_USER_TEMPLATE PRIMARY KEY (TEMPLATE_ID)
);

-- Despite its name: the locations a template allows (those ticked when it was saved).
CREATE TABLE USER_DENY_LOGIN_TEMPLATE (
  TEMPLATE_ID                  NUMBER(10)     NOT NULL,
  LOCATION_ID                  NUMBER(10)     NOT NULL,
  CONSTRAINT XPK_USER_DENY_LOGIN_TEMPLATE PRIMARY KEY (TEMPLATE_ID, LOCATION_ID),
  CONSTRAINT FK1_USER_DENY_LOGIN_TEMPLATE FOREIGN KEY (TEMPLATE_ID)
    REFERENCES USER_TEMPLATE (TEMPLATE_ID),
  CONSTRAINT FK2_USER_DENY_LOGIN_TEMPLATE FOREIGN KEY (LOCATION_ID)
    REFERENCES LOCATION (LOCATION_ID) ON DELETE CASCADE
    DEFERRABLE INITIALLY IMMEDIATE
);

CREATE TABLE USER_GROUP_TEMPLATE (
  TEMPLATE_ID                  NUMBER(10)     NOT NULL,
  GROUP_ID                     NUMBER(10)     NOT NULL,
  CONSTRAINT XPK_USER_GROUP_TEMPLATE PRIMARY KEY (TEMPLATE_ID, GROUP_ID),
  CONSTRAINT FK1_USER_GROUP_TEMPLATE FOREIGN KEY (TEMPLATE_ID)
    REFERENCES USER_TEMPLATE (TEMPLATE_ID),
  CONSTRAINT FK2_USER_GROUP_TEMPLATE FOREIGN KEY (GROUP_ID)
    REFERENCES GROUPS (GROUP_ID) ON DELETE CASCADE
);
