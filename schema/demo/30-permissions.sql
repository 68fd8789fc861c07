-- Permissions of the demo library: a few operational permissions granted to
-- the administrators, a tag the administrators may not delete in authority
-- records, which the administrator takes from his group, and new features
-- of an imported permission catalogue kept hidden until granted.

INSERT INTO PERMISSION (PERMISSION_ID, NAME) VALUES ('cataloging', 'Cataloging');
INSERT INTO PERMISSION (PERMISSION_ID, NAME) VALUES ('cataloging.override776Protection', 'Override 776 protection');
INSERT INTO PERMISSION (PERMISSION_ID, NAME) VALUES ('cataloging.deleteRecords', 'Delete records');

INSERT INTO GROUP_PERMISSION (GROUP_ID, PERMISSION_ID, VALUE) VALUES (1, 'cataloging', 0);
INSERT INTO GROUP_PERMISSION (GROUP_ID, PERMISSION_ID, VALUE) VALUES (1, 'cataloging.override776Protection', 1);
INSERT INTO GROUP_PERMISSION (GROUP_ID, PERMISSION_ID, VALUE) VALUES (1, 'cataloging.deleteRecords', 1);

INSERT INTO TAG_PERMISSIONS_GROUP (GROUP_ID, TAG, RECORD_TYPE, PERMISSION_VALUE, MODIFIED_BY) VALUES (1, '1xx', 0, 0, 1);
INSERT INTO TAG_PERMISSIONS_USER (USER_ID, TAG, RECORD_TYPE, PERMISSION_VALUE, MODIFIED_BY) VALUES (1, '1xx', 0, 7, 1);

INSERT INTO SYSTEM_TOGGLE (TOGGLE_ID, PARAMETER_ID, INSTITUTION_ID, TOGGLE_VALUE, MODIFIED_BY) VALUES (900131, 131, NULL, 1, 1);
