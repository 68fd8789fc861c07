-- Automated storage and retrieval: the request slip codes, processing patterns and printers a
-- location chooses from.

CREATE TABLE REQUEST_SLIP_CODE (
  CODE_ID                      NUMBER(10)     NOT NULL,
  CODE_TEXT                    VARCHAR2(100),
  TIMESTAMP                    DATE,
  MODIFIED_BY                  NUMBER(10),
  CONSTRAINT XPK_REQUEST_SLIP_CODE PRIMARY KEY (CODE_ID)
);

-- feeds ASR_PROCESSING_PATTERN.PATTERN_ID
CREATE SEQUENCE ASR_PROCESSING_PATTERN_ID_SEQ START WITH 1 INCREMENT BY 1 NOCACHE;

CREATE TABLE ASR_PROCESSING_PATTERN (
  PATTERN_ID                   NUMBER(10)     NOT NULL,
  PATTERN_NAME                 VARCHAR2(100),
  PROCESS_TIME                 NUMBER(10),
  PROCESS_TIME_UNITS           NUMBER(1),
  FREQUENCY                    NUMBER(10),
  FREQUENCY_UNITS              NUMBER(1),
  FREQUENCY_IS_CONTINUOUS      NUMBER(1),
  START_TIME                   DATE,
  END_TIME                     DATE,
  ACTIVE_MONDAY                NUMBER(1),
  ACTIVE_TUESDAY               NUMBER(1),
  ACTIVE_WEDNESDAY             NUMBER(1),
  ACTIVE_THURSDAY              NUMBER(1),
  ACTIVE_FRIDAY                NUMBER(1),
  ACTIVE_SATURDAY              NUMBER(1),
  ACTIVE_SUNDAY                NUMBER(1),
  TIMESTAMP                    DATE,
  MODIFIED_BY                  NUMBER(10),
  CONSTRAINT XPK_ASR_PROCESSING_PATTERN PRIMARY KEY (PATTERN_ID)
);

-- One row per weekday (0 Sunday .. 6 Saturday) and time of a pattern's timetable.
CREATE TABLE ASR_PROCESSING_SCHEDULE (
  PATTERN_ID                   NUMBER(10)     NOT NULL,
  PROCESSING_DAY               NUMBER(1)      NOT NULL,
  PROCESSING_TIME              DATE           NOT NULL
);

CREATE TABLE ASR_PRINTER (
  PRINTER_ID                   NUMBER(10)     NOT NULL,
  NAME                         VARCHAR2(100)  NOT NULL,
  HOSTNAME                     VARCHAR2(100),
  DESTINATION                  VARCHAR2(100)  NOT NULL,
  CONTINUOUS                   NUMBER(1),
  MODIFIED_BY                  NUMBER(10),
  TIMESTAMP                    DATE,
  CONSTRAINT XPK_ASR_PRINTER PRIMARY KEY (PRINTER_ID),
  CONSTRAINT XAK_ASR_PRINTER_NAME UNIQUE (NAME)
);
