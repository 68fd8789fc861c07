-- Calendars, closed-date categories and library-hours categories of an institution.
-- Their dates, hours and calendar assignments live in tables of their own.

-- feeds CLOSED_DATE_CATEGORY.CATEGORY_ID
CREATE SEQUENCE CLOSED_DATE_CATEGORY_ID_SEQ START WITH 1 INCREMENT BY 1;

CREATE TABLE CLOSED_DATE_CATEGORY (
  CATEGORY_ID                  NUMBER(10)     NOT NULL,
  NAME                         VARCHAR2(100),
  INSTITUTION_ID               NUMBER(10),
  TIMESTAMP                    DATE,
  USER_ID                      NUMBER(10),
  CONSTRAINT XPK_CLOSED_DATE_CATEGORY PRIMARY KEY (CATEGORY_ID),
  CONSTRAINT FK1_CLOSED_DATE_CATEGORY FOREIGN KEY (INSTITUTION_ID)
    REFERENCES INSTITUTION (INSTITUTION_ID)
);

-- The closed days of a category, each with its description; a day may be listed twice. The days
-- go with their category.
CREATE TABLE CLOSED_DATE (
  CATEGORY_ID                  NUMBER(10)     NOT NULL,
  DATE_CLOSED                  DATE           NOT NULL,
  NAME                         VARCHAR2(100),
  CONSTRAINT FK1_CLOSED_DATE FOREIGN KEY (CATEGORY_ID)
    REFERENCES CLOSED_DATE_CATEGORY (CATEGORY_ID) ON DELETE CASCADE
);

CREATE INDEX XIE1_CLOSED_DATE ON CLOSED_DATE (CATEGORY_ID);

-- feeds LIBRARY_HOURS_CATEGORY.CATEGORY_ID
CREATE SEQUENCE LIBRARY_HOURS_CATEGORY_ID_SEQ START WITH 1 INCREMENT BY 1;

CREATE TABLE LIBRARY_HOURS_CATEGORY (
  CATEGORY_ID                  NUMBER(10)     NOT NULL,
  NAME                         VARCHAR2(100),
  INSTITUTION_ID               NUMBER(10),
  -- the Sunday on which the first week of a two-week cycle starts;
  -- NULL when the category has one week only
  START_WEEK_DAY               DATE,
  TIMESTAMP                    DATE,
  USER_ID                      NUMBER(10),
  CONSTRAINT XPK_LIBRARY_HOURS_CATEGORY PRIMARY KEY (CATEGORY_ID),
  CONSTRAINT FK1_LIBRARY_HOURS_CATEGORY FOREIGN KEY (INSTITUTION_ID)
    REFERENCES INSTITUTION (INSTITUTION_ID)
);

-- One open period of a category per row. Weekday d (0 Sunday .. 6 Saturday) at time t is stored as
-- 1970-01-(d + 4) + t in the first week and 1970-01-(d + 11) + t in the second; a period from
-- Saturday into Sunday closes before it opens. The periods go with their category.
CREATE TABLE LIBRARY_HOURS (
  CATEGORY_ID                  NUMBER(10)     NOT NULL,
  OPEN_TIME                    DATE           NOT NULL,
  CLOSE_TIME                   DATE           NOT NULL,
  CONSTRAINT FK1_LIBRARY_HOURS FOREIGN KEY (CATEGORY_ID)
    REFERENCES LIBRARY_HOURS_CATEGORY (CATEGORY_ID) ON DELETE CASCADE,
  CONSTRAINT XPK_LIBRARY_HOURS PRIMARY KEY (CATEGORY_ID, OPEN_TIME)
);

CREATE INDEX XIE1_LIBRARY_HOURS ON LIBRARY_HOURS (CATEGORY_ID);

-- feeds CALENDAR.CALENDAR_ID
CREATE SEQUENCE CALENDAR_ID_SEQ START WITH 1 INCREMENT BY 1;

CREATE TABLE CALENDAR (
  CALENDAR_ID                  NUMBER(10)     NOT NULL,
  NAME                         VARCHAR2(100),
  INSTITUTION_ID               NUMBER(10),
  TIMESTAMP                    DATE,
  USER_ID                      NUMBER(10),
  CONSTRAINT XPK_CALENDAR PRIMARY KEY (CALENDAR_ID),
  CONSTRAINT FK1_CALENDAR FOREIGN KEY (INSTITUTION_ID)
    REFERENCES INSTITUTION (INSTITUTION_ID)
);

-- The library-hours categories of a calendar, each over a range of whole days (both included).
-- The rows are rewritten as a whole and go with their calendar; a category a calendar uses cannot
-- be deleted.
CREATE TABLE CALENDAR_LIBRARY_HOURS (
  CALENDAR_ID                  NUMBER(10)     NOT NULL,
  CATEGORY_ID                  NUMBER(10)     NOT NULL,
  START_DATE                   DATE,
  END_DATE                     DATE,
  CONSTRAINT FK1_CALENDAR_LIBRARY_HOURS FOREIGN KEY (CALENDAR_ID)
    REFERENCES CALENDAR (CALENDAR_ID) ON DELETE CASCADE,
  CONSTRAINT FK2_CALENDAR_LIBRARY_HOURS FOREIGN KEY (CATEGORY_ID)
    REFERENCES LIBRARY_HOURS_CATEGORY (CATEGORY_ID)
);

CREATE INDEX XIE1_CALENDAR_LIBRARY_HOURS ON CALENDAR_LIBRARY_HOURS (CALENDAR_ID);

-- The closed-date categories of a calendar; rewritten as a whole, they go with their calendar.
CREATE TABLE CALENDAR_CLOSED_DATE (
  CALENDAR_ID                  NUMBER(10)     NOT NULL,
  CATEGORY_ID                  NUMBER(10)     NOT NULL,
  CONSTRAINT FK1_CALENDAR_CLOSED_DATE FOREIGN KEY (CALENDAR_ID)
    REFERENCES CALENDAR (CALENDAR_ID) ON DELETE CASCADE,
  CONSTRAINT FK2_CALENDAR_CLOSED_DATE FOREIGN KEY (CATEGORY_ID)
    REFERENCES CLOSED_DATE_CATEGORY (CATEGORY_ID)
);

CREATE INDEX XIE1_CALENDAR_CLOSED_DATE ON CALENDAR_CLOSED_DATE (CALENDAR_ID);

-- feeds JOB_SCHEDULE.JOB_ID
CREATE SEQUENCE JOB_ID_SEQ START WITH 1 INCREMENT BY 1;

-- One row per job the server's job scheduler starts: the command and its arguments, the next start,
-- the repeat interval (INTERVAL_UNITS 0 minutes, 1 hours, 2 days, 3 weeks), the daily window (only
-- the time of day counts), the week days (1 = may run) and whom to tell after repeated failures.
-- LAST_RUN and UNSUCCESSFUL_ATTEMPTS belong to the server once the row exists.
CREATE TABLE JOB_SCHEDULE (
  JOB_ID                       NUMBER(10)     NOT NULL,
  COMMAND                      VARCHAR2(255)  NOT NULL,
  COMMAND_ARGUMENTS            VARCHAR2(1000),
  NEXT_RUN                     DATE,
  LAST_RUN                     DATE,
  INTERVAL                     NUMBER(10),
  INTERVAL_UNITS               NUMBER(1),
  INCLUSION_START_TIME         DATE,
  INCLUSION_STOP_TIME          DATE,
  MONDAY                       NUMBER(1),
  TUESDAY                      NUMBER(1),
  WEDNESDAY                    NUMBER(1),
  THURSDAY                     NUMBER(1),
  FRIDAY                       NUMBER(1),
  SATURDAY                     NUMBER(1),
  SUNDAY                       NUMBER(1),
  UNSUCCESSFUL_ATTEMPTS        NUMBER(10),
  TRIES_BEFORE_NOTIFY          NUMBER(10),
  EMAIL_ADDRESS                VARCHAR2(255),
  CONSTRAINT XPK_JOB_SCHEDULE PRIMARY KEY (JOB_ID)
);

CREATE INDEX XIE1_JOB_SCHEDULE ON JOB_SCHEDULE (COMMAND);

-- Library-defined due dates: named categories of a location, each a list of date ranges with the
-- due date and time that loans made within a range get.
-- feeds LIBRARY_DATE_CATEGORY.CATEGORY_ID
CREATE SEQUENCE LIBRARY_DATE_CATEGORY_ID_SEQ START WITH 1 INCREMENT BY 1;

CREATE TABLE LIBRARY_DATE_CATEGORY (
  CATEGORY_ID                  NUMBER(10)     NOT NULL,
  LOCATION_ID                  NUMBER(10),
  NAME                         VARCHAR2(100),
  CONSTRAINT XPK_LIBRARY_DATE_CATEGORY PRIMARY KEY (CATEGORY_ID),
  CONSTRAINT FK1_LIBRARY_DATE_CATEGORY FOREIGN KEY (LOCATION_ID)
    REFERENCES LOCATION (LOCATION_ID)
);

CREATE INDEX XIE1_LIBRARY_DATE_CATEGORY ON LIBRARY_DATE_CATEGORY (LOCATION_ID);

-- One range of a category per row: loans made from BEGIN_DATE to END_DATE (whole days, both
-- included) are due at DUE_DATE (day and time of day in one value). A category that still has
-- ranges cannot be deleted.
CREATE TABLE LIBRARY_DEFINED_DATE (
  CATEGORY_ID                  NUMBER(10)     NOT NULL,
  BEGIN_DATE                   DATE           NOT NULL,
  END_DATE                     DATE           NOT NULL,
  DUE_DATE                     DATE           NOT NULL,
  TIMESTAMP                    DATE,
  USER_ID                      NUMBER(10),
  CONSTRAINT FK1_LIBRARY_DEFINED_DATE FOREIGN KEY (CATEGORY_ID)
    REFERENCES LIBRARY_DATE_CATEGORY (CATEGORY_ID)
);

CREATE INDEX XIE1_LIBRARY_DEFINED_DATE ON LIBRARY_DEFINED_DATE (CATEGORY_ID);
