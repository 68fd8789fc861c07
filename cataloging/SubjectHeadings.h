// The subject thesauri whose headings are indexed. "Subject Headings to Index" chooses among the
// eleven standard thesauri of single subject heading indexing and switches multiple subject
// headings off; "Multiple Subject Headings" chooses among the thesauri of second indicator 7, 8
// and 9, keeps up to ten thesauri of the library's own and switches multiple subject headings on.
// Each thesaurus has searches of its own, which the save names and offers or hides.
#pragma once

#include <map>
#include <set>

#include "core/QuarnellForm.h"
#include "core/SystemParameters.h"

#include <QString>
#include <vector>

class QGroupBox;
class TListPane;
class TStatusBar;
class TVirtualStringTree;

struct TSubjectHeadingRecord {
  int ThesaurusId = 0;
  QString IndicatorValue;
  QString FixedFieldValue;
  QString Name;
  QString Description;
  QString SearchName;
  int UseAttribute = 0;
  bool Enabled = false;
};
using TThesauriTable = std::vector<TSubjectHeadingRecord>;

// What both dialogs do alike: the standard thesauri from their constant table, their grid with
// the "Index" boxes, and the statements on SUBJECT_THESAURUS and SEARCHES.
class TThesauriForm : public TQuarnellForm {
  Q_OBJECT

public:
  ~TThesauriForm() override;

  TListPane *const StandardThesauri;
  TVirtualStringTree *const StandardThesauriGrid;
  TButton *const SaveBtn;
  TButton *const CancelBtn;
  TButton *const HelpBtn;
  TStatusBar *const StatusBar;

  // Every standard thesaurus of the dialog's table, those not shown included.
  const TThesauriTable &Standard() const { return FStandard; }
  // Whether multiple subject headings were on when the dialog loaded.
  bool MultipleHeadings() const { return FMultipleHeadings; }

protected:
  // `firstShown`: the entry shown in the grid's first row.
  TThesauriForm(QWidget *owner, TThesauriTable constants, int firstShown);

  // The constant table, nothing ticked; the labels of "Locally Defined 1" and "2" from their rows.
  void InitStandardThesauri(const QString &descriptionSql);
  // Ticks the entries whose rows the statement reads; never clears one.
  static void MarkIndexedThesauri(TOracleQuery &query, const QString &sql, TThesauriTable &entries);
  // Reads System_Toggle 31 into FMultipleHeadingsRow.
  void LoadMultipleHeadingsFlag();
  // Writes the toggle; one another workstation changed after it was read stops the save before it
  // writes (EChangedElsewhere).
  void SetMultipleHeadingsFlag(int value);
  void DeleteThesaurusRow(int thesaurusId);
  // The update of a stored thesaurus, else its insert; `userBind` names the bind of the user.
  void UpsertThesaurus(const QString &sql, const char *userBind, const TSubjectHeadingRecord &record);
  // Names the thesaurus's searches (a null name stores NULL) and offers or hides them.
  void UpdateSearches(int useAttribute, const QString &searchName, bool disabled);
  // Shows the entries in the grid.
  void ShowStandard();
  // Unticking runs the delete at once (committed by Save, undone by Cancel); a refusal or a failure
  // leaves the box ticked.
  virtual bool CanUntick(int entry) = 0;
  // A box may not be ticked.
  virtual bool Refused(int) const { return false; }
  // Reads the thesauri as stored now, for the save to compare; forgets the deletions.
  void ReadStoredThesauri();
  // Ticks the entries whose row, as read, exists by their ids whatever codes it holds (none, as
  // another program may store it, or codes another workstation changed): their rows exist, so
  // they are indexed, and a save keeps them. Needs the thesauri read.
  void MarkThesauriStoredById(TThesauriTable &entries) const;
  // An entry whose row, as read, exists by its id keeps the codes and the name the row holds: what
  // another program stored there, even codes no entry of the table has, stays.
  void KeepStoredCodes(TThesauriTable &entries) const;
  // A thesaurus the dialog deleted (its delete pending): the save no longer expects it stored.
  void ThesaurusDeleted(int thesaurusId) { FDeletedThesauri.insert(thesaurusId); }
  // Inside the save, before it writes: the thesauri stored now are those read, but for the ones the
  // dialog deleted; else another workstation changed them and the save writes nothing
  // (EChangedElsewhere).
  void CheckStoredThesauri();

  TThesauriTable FStandard;
  bool FMultipleHeadings = false;
  // System_Toggle 31 as read.
  TParameterSet FMultipleHeadingsRow;
  const int FFirstShown;

private:
  std::map<int, QStringList> storedThesauri();
  std::map<int, QStringList> FStoredThesauri; // by id, as read
  std::set<int> FDeletedThesauri;
};

class TSubjectHeadingsDlg : public TThesauriForm {
  Q_OBJECT

public:
  explicit TSubjectHeadingsDlg(QWidget *owner = nullptr);

  // The standard thesauri ticked as indexed, the switch and its audit line; "Any indicator 7" is
  // never ticked while multiple subject headings are on.
  void SyncWithDb() override;

private:
  bool CanUntick(int entry) override;
  bool Refused(int entry) const override;
  // Stores the thesauri and their searches and switches multiple subject headings off; closes
  // only when stored.
  void SaveBtnClick();
};

class TMultipleSubjectHeadingsDlg : public TThesauriForm {
  Q_OBJECT

public:
  explicit TMultipleSubjectHeadingsDlg(QWidget *owner = nullptr);

  // Asks before anything when multiple subject headings are off: No leaves the dialog read only.
  void SyncWithDb() override;

  QGroupBox *const MultipleHeadingsGroupBox;
  TListPane *const LibraryThesauri;
  TVirtualStringTree *const LibraryDefinedThesauriGrid;
  TButton *const AddThesaurusBtn;
  TButton *const DeleteThesaurusBtn;

  // The library's thesauri, numbered: the k-th uses the search 12200 + k, "User Defined k+1".
  TThesauriTable LibraryDefined() const;

private:
  bool CanUntick(int entry) override;
  void LoadLibraryThesauri();
  void ShowLibrary(TThesauriTable records);
  bool DescriptionsFilled() const;
  // Two thesauri alike (the same code, or the same search) are told and the later one focused.
  bool CheckDuplicates();
  void AddThesaurusBtnClick();
  void DeleteThesaurusBtnClick();
  void SaveBtnClick();
};
