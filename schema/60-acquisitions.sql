-- Acquisitions settings.

-- feeds PO_ENRICHED_TYPE.PO_ENRICHED_TYPE_ID
CREATE SEQUENCE PO_ENRICHED_TYPE_ID_SEQ START WITH 1 INCREMENT BY 1;

-- The types of the enriched data fields of purchase orders; global, not per institution.
-- Nothing makes descriptions unique.
CREATE TABLE PO_ENRICHED_TYPE (
  PO_ENRICHED_TYPE_ID          NUMBER(10)     NOT NULL,
  DESCRIPTION                  VARCHAR2(100),
  -- three-letter EDI code, NULL = none
  EDI_CODE                     VARCHAR2(3),
  TIMESTAMP                    DATE,
  MODIFIED_BY                  NUMBER(10),
  CONSTRAINT XPK_PO_ENRICHED_TYPE PRIMARY KEY (PO_ENRICHED_TYPE_ID)
);
