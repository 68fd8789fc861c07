// The view editor's dialogs for the additional formats ("Edit Formats") and languages ("Edit
// Languages") of a display view. Both work on the view itself: list entry e is the view's format
// or language entry e, and adding or deleting one adds or removes the view rows that belong to it.
// The view editor hands the view over, shows the dialog modally and reads Modified afterwards.
#pragma once

#include "platform/ui/Forms.h"

#include <QByteArray>
#include <QList>

class QLabel;
class QLineEdit;
class QListWidget;
class QVBoxLayout;
class TMARCView;
class TPopupMenu;

// A list of the view's entries with a name edit and New and Delete buttons.
class TViewEntryListEditor : public TForm {
  Q_OBJECT

public:
  // The view is not owned; the list shows its entries' names.
  void SetView(TMARCView *view);
  void DisableDeleteWarnings() { FDeleteWarnings = false; }
  // Whether anything was changed.
  bool Modified() const { return FModified; }

protected:
  // The spellings of one kind of entry: "Format" names FormatListBox, NewFormatButton, ...
  struct TKind {
    QString Entry;
    QString Caption;
    const char *NameLabel;
    int ListHelp, NameHelp, NewHelp, DeleteHelp;
    QString DeleteHint;
    QString DeleteQuestion;
    QString NamesNotUnique;
  };

  TViewEntryListEditor(QWidget *owner, const TKind &kind);

  virtual QList<QByteArray> EntryNames() const = 0;
  virtual void SetEntryName(int entry, const QByteArray &name) = 0;
  virtual void AddEntry() = 0;
  virtual void DeleteEntry(int entry) = 0;
  // The controls of the selected entry beyond its name.
  virtual void ShowDetails(int entry) { (void)entry; }
  virtual void ClearDetails() {}
  // A check of the closing dialog made before the names are compared; false keeps it open.
  virtual bool DetailsValid() { return true; }
  // A check made after the names were found unique; false keeps the dialog open.
  virtual bool EntriesComplete() { return true; }

  void FormClose(TCloseAction &action) override;

  // Refuses closing: a beep, the list focused and the error told.
  void RefuseClose(const QString &message);
  void NewEntry();
  int Selected() const;
  void SetModified() { FModified = true; }
  TMARCView &View() const { return *FView; }
  QLineEdit *NameEdit() const { return FNameEdit; }
  // Adds an edit with its label below the name edit.
  QLineEdit *AddEdit(const char *labelName, const QString &caption, const char *editName, int helpContext);

private:
  void ShowSelected();
  void ClearSelection();
  void NameEdited(const QString &text);
  void DeleteSelected();

  TMARCView *FView = nullptr;
  bool FModified = false;
  bool FDeleteWarnings = true;
  TKind FKind;
  QListWidget *FListBox;
  QLineEdit *FNameEdit;
  TButton *FNewButton;
  TButton *FDeleteButton;
  TPopupMenu *FPopup;
  QVBoxLayout *FEdits;
};

// "Edit Formats": the formats' names, types and bibliographic levels (tag 025).
class TFormatListEditor : public TViewEntryListEditor {
  Q_OBJECT

public:
  explicit TFormatListEditor(QWidget *owner = nullptr);

  // Empty, or letters separated by commas ("a,m").
  static bool IsValidLetterSet(const QString &text);
  // Check the types or bibliographic-levels edit: an invalid text is told and keeps the user in
  // the edit.
  bool IsValidTypes();
  bool IsValidBibLevels();

protected:
  QList<QByteArray> EntryNames() const override;
  void SetEntryName(int entry, const QByteArray &name) override;
  void AddEntry() override;
  void DeleteEntry(int entry) override;
  void ShowDetails(int entry) override;
  void ClearDetails() override;
  bool DetailsValid() override;
  bool EntriesComplete() override;

private:
  bool CheckLetterSet(QLineEdit *edit, const QString &message);
  void LetterSetEdited(QLineEdit *edit);

  QLineEdit *FTypesEdit;
  QLineEdit *FBibLevelsEdit;
  bool FChecking = false;
};

// "Edit Languages": the names of the languages (tag 050).
class TLanguageListEditor : public TViewEntryListEditor {
  Q_OBJECT

public:
  explicit TLanguageListEditor(QWidget *owner = nullptr);

protected:
  QList<QByteArray> EntryNames() const override;
  void SetEntryName(int entry, const QByteArray &name) override;
  void AddEntry() override;
  void DeleteEntry(int entry) override;
};
