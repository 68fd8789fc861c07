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

-- One row per weekday (0 Sunday .. 6 Saturday) and time of a pattern's timetable. The rows carry
-- no key to their pattern: the patterns dialog deletes a pattern without its timetable, whose rows
-- stay behind under the pattern's id.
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

-- A stack request route from a closed stack to a reading room (location ids), at most one per
-- pair; the flags hold 0 or 1.
-- feeds ASR_ROUTE.ROUTE_ID
CREATE SEQUENCE ASR_ROUTE_ID_SEQ START WITH 1 INCREMENT BY 1 NOCACHE;

CREATE TABLE ASR_ROUTE (
  ROUTE_ID                     NUMBER(10)     NOT NULL,
  STACK_ID                     NUMBER(10)     NOT NULL,
  READING_ROOM_ID              NUMBER(10)     NOT NULL,
  IS_ACTIVE                    NUMBER(1),
  IS_FAST_TRACK_SHIP           NUMBER(1),
  MAX_REQUESTS                 NUMBER(10),
  SUSPENDED_MESSAGE_CODE_ID    NUMBER(10),
  SUSPEND_LIMIT_CHECKS         NUMBER(1),
  REQUEST_SLIP_CODE_ID         NUMBER(10),
  DISABLE_ROUTE_AT_LIMIT       NUMBER(1),
  TIMESTAMP                    DATE,
  MODIFIED_BY                  NUMBER(10),
  CONSTRAINT XPK_ASR_ROUTE PRIMARY KEY (ROUTE_ID),
  CONSTRAINT XAK1_ASR_ROUTE UNIQUE (STACK_ID, READING_ROOM_ID),
  -- The request slip code a route prints is in use.
  CONSTRAINT FK1_ASR_ROUTE FOREIGN KEY (REQUEST_SLIP_CODE_ID)
    REFERENCES REQUEST_SLIP_CODE (CODE_ID)
);

-- The way stations of a route in travel order (POSITION 1..n); a location may come twice. They
-- and the route's patron types go with their route.
CREATE TABLE ASR_ROUTE_WAYSTATION (
  ROUTE_ID                     NUMBER(10)     NOT NULL,
  WAYSTATION_ID                NUMBER(10)     NOT NULL,
  POSITION                     NUMBER(10)     NOT NULL,
  CONSTRAINT XPK_ASR_ROUTE_WAYSTATION PRIMARY KEY (ROUTE_ID, POSITION),
  CONSTRAINT FK1_ASR_ROUTE_WAYSTATION FOREIGN KEY (ROUTE_ID)
    REFERENCES ASR_ROUTE (ROUTE_ID) ON DELETE CASCADE
);

-- The patron types allowed on a route.
CREATE TABLE ASR_ROUTE_PATRON_TYPE (
  ROUTE_ID                     NUMBER(10)     NOT NULL,
  PATRON_TYPE_ID               VARCHAR2(100)  NOT NULL,
  CONSTRAINT XPK_ASR_ROUTE_PATRON_TYPE PRIMARY KEY (ROUTE_ID, PATRON_TYPE_ID),
  CONSTRAINT FK1_ASR_ROUTE_PATRON_TYPE FOREIGN KEY (ROUTE_ID)
    REFERENCES ASR_ROUTE (ROUTE_ID) ON DELETE CASCADE
);

-- The messages a route shows while its limit checks are suspended (kept by the library system's
-- other programs; read only here).
CREATE TABLE SUSPENDED_MESSAGE_CODE (
  CODE_ID                      NUMBER(10)     NOT NULL,
  CODE_TEXT                    VARCHAR2(100),
  CONSTRAINT XPK_SUSPENDED_MESSAGE_CODE PRIMARY KEY (CODE_ID)
);

-- The time an item takes from a start location (a closed stack or a way station) to an end
-- location (a reading room or a way station); one leg per pair. TIMING_UNITS 1 minutes, 2 hours,
-- 3 days.
-- feeds ASR_JOURNEY_LEG.JOURNEY_LEG_ID
CREATE SEQUENCE ASR_JOURNEY_LEG_ID_SEQ START WITH 1 INCREMENT BY 1 NOCACHE;

CREATE TABLE ASR_JOURNEY_LEG (
  JOURNEY_LEG_ID               NUMBER(10)     NOT NULL,
  START_LOCATION_ID            NUMBER(10)     NOT NULL,
  END_LOCATION_ID              NUMBER(10)     NOT NULL,
  TIMING                       NUMBER(10),
  TIMING_UNITS                 NUMBER(1),
  TIMESTAMP                    DATE,
  MODIFIED_BY                  NUMBER(10),
  CONSTRAINT XPK_ASR_JOURNEY_LEG PRIMARY KEY (JOURNEY_LEG_ID),
  CONSTRAINT XAK1_ASR_JOURNEY_LEG UNIQUE (START_LOCATION_ID, END_LOCATION_ID)
);

-- The named seats of a reading room (a location id) to which requested items are delivered.
-- feeds READING_ROOM_SEAT.SEAT_ID
CREATE SEQUENCE READING_ROOM_SEAT_SEQ START WITH 1 INCREMENT BY 1 NOCACHE;

CREATE TABLE READING_ROOM_SEAT (
  SEAT_ID                      NUMBER(10)     NOT NULL,
  SEAT_NAME                    VARCHAR2(100),
  LOCATION_ID                  NUMBER(10)     NOT NULL,
  TIMESTAMP                    DATE,
  MODIFIED_BY                  NUMBER(10),
  CONSTRAINT XPK_READING_ROOM_SEAT PRIMARY KEY (SEAT_ID)
);

-- Reasons for cancelling a stack request, one list for every institution; ITEM_STATUS_CODE is a
-- STATUS_CODE of ITEM_STATUS, NULL for none. Ids from GENERIC_SEQ.
CREATE TABLE ASR_CANCEL_REASON (
  CANCEL_REASON_ID             NUMBER(10)     NOT NULL,
  CODE                         VARCHAR2(20),
  DESCRIPTION                  VARCHAR2(100),
  ITEM_STATUS_CODE             NUMBER(4),
  TIMESTAMP                    DATE,
  MODIFIED_BY                  NUMBER(10),
  CONSTRAINT XPK_ASR_CANCEL_REASON PRIMARY KEY (CANCEL_REASON_ID)
);

-- ASR rules per reading room (a location id) and patron type; a cell without a row has the
-- defaults 0 and 0.
CREATE TABLE ASR_LOCATION_PATRON (
  LOCATION_ID                  NUMBER(10)     NOT NULL,
  PATRON_TYPE_ID               VARCHAR2(100)  NOT NULL,
  MAX_STACK_REQUESTS           NUMBER(10),
  SEAT_SELECTION_REQUIRED      NUMBER(1),
  MODIFIED_BY                  NUMBER(10),
  TIMESTAMP                    DATE,
  CONSTRAINT XPK_ASR_LOCATION_PATRON PRIMARY KEY (LOCATION_ID, PATRON_TYPE_ID)
);

-- ASR rules per reading room, patron type and item class; period units 1 minutes, 2 hours,
-- 3 days, 4 years. A cell without a row has 1 hour, 1 hour, 1 renewal and ASR not allowed.
CREATE TABLE ASR_LOCATION_PATRON_ITEM (
  LOCATION_ID                  NUMBER(10)     NOT NULL,
  PATRON_TYPE_ID               VARCHAR2(100)  NOT NULL,
  ITEM_CLASS_ID                NUMBER(10)     NOT NULL,
  CONSULTATION_PERIOD          NUMBER(10),
  CONSULTATION_PERIOD_TYPE     NUMBER(1),
  RENEWAL_PERIOD               NUMBER(10),
  RENEWAL_PERIOD_TYPE          NUMBER(1),
  MAX_NUMBER_RENEWALS          NUMBER(10),
  ALLOW_ASR                    NUMBER(1),
  MODIFIED_BY                  NUMBER(10),
  TIMESTAMP                    DATE,
  CONSTRAINT XPK_ASR_LOCATION_PATRON_ITEM PRIMARY KEY (LOCATION_ID, PATRON_TYPE_ID, ITEM_CLASS_ID)
);
