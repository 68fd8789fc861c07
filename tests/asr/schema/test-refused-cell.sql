-- Refuses the Location + Patron cell of the Central Library and CHILD, so that an apply run meets a
-- failing cell.
CREATE TRIGGER REFUSE_CHILD_CELL BEFORE INSERT ON ASR_LOCATION_PATRON FOR EACH ROW
WHEN (NEW.LOCATION_ID = 10000 AND NEW.PATRON_TYPE_ID = 'CHILD')
BEGIN
  SELECT RAISE(ABORT, 'refused');
END;
