// Stopwords: the bibliographic and the authority stop words the text indexes skip, shown beside
// the stop lists the text-index engine holds now ("Loaded"). The words take effect when the
// indexes are rebuilt by a script outside this tool.
#pragma once

#include "core/QuarnellForm.h"

#include <QString>
#include <memory>
#include <vector>

class QTabWidget;
class QTemporaryFile;
class TListPane;
class TStatusBar;
class TVirtualStringTree;

struct TStopword {
  QString Word;
  QString SortForm;
  bool Loaded = false;

  bool operator==(const TStopword &) const = default;
};
using TWordTable = std::vector<TStopword>;

class TCatStopwordsDlg : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TCatStopwordsDlg(QWidget *owner = nullptr);
  ~TCatStopwordsDlg() override;

  // Both lists, and the character-mapping rules of the database in a file of the dialog's own.
  void SyncWithDb() override;

  QTabWidget *const PageControl;
  TListPane *const BibliographicWords;
  TListPane *const AuthorityWords;
  TVirtualStringTree *const BibliographicGrid;
  TVirtualStringTree *const AuthorityGrid;
  TButton *const AddBtn;
  TButton *const DeleteBtn;
  TButton *const SaveBtn;
  TButton *const CancelBtn;
  TStatusBar *const StatusBar;

  // The words of a list in their order.
  static TWordTable Words(const TListPane &list);
  // The file holding the mapping rules while the dialog is open; empty before they were read.
  QString MapFileName() const;

private:
  // The words of the index type (0 bibliographic, 1 authority), sorted by sort form.
  TWordTable LoadStopwords(int indexType);
  void ShowWords(TListPane &list, const TWordTable &words);
  // The words of the list mapped to their sort keys and sorted by them, in the same grid rows.
  void GridSelectedCell(TListPane &list);
  // The list of the tab shown.
  TListPane &Shown() const;
  // The sort forms by the shell's character mapper; none without one.
  static void MapSortForms(TWordTable &words);
  static void SortBySortForm(TWordTable &words);
  void AddWord();
  void DeleteWord();
  void ReplaceStopwords(const TWordTable &words, int indexType);
  void SaveBtnClick();
  // The mapping rules in a temporary file: the tool's own mapping file stays as it is.
  void WriteMapFile();

  std::unique_ptr<QTemporaryFile> FMapFile;
  // The words of both index types as read: a save finding them changed by another workstation
  // writes nothing (EChangedElsewhere).
  TWordTable FReadWords[2];
};
