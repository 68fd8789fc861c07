// The patron code lists: reading program nominators and patron districts, each a code and a
// description. A typed code is trimmed and upper-cased, checked against its format and refused
// when the database already holds it; a blank description is refused. A refusal is told and the
// same cell is edited again with the old value kept. Remove deletes at once but uncommitted; a
// failed remove is told after a beep and undone alone, the removes before it kept. Save writes
// every row (update, else insert), commits and closes; a failed save is told and the dialog stays
// open. Closing undoes what was not saved.
#pragma once

#include "core/CodeListDialog.h"

class TGeneralDataModule;
class TMessageString;

class TPatronNominatorValidator {
public:
  // 3 to 7 characters: 1 to 3 letters A-Z, then up to 2 digits, then up to 2 letters.
  static bool IsValid(const QString &code);
};

class TPatronCodeListForm : public TCodeListDialog {
  Q_OBJECT

public:
  // Loads the rows; the status bar stays empty.
  void SyncWithDb() override;

  TMessageString *const InvalidCode;
  TMessageString *const DuplicateCode;
  TMessageString *const InvalidDescription;

protected:
  // The table's statements, exactly as issued, and what a new row holds.
  struct TTable {
    QString Select;
    QString NewRow;    // the next id, as the field NewIdField
    QString Save;      // binds Id, Code and Description
    QString Delete;    // binds Id
    QString CodeCount; // binds Code; answers Count
    QString IdField;
    QString CodeField;
    QString NewIdField;
    QString NewCode;
    QString NewDescription;
    int CodeWidth;
    int DescriptionWidth;
  };

  TPatronCodeListForm(QWidget *owner, const TTable &table, const char *invalidCode,
                      const char *invalidDescription, TMessageString *TGeneralDataModule::*inUse);

  std::function<bool(const QString &code)> CodeIsValid;
  // Whether Save refuses two rows with the same code (compared exactly).
  bool RefusesDuplicates = false;

  void PrepareNewRow(TRow &row) override;
  void StoreCell(TRow &row, int column, const QString &text) override;
  bool Validate() override;

private:
  bool isCodeFree(const QString &code);
  void refuse(TMessageString *message, const TRow &row, int column);

  TTable FTable;
};

class TRPNominatorForm : public TPatronCodeListForm {
  Q_OBJECT

public:
  explicit TRPNominatorForm(QWidget *owner = nullptr);
};

class TPatronDistrictForm : public TPatronCodeListForm {
  Q_OBJECT

public:
  explicit TPatronDistrictForm(QWidget *owner = nullptr);
};
