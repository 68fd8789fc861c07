-- The staff administrator's e-mail address and country, shown in the user list and searched by it.
UPDATE USERS SET EMAIL = 'admin@example.org', ISO_COUNTRY_ID = 4 WHERE USER_ID = 1;
