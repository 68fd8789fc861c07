// Patron language codes: the languages of PATRON_LANGUAGE_CODE are fixed data; here the staff
// decide which are offered in the patron editor (visible) and which one is the default. The flags
// change in memory until Save, which refuses a default that is not visible, writes every row and
// closes. Closing undoes what was not saved.
#pragma once

#include "core/ListPane.h"

class TButton;
class TMessageString;
class TOracleSession;

// The languages as the rows of a list: PATRON_LANGUAGE_CODE_ID, CODE, LANGUAGE_NAME, IS_VISIBLE
// and IS_DEFAULT (each 1 or 0; any stored value but 0 is 1).
class TPatronLanguageCodeManager : public IListSource {
public:
  explicit TPatronLanguageCodeManager(TOracleSession *session) : FSession(session) {}

  // Every language, by name ignoring case.
  std::vector<TListRow> Load() override;
  // Loading keeps nothing for the save: the stored rows are read the same way.
  std::vector<TListRow> Stored() override { return Load(); }
  // Languages are neither added nor removed here.
  std::optional<TListRow> NewRow() override { return std::nullopt; }
  bool DeleteWrites() const override { return false; }
  bool Delete(const TListRow &) override { return false; }
  // Writes both flags of every row; the caller commits.
  void Save(const std::vector<TListRow> &languages, TSaveScope &scope, int &current) override;
  QString Table() const override { return QStringLiteral("PATRON_LANGUAGE_CODE"); }

  // The language with the id becomes the default, every other one stops being it.
  static void SetDefault(std::vector<TListRow> &languages, int id);
  // Whether a language is both the default and visible.
  static bool HasVisibleDefault(const std::vector<TListRow> &languages);

private:
  TOracleSession *FSession;
};

class TPatronLanguageCodesForm : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TPatronLanguageCodesForm(QWidget *owner = nullptr);

  void SyncWithDb() override;

  TListPane *const Languages;
  TVirtualStringTree *const LanguageCodeTree;
  TButton *const SetDefaultBtn;
  TButton *const SaveBtn;
  TButton *const CancelBtn;
  TMessageString *const CannotSaveLanguageCodes;

private:
  void setDefault();
  void save();
};
