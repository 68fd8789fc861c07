-- The demo library's Add Invoice window lists only received purchase order line items.
INSERT INTO SYSTEM_TOGGLE (TOGGLE_ID, PARAMETER_ID, INSTITUTION_ID, TOGGLE_VALUE, MODIFIED_BY, TIMESTAMP) VALUES (960064, 10064, 1, 1, 1, julianday('2026-01-15 10:30:00'));
