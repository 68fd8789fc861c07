// The interlibrary loan options of the current institution: the location and item class of its
// interlibrary loans, and its ILL patrons, entered by their primary barcodes. Nothing is written
// before Save, which replaces the institution's rows whole and commits.
#pragma once

#include "core/QuarnellForm.h"
#include "core/RowsRead.h"

#include <QString>
#include <memory>
#include <vector>

class QListWidget;
class QLineEdit;
class TButton;
class TDruxComboBox;
class TMessageString;
class TOracleSession;

// A listed ILL patron: the primary barcode shown and the patron it was found for. The patron is
// kept with the barcode so that the save links that very patron, not whatever patron another
// institution has under the same barcode.
struct TPatronBarcode {
  QString Barcode;
  int PatronId = 0;
};

class TILLOptionsManager {
public:
  // Loads the institution's options at once.
  TILLOptionsManager(TOracleSession *session, int institutionId);

  // 0 when the institution has no row.
  int GetLocationId() const { return FLocationId; }
  int GetItemClassId() const { return FItemClassId; }
  void SetLocationId(int id) { FLocationId = id; }
  void SetItemClassId(int id) { FItemClassId = id; }
  // One barcode per patron, the ones that are neither disabled nor of another institution. An ILL
  // patron without such a barcode is not listed, and the save keeps him.
  const std::vector<TPatronBarcode> &GetPatronBarcodes() const { return FBarcodes; }
  void SetPatronBarcodes(std::vector<TPatronBarcode> barcodes) { FBarcodes = std::move(barcodes); }
  // The patron of a primary barcode of the institution that is not disabled; -1 when there is none.
  int FindPatronId(const QString &barcode) const;
  // Replaces the institution's rows and commits; a failure is undone and told, and answers false.
  // With `read` (the rows as a dialog read them, named by ReadRows) the rows stored then are
  // compared with those read first: another workstation's change writes nothing, is told, and
  // sets `changedElsewhere`.
  bool Save(TRowsRead *read = nullptr, bool *changedElsewhere = nullptr);
  // Names the institution's rows the save writes back in `read` and reads them, before a manager
  // loads them.
  static void ReadRows(TOracleSession *session, TRowsRead &read, int institutionId);

private:
  TOracleSession *FSession;
  int FInstitutionId;
  int FLocationId = 0;
  int FItemClassId = 0;
  std::vector<TPatronBarcode> FBarcodes;
  // The institution's ILL patrons that no barcode lists, written back as they were loaded.
  std::vector<int> FUnlisted;
};

class TILLOptionsForm : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TILLOptionsForm(QWidget *owner = nullptr);

  void SyncWithDb() override;

  TDruxComboBox *const ItemClassComboBox;
  TDruxComboBox *const LocationComboBox;
  QListWidget *const PatronBarcodeListBox;
  QLineEdit *const PatronBarcodeEdit;
  TButton *const AddButton;
  TButton *const RemoveButton;
  TButton *const SaveButton;
  TButton *const CancelButton;
  TMessageString *const PatronBarcodeNotFound;

private:
  void AddButtonClick();
  void RemoveButtonClick();
  void SaveButtonClick();
  // Save needs an item class and a location to write.
  void updateSave();

  std::unique_ptr<TILLOptionsManager> FManager;
  // The patron of each line of the list box, in line order.
  std::vector<TPatronBarcode> FListed; // The institution's rows as read: the save writes them back.
  TRowsRead *const FRowsRead = new TRowsRead(this);
};
