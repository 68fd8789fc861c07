-- Client display views of the demo institution; the web catalogue's view (type 30001) is not a
-- client view. Their records are made by the view editor when a view is stored.
INSERT INTO SELVAR_VIEW (VIEW_ID, TYPE, INSTITUTION_ID, NAME, MODIFIED_BY) VALUES (1, 1, 1, 'Full Display', 1);
INSERT INTO SELVAR_VIEW (VIEW_ID, TYPE, INSTITUTION_ID, NAME, MODIFIED_BY) VALUES (2, 2, 1, 'Brief Display', 1);
INSERT INTO SELVAR_VIEW (VIEW_ID, TYPE, INSTITUTION_ID, NAME, MODIFIED_BY) VALUES (3, 30001, 1, 'Web Catalogue Display', 1);
