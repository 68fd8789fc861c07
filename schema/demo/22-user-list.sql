-- Two more staff members for the user list and its search: a reference librarian who logs in from
-- the reading room's computers, and a trainee test account whose validity has run out.
INSERT INTO USERS (USER_ID, USER_NAME, DESCRIPTION, PRIMARY_GROUP, PRIM_GRP_ACCESS, LOGIN_LOCATION, PREFIX, FIRST_NAME,
                   LAST_NAME, EMAIL, ISO_COUNTRY_ID, VALID_FROM, VALID_TO, USER_TYPE, AUTHORIZED_MODULES,
                   LAST_LOGIN_TIME, ACTIVE)
  VALUES (20, 'jbrown', 'Reference desk', 1, 0, 10001, 'Ms.', 'Jane', 'Brown', 'jbrown@example.org', 4,
          julianday('2026-01-05'), julianday('2030-12-31'), 0, 4, julianday('2026-11-30 16:45:10'), 1);
INSERT INTO USER_GROUPS (USER_ID, GROUP_ID) VALUES (20, 1);
INSERT INTO USER_HOSTNAME (USER_ID, HOSTNAME) VALUES (20, 'ref-pc.example.org');

INSERT INTO USERS (USER_ID, USER_NAME, DESCRIPTION, PRIMARY_GROUP, PRIM_GRP_ACCESS, LOGIN_LOCATION, FIRST_NAME,
                   LAST_NAME, VALID_FROM, VALID_TO, USER_TYPE, AUTHORIZED_MODULES, ACTIVE)
  VALUES (21, 'trainee', 'Training account', 1, 0, 20000, 'Test', 'Trainee', julianday('2025-01-06'),
          julianday('2025-12-31'), 2, 4, 1);
INSERT INTO USER_GROUPS (USER_ID, GROUP_ID) VALUES (21, 1);
INSERT INTO USER_IP (USER_ID, START_IP, END_IP) VALUES (21, 167772161, 167772169);
