-- Client display views of the demo library.  MARC_RECORD holds each view as
-- the record text the view editor stores: the string literals below contain
-- the record's own separators (bytes 0x1D, 0x1E and 0x1F) as they stand.
-- The List of Titles view shows three rows with French labels; the holdings
-- view has a MARC 21 and a UNIMARC call number row and two general columns;
-- the items view has three item columns.

INSERT INTO SELVAR_VIEW (VIEW_ID, TYPE, INSTITUTION_ID, NAME, MARC_RECORD, MODIFIED_BY, TIMESTAMP)
  VALUES (1, 20001, 1, 'List of Titles', '00347nzx  2200109   4500050001100000100003700011100006900048100004600117101002300163101001900186101003200205  aFrench  aTitleb245**00cAlle.f%a*f%b*  aAuthorb100**00b110**00cFirst1f%a*jExistslNonem1003rBRp0  aPublicationb260**00cAlld(e)f%b*f%c*  aTitree.f%a*f%b*  aAuteurf%a*p0  aPublicationd(e)f%b*f%c*', 1, 2460690.8958333333);
INSERT INTO SELVAR_VIEW (VIEW_ID, TYPE, INSTITUTION_ID, NAME, MARC_RECORD, MODIFIED_BY, TIMESTAMP)
  VALUES (2, 20002, 1, 'View Record: Holdings Header/Item Details', '00223nzx  2200073   4500100004300000100004600043200003100089200002900120  aCall Numberb090**00cFirst1f%a*f%b*  aCall Numberb690**00cFirst1f%a*f%b*91  aLocationb852**00f%b*i60  aStatusb852**00f%z*i40', 1, 2460690.8958333333);
INSERT INTO SELVAR_VIEW (VIEW_ID, TYPE, INSTITUTION_ID, NAME, MARC_RECORD, MODIFIED_BY, TIMESTAMP)
  VALUES (3, 20009, 1, 'View Record/View Holdings Record: Items Header/Items Display', '00165nzx  2200073   4500100002900000300002000029300002400049300001800073  aTitleb245**00cAllf%a*  aBarcodeb25i30  aCollectionb168i30  aStatusb5i40', 1, 2460690.8958333333);
