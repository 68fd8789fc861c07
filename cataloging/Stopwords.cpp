#include "cataloging/Stopwords.h"

#include "cataloging/ListLayout.h"
#include "core/DialogTexts.h"
#include "core/ListPane.h"
#include "core/MainWindowServices.h"
#include "core/QueryHelpers.h"
#include "core/SaveScope.h"
#include "foundation/CharMapper.h"
#include "foundation/GeneralModule.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/VirtualTree.h"

#include <QDir>
#include <QStyle>
#include <QTabWidget>
#include <QTemporaryFile>
#include <algorithm>

namespace {

constexpr int maxWords = 4095;
constexpr int wordColumn = 0;
constexpr int loadedColumn = 1;
const QString wordField = QStringLiteral("WORD");
const QString sortFormField = QStringLiteral("SORT_FORM");
const QString loadedField = QStringLiteral("LOADED");
const QString runScriptsMessage =
    QStringLiteral("These changes will not take effect until Wendrim.sh is executed. Continue?");

QString stopList(int indexType)
{
  return indexType == 0 ? QStringLiteral("BIBLIOGRAPHIC_STOPLIST") : QStringLiteral("HEADING_STOPLIST");
}

TListRow rowOf(const TStopword &word)
{
  return {
      .Fields = {{wordField, word.Word}, {sortFormField, word.SortForm}, {loadedField, word.Loaded ? 1 : 0}}};
}

std::vector<TListRow> rowsOf(const TWordTable &words)
{
  std::vector<TListRow> rows;
  for (const TStopword &word : words)
    rows.push_back(rowOf(word));
  return rows;
}

TListPane *wordList(TQuarnellForm &form, const char *gridName)
{
  auto *list = new TListPane(form);
  list->Grid->setObjectName(QString::fromLatin1(gridName));
  list->Grid->SetMultiSelect(false);
  list->Table = QStringLiteral("INTERMEDIA_STOPWORD");
  // "Loaded" leaves room for the grid's scroll bar.
  list->SetColumns({{.Caption = QStringLiteral("Word"), .Field = wordField, .Width = 220},
                    {.Caption = QStringLiteral("Loaded"),
                     .Field = loadedField,
                     .Width = 80 - list->Grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent),
                     .Kind = TListColumnKind::ReadOnly}});
  list->TextOf = [](const TListRow &row, int column) {
    if (column == loadedColumn)
      return row.Fields.value(loadedField).toInt() ? QStringLiteral("Yes") : QStringLiteral("No");
    return row.Fields.value(wordField).toString();
  };
  // A changed word is not in the engine's stop list until the index is rebuilt.
  list->StoreText = [](TListRow &row, int, const QString &text) {
    if (text == row.Fields.value(wordField).toString())
      return;
    row.Fields.insert(wordField, text);
    row.Fields.insert(sortFormField, text);
    row.Fields.insert(loadedField, 0);
  };
  return list;
}

} // namespace

TCatStopwordsDlg::TCatStopwordsDlg(QWidget *owner)
    : TQuarnellForm(owner), PageControl(ui::Named(new QTabWidget(this), "PageControl")),
      BibliographicWords(wordList(*this, "BibliographicGrid")),
      AuthorityWords(wordList(*this, "AuthorityGrid")), BibliographicGrid(BibliographicWords->Grid),
      AuthorityGrid(AuthorityWords->Grid), AddBtn(ui::Button(this, "AddBtn", QStringLiteral("Add"),
                                                             ui::TButtonKind::Plain, [this] { AddWord(); })),
      DeleteBtn(ui::Button(this, "DeleteBtn", QStringLiteral("Delete"), ui::TButtonKind::Plain,
                           [this] { DeleteWord(); })),
      SaveBtn(ui::Button(this, "SaveBtn", QStringLiteral("Save"), ui::TButtonKind::Default,
                         [this] { SaveBtnClick(); })),
      CancelBtn(ui::Button(this, "CancelBtn", QStringLiteral("Cancel"), ui::TButtonKind::Cancel)),
      StatusBar(ui::Named(new TStatusBar(this), "StatusBar"))
{
  SetName(QStringLiteral("CatStopwordsDlg"));
  SetCaption(QStringLiteral("Stopwords"));
  PageControl->addTab(BibliographicWords, QStringLiteral("Bibliographic Stopwords"));
  PageControl->addTab(AuthorityWords, QStringLiteral("Authority Stopwords"));
  // Selecting a cell, by the keyboard or the mouse, puts every word in its place by its sort key.
  for (TListPane *list : {BibliographicWords, AuthorityWords}) {
    list->Grid->OnFocusChanged = [this, list](PVirtualNode node, TColumnIndex) {
      if (node)
        GridSelectedCell(*list);
    };
    list->Grid->OnColumnClick = [this, list](TColumnIndex, Qt::KeyboardModifiers) {
      GridSelectedCell(*list);
    };
  }
  LayOutListDialog(this, PageControl, {AddBtn, DeleteBtn}, {SaveBtn, CancelBtn}, StatusBar);
  resize(380, 420);
}

TCatStopwordsDlg::~TCatStopwordsDlg() = default;

void TCatStopwordsDlg::SyncWithDb()
{
  FReadWords[0] = LoadStopwords(0);
  FReadWords[1] = LoadStopwords(1);
  ShowWords(*BibliographicWords, FReadWords[0]);
  ShowWords(*AuthorityWords, FReadWords[1]);
  WriteMapFile();
}

TWordTable TCatStopwordsDlg::Words(const TListPane &list)
{
  TWordTable words;
  for (const TListRow &row : list.Rows())
    words.push_back({row.Fields.value(wordField).toString(), row.Fields.value(sortFormField).toString(),
                     row.Fields.value(loadedField).toInt() != 0});
  return words;
}

QString TCatStopwordsDlg::MapFileName() const
{
  return FMapFile ? FMapFile->fileName() : QString();
}

TWordTable TCatStopwordsDlg::LoadStopwords(int indexType)
{
  SetStatement(
      *Query,
      QStringLiteral(
          "Select Word, IsIndexed, Sort_Form, Modified_By, Timestamp from (Select Word, 1 IsIndexed, "
          "Sort_Form, "
          "Modified_By, Timestamp from Intermedia_Stopword   where exists (Select 1 from "
          "CTXSYS.CTX_Stopwords     "
          "             where SPW_Word = Sort_Form and                                   SPW_Stoplist = "
          ":StopListType) and                Index_Type = :IndexType)        union(Select SPW_Word Word, 1 "
          "IsIndexed, SPW_Word Sort_Form, -1, sysdate   from CTXSYS.CTX_Stopwords  where not exists (Select "
          "1 "
          "from Intermedia_Stopword                     where SPW_Word = Sort_Form and                       "
          "   "
          "                 Index_Type = :IndexType) and            SPW_Stoplist = :StopListType)        "
          "union "
          "(Select Word, 0 IsIndexed, Sort_Form, Modified_By, Timestamp from intermedia_stopword   where "
          "index_type = :IndexType and not exists    (Select 1 from CTXSYS.CTX_Stopwords where     "
          "SPW_Stoplist "
          "= :StopListType and SPW_Word = Sort_Form)) order by Sort_Form"),
      {{"StopListType", stopList(indexType)}, {"IndexType", indexType}});
  Query->Execute();
  TWordTable words;
  QString status;
  for (; !Query->Eof(); Query->Next()) {
    words.push_back({Query->FieldAsString(QStringLiteral("Word")),
                     Query->FieldAsString(QStringLiteral("Sort_Form")),
                     Query->FieldAsInteger(QStringLiteral("IsIndexed")) != 0});
    if (status.isEmpty() && Query->FieldAsInteger(QStringLiteral("Modified_By")) != -1)
      IMainWindowServices::LastModifiedText(*Query, status);
  }
  if (status.isEmpty())
    IMainWindowServices::LastModifiedText(*Query, status);
  StatusBar->SetSimpleText(status);
  return words;
}

void TCatStopwordsDlg::ShowWords(TListPane &list, const TWordTable &words)
{
  list.SetRows(rowsOf(words));
}

void TCatStopwordsDlg::GridSelectedCell(TListPane &list)
{
  // A word being edited is stored on its row before the rows move; a text the editor refuses
  // keeps them where they are.
  if (list.Grid->IsEditing() && !list.Grid->EndEditNode())
    return;
  TWordTable words = Words(list);
  MapSortForms(words);
  SortBySortForm(words);
  list.RefreshRows(rowsOf(words));
}

TListPane &TCatStopwordsDlg::Shown() const
{
  return PageControl->currentWidget() == AuthorityWords ? *AuthorityWords : *BibliographicWords;
}

void TCatStopwordsDlg::MapSortForms(TWordTable &words)
{
  TCharMapper *mapper = MainWindowServices ? MainWindowServices->CharMapper() : nullptr;
  if (!mapper)
    return;
  for (TStopword &word : words) {
    QByteArray key = mapper->MapString(word.Word);
    if (const qsizetype nul = key.indexOf('\0'); nul >= 0)
      key.truncate(nul);
    word.SortForm = QString::fromUtf8(key);
  }
}

void TCatStopwordsDlg::SortBySortForm(TWordTable &words)
{
  // By character codes, case counting.
  std::stable_sort(words.begin(), words.end(),
                   [](const TStopword &a, const TStopword &b) { return a.SortForm < b.SortForm; });
}

void TCatStopwordsDlg::AddWord()
{
  TListPane &list = Shown();
  if (list.Grid->IsEditing())
    list.Grid->EndEditNode();
  if (list.RowCount() >= maxWords) {
    ShowMessage(QStringLiteral("Stopword limit of ") + QString::number(maxWords) +
                QStringLiteral(" reached."));
    return;
  }
  TWordTable words = Words(list);
  words.push_back({});
  ShowWords(list, words);
  // Selecting the new last row sorts the list: the empty word goes first.
  list.FocusCell(list.RowCount() - 1, wordColumn);
  list.EditCell(0, wordColumn);
}

void TCatStopwordsDlg::DeleteWord()
{
  TListPane &list = Shown();
  if (list.Grid->IsEditing())
    list.Grid->EndEditNode();
  const PVirtualNode node = list.Grid->FocusedNode();
  // The last word of a list stays.
  if (!node || list.RowCount() <= 1)
    return;
  const int row = int(node->Index());
  TWordTable words = Words(list);
  words.erase(words.begin() + row);
  ShowWords(list, words);
  list.FocusCell(std::min(row, list.RowCount() - 1), wordColumn);
  list.Grid->setFocus();
}

void TCatStopwordsDlg::ReplaceStopwords(const TWordTable &words, int indexType)
{
  SetStatement(*Query, QStringLiteral("delete from Intermedia_Stopword where Index_Type = :IndexType"),
               {{"IndexType", indexType}});
  Query->Execute();
  for (const TStopword &word : words) {
    if (word.Word.trimmed().isEmpty())
      continue;
    SetStatement(*Query,
                 QStringLiteral("Insert into Intermedia_Stopword (Word, Index_Type, Sort_Form, Modified_By, "
                                "Timestamp) values (:Word, :IndexType, :SortForm, :ModifiedBy, sysdate)"),
                 {{"Word", word.Word},
                  {"IndexType", indexType},
                  {"SortForm", word.SortForm},
                  {"ModifiedBy", Context().UserId}});
    Query->Execute();
  }
}

void TCatStopwordsDlg::SaveBtnClick()
{
  for (TListPane *list : {BibliographicWords, AuthorityWords})
    if (list->Grid->IsEditing())
      list->Grid->EndEditNode();
  if (MessageDlg(runScriptsMessage, mtConfirmation, mbYes | mbNo, 0) != mrYes)
    return;
  TWordTable bibliographic = Words(*BibliographicWords);
  TWordTable authority = Words(*AuthorityWords);
  MapSortForms(bibliographic);
  MapSortForms(authority);
  const bool saved = RunSave(
      [&](TSaveScope &) {
        // The lists replace the stored ones: only those they were read from.
        const QString status = StatusBar->SimpleText();
        const bool changedElsewhere = LoadStopwords(0) != FReadWords[0] || LoadStopwords(1) != FReadWords[1];
        StatusBar->SetSimpleText(status);
        if (changedElsewhere)
          throw EChangedElsewhere();
        ReplaceStopwords(bibliographic, 0);
        ReplaceStopwords(authority, 1);
      },
      {.Duplicate = GeneralMessage(&TGeneralDataModule::UniquenessConstraintMessage),
       .Other = DbNotUpdatedText()});
  if (saved)
    SetModalResult(mrOk);
}

void TCatStopwordsDlg::WriteMapFile()
{
  SetStatement(
      *Query,
      QStringLiteral("SELECT DATAFIELD FROM PARAMETERS WHERE subsystemcode = 100  AND firstidnum = 1002  "
                     "AND secondidnum = 3 AND thirdidchar = :MapID   order by fourthidnum "),
      {{"MapID", QStringLiteral("0001")}});
  Query->Execute();
  QByteArray rules;
  for (; !Query->Eof(); Query->Next())
    rules += Query->FieldAsString(QStringLiteral("DATAFIELD")).toUtf8();
  auto file = std::make_unique<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("mapfile-XXXXXX.map")));
  if (!file->open() || file->write(rules) != rules.size() || !file->flush())
    throw EInOutError(QStringLiteral("The mapping rules could not be written to %1.").arg(file->fileName()));
  FMapFile = std::move(file);
}
