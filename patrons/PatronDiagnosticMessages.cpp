/*
 * Edits diagnostic messages and block code translations by language on two tab pages and writes
 * them in one save. A page shows one language at a time: leaving an edited language moves its rows
 * into FKept, together with the TRowsRead that read them, and choosing it again moves them back.
 * FShownLanguage, FShownRead and FShownKept describe what a page shows and have to change
 * together. Saving gathers the shown page and the kept languages of both pages and nests their
 * writes in a single save scope. SyncWithDb has to run before the other actions, as it creates
 * FMessages and FManager and shows the first language.
 */
#include "patrons/PatronDiagnosticMessages.h"

#include "core/DialogTexts.h"
#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "core/SaveScope.h"
#include "foundation/GeneralModule.h"
#include "foundation/StdTypedList.h"
#include "foundation/Translator.h"
#include "platform/oracle/Session.h"
#include "platform/rtl/Beep.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/PastedText.h"
#include "platform/ui/TextLimit.h"
#include "platform/ui/VirtualTree.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <utility>

namespace {

// The combo box is filled in this order, so a combo index is also an index into this table. The
// second text of a pair is the language code the tables store and FKept is keyed by.
constexpr std::array<std::pair<const char *, const char *>, 29> languages{{
    {"Arabic", "ar"},
    {"Belgian", "fr_BE"},
    {"Canadian-French", "fr_CA"},
    {"Chinese", "zh"},
    {"Chinese (Simplified)", "zh_CN"},
    {"Chinese (Traditional)", "zh_TW"},
    {"Danish", "da"},
    {"Dutch", "nl"},
    {"English", "en"},
    {"Finnish", "fi"},
    {"French", "fr"},
    {"German", "de"},
    {"Greek", "el"},
    {"Hebrew", "he"},
    {"Icelandic", "is"},
    {"Italian", "it"},
    {"Japanese", "ja"},
    {"Korean", "ko"},
    {"Malay", "ms"},
    {"North American Spanish", "es_MX"},
    {"Norwegian", "no"},
    {"Polish", "pl"},
    {"Portuguese", "pt"},
    {"Russian", "ru"},
    {"Spanish", "es"},
    {"Swedish", "sv"},
    {"Taiwanese", "tw"},
    {"Tamil", "ta"},
    {"United Kingdom", "en_GB"},
}};
// The place of English in the table above, counted from 0: Arabic is 0, Dutch 7, English 8. An
// entry inserted before it moves this number.
constexpr int english = 8;
// The messages of codes 1 and 2 have controls of their own and are taken out of the grid's rows.
constexpr int errorMessageCode = 1;
constexpr int recallableDateCode = 2;
// The lowest code that can be typed: 1000 is taken and 999 refused, so a typed code cannot collide
// with codes 1 and 2.
constexpr int lowestTypedCode = 1000;
// A longer message is cut to this length, while a translation beyond its own limit is refused
// whole.
constexpr int messageLimit = 200;
constexpr int translationLimit = 80;

// Keys of the values in a row's Fields. The grid columns, the fill methods and the save read the
// same keys, so a value stored under another one would be neither shown nor written.
const QString codeField = QStringLiteral("CODE");
const QString messageField = QStringLiteral("MESSAGE");
const QString blockCodeField = QStringLiteral("BLOCK_CODE_ID");
const QString translationField = QStringLiteral("TRANSLATION");
// Not a grid column: it tells whether the block code has a translation, which decides the asterisk
// behind the code and is handed on when the language is written.
const QString translatedField = QStringLiteral("TRANSLATED");

TListPane *grid(TQuarnellForm &form, const char *name, std::vector<TListColumn> columns)
{
  auto *pane = new TListPane(form);
  ui::Named(pane->Grid, name);
  pane->SetColumns(std::move(columns));
  // One row at a time: DeleteButtonClick focuses a row and then deletes the selection.
  pane->Grid->SetMultiSelect(false);
  return pane;
}

// The rows of codes 1 and 2 as their controls give them: an emptied control deletes its code's row,
// a new text adds it after the others.
std::vector<TListRow> withControls(std::vector<TListRow> reserved, const QString &errorMessage,
                                   const QString &recallable)
{
  // With code 1 stored as "A", an emptied memo and "Due" typed for the recallable date, the first
  // pass erases code 1 and the second appends code 2, leaving one row.
  for (const auto &[code, text] :
       {std::pair(errorMessageCode, errorMessage), std::pair(recallableDateCode, recallable)}) {
    // A plain int for the lambda to capture; a structured binding could not be captured before
    // C++20.
    const int wanted = code;
    const auto entry = std::find_if(reserved.begin(), reserved.end(), [wanted](const TListRow &row) {
      return row.Fields.value(codeField).toInt() == wanted;
    });
    // The text is not trimmed, so a single space counts as a text and is stored.
    if (text.isEmpty()) {
      if (entry != reserved.end())
        reserved.erase(entry);
    } else if (entry != reserved.end()) {
      entry->Fields.insert(messageField, text);
    } else {
      reserved.push_back({{{codeField, code}, {messageField, text}}});
    }
  }
  // The list came in by value: the caller's own rows stay as they were read, and still serve for
  // comparison if the save does not go through.
  return reserved;
}

// Runs the query and turns its records into rows. Session, statement and binds have to be set
// before; of the columns just Code and Message are read, so both selects below will do.
std::vector<TListRow> readMessages(TOracleQuery &query)
{
  std::vector<TListRow> rows;
  for (query.Execute(); !query.Eof(); query.Next())
    rows.push_back({{{codeField, query.FieldAsInteger(QStringLiteral("Code"))},
                     {messageField, query.FieldAsString(QStringLiteral("Message"))}}});
  return rows;
}

} // namespace

// Gives the same rows as Load with "en". It serves the first display; English chosen again later
// goes through Load.
std::vector<TListRow> TDiagMessages::English() const
{
  TSafeOracleQuery query;
  UseSession(query, FSession);
  SetStatement(
      query,
      QStringLiteral("select * from PATRON_DIAGNOSTIC_MESSAGE where LANGUAGE_CODE = 'en' order by code"));
  return readMessages(query);
}

std::vector<TListRow> TDiagMessages::Load(const QString &languageCode) const
{
  TSafeOracleQuery query;
  UseSession(query, FSession);
  SetStatement(
      query,
      QStringLiteral("select code, message from PATRON_DIAGNOSTIC_MESSAGE where LANGUAGE_CODE = :LangCode "
                     "order by code"),
      {{"LangCode", languageCode}});
  return readMessages(query);
}

// Replaces the language's messages as a whole: the old ones are deleted, then the rows given are
// inserted. With 1000 and 1001 stored and 1000 and 1002 given, 1001 is gone afterwards; an empty
// list leaves the language without messages. The caller must therefore pass codes 1 and 2 too, and
// run this inside a save scope, so that a failed insert can take the delete back with it.
void TDiagMessages::Save(const QString &languageCode, const std::vector<TListRow> &rows) const
{
  TSafeOracleQuery query;
  UseSession(query, FSession);
  SetStatement(query, QStringLiteral("delete from PATRON_DIAGNOSTIC_MESSAGE where language_code = :LangCode"),
               {{"LangCode", languageCode}});
  query.Execute();
  // Set once for the whole loop; the rows then differ in their binds alone.
  SetStatement(query, QStringLiteral("insert into PATRON_DIAGNOSTIC_MESSAGE (Code,  Message, Language_Code)  "
                                     "values (:Code, :Message, :LangCode)"));
  for (const TListRow &row : rows) {
    Bind(query, {{"Code", QString::number(row.Fields.value(codeField).toInt())},
                 {"Message", row.Fields.value(messageField).toString()},
                 {"LangCode", languageCode}});
    query.Execute();
  }
}

// Members are initialized in the order the class declares them, so MessagesPane and BlockCodesPane
// have to be declared before PatronDiagTree and BlockCodesTree, which read their Grid here.
TPatronDiagnosticMessagesForm::TPatronDiagnosticMessagesForm(QWidget *owner)
    : TQuarnellForm(owner), LanguageFilterComboBox(ui::Named(new QComboBox(this), "LanguageFilterComboBox")),
      CurrentLanguageLabel(ui::Named(new QLabel(this), "CurrentLanguageLabel")),
      RefreshButton(ui::Named(new TButton(QStringLiteral("Refresh"), this), "RefreshButton")),
      DiagnosticsPageControl(ui::Named(new QTabWidget(this), "DiagnosticsPageControl")),
      MessagesPane(grid(*this, "PatronDiagTree",
                        {{.Caption = QStringLiteral("Code"), .Field = codeField, .Width = 100},
                         {.Caption = QStringLiteral("Translation"),
                          .Field = messageField,
                          .Width = 453,
                          .Required = true}})),
      PatronDiagTree(MessagesPane->Grid), ErrorMessageMemo(ui::Memo(this, "ErrorMessageMemo")),
      Recallable3MEdit(ui::Named(new QLineEdit(this), "Recallable3MEdit")),
      AddButton(ui::Named(new TButton(QStringLiteral("Add"), this), "AddButton")),
      DeleteButton(ui::Named(new TButton(QStringLiteral("Delete"), this), "DeleteButton")),
      // Only the translation is stored.
      BlockCodesPane(
          grid(*this, "BlockCodesTree",
               {{.Caption = QStringLiteral("Code"),
                 .Field = blockCodeField,
                 .Width = 100,
                 .Kind = TListColumnKind::ReadOnly},
                {.Caption = QStringLiteral("Translation"), .Field = translationField, .Width = 453}})),
      BlockCodesTree(BlockCodesPane->Grid),
      SaveButton(ui::Named(new TButton(QStringLiteral("Save"), this), "SaveButton")),
      CloseButton(ui::Named(new TButton(QStringLiteral("Close"), this), "CloseButton")),
      DiagCodeRequirementsMessageString(
          new TMessageString(QStringLiteral("DiagCodeRequirementsMessageString"),
                             QStringLiteral("Please enter a numeric code > 999."), this)),
      NoBlanksMessageString(new TMessageString(QStringLiteral("NoBlanksMessageString"),
                                               QStringLiteral("Please enter a non-blank value."), this)),
      DiagMessageLimitMessageString(new TMessageString(
          QStringLiteral("DiagMessageLimitMessageString"),
          QStringLiteral("The description limit is 200 characters.  Your value will be truncated."), this)),
      BlockCodeTranslationLimitMessageString(
          new TMessageString(QStringLiteral("BlockCodeTranslationLimitMessageString"),
                             QStringLiteral("Please limit the description to 80 characters."), this)),
      TranslationCopyToWarning(
          new TMessageString(QStringLiteral("TranslationCopyToWarning"),
                             QStringLiteral("Are you sure you want to copy these translations to"), this))
{
  SetName(QStringLiteral("PatronDiagnosticMessagesForm"));
  SetCaption(QStringLiteral("Patron Diagnostic Messages"));
  LimitToColumn(ErrorMessageMemo, "PATRON_DIAGNOSTIC_MESSAGE", "MESSAGE");
  LimitToColumn(Recallable3MEdit, "PATRON_DIAGNOSTIC_MESSAGE", "MESSAGE");
  // Filled while the change signal is still unconnected: the first item added becomes the current
  // one, and would otherwise load a language before SyncWithDb has created FMessages.
  for (const auto &language : languages)
    LanguageFilterComboBox->addItem(QString::fromLatin1(language.first));
  // Close drops the edits not saved: it asks first, as Cancel does, and closes with OK.
  CloseButton->SetOnClick([this] { CancelBy([this] { SetModalResult(mrOk); }); });
  // The message takes no line breaks: Enter starts none.
  ui::OnKeys(ErrorMessageMemo, {Qt::Key_Return, Qt::Key_Enter}, [](QKeyEvent *) { return true; });
  ui::RefusePastedLineBreaks(ErrorMessageMemo);

  // The texts' lengths are told with the dialog's own messages.
  MessagesPane->OwnLengthChecks = {messageField};
  BlockCodesPane->OwnLengthChecks = {translationField};
  MessagesPane->StoreText = [this](TListRow &row, int column, const QString &text) {
    StoreMessage(row, column, text);
  };
  // A new row starts with code 0 and a blank translation. CheckRows finds the blank, so a row left
  // untouched holds up both the save and the next Add.
  MessagesPane->PrepareNewRow = [](TListRow &row) {
    row.Fields = {{codeField, 0}, {messageField, QString()}};
  };
  // A code without a translation is marked when drawn: "B1" shows as "B1*". The mark is not part
  // of the stored code, so saving reads the field and not this text.
  BlockCodesPane->TextOf = [](const TListRow &row, int column) {
    return column == 0 ? row.Fields.value(blockCodeField).toString() +
                             (row.Fields.value(translatedField).toBool() ? QString() : QStringLiteral("*"))
                       : row.Fields.value(translationField).toString();
  };
  BlockCodesPane->StoreText = [this](TListRow &row, int column, const QString &text) {
    StoreTranslation(row, column, text);
  };

  RefreshButton->SetOnClick([this] { RefreshButtonClick(); });
  AddButton->SetOnClick([this] { AddButtonClick(); });
  DeleteButton->SetOnClick([this] { DeleteButtonClick(); });
  SaveButton->SetOnClick([this] { SaveButtonClick(); });

  auto *filter = new QGridLayout;
  filter->addWidget(ui::Named(new QLabel(QStringLiteral("Language Filter:"), this), "LanguageFilterLabel"), 0,
                    0);
  filter->addWidget(LanguageFilterComboBox, 0, 1);
  filter->addWidget(RefreshButton, 0, 2);
  filter->addWidget(ui::Named(new QLabel(QStringLiteral("Current Language:"), this), "CurrentLabel"), 1, 0);
  filter->addWidget(CurrentLanguageLabel, 1, 1);

  auto *diagnostics = new QWidget(DiagnosticsPageControl);
  auto *diagnosticsLayout = new QVBoxLayout(diagnostics);
  diagnosticsLayout->addWidget(MessagesPane);
  diagnosticsLayout->addWidget(
      ui::Named(new QLabel(QStringLiteral("3M Error Message"), diagnostics), "ErrorLabel"));
  diagnosticsLayout->addWidget(ErrorMessageMemo);
  diagnosticsLayout->addWidget(
      ui::Named(new QLabel(QStringLiteral("Recallable date on 3M receipt"), diagnostics), "RecallableLabel"));
  diagnosticsLayout->addWidget(Recallable3MEdit);
  diagnosticsLayout->addLayout(ui::ButtonRow({AddButton, DeleteButton}));
  // The order of the tabs matters: shownPage takes index 1 for the block codes, and bringForward
  // passes the page's value as the tab index.
  DiagnosticsPageControl->addTab(diagnostics, QStringLiteral("Diagnostics Messages"));
  auto *blockCodes = new QWidget(DiagnosticsPageControl);
  auto *blockCodesLayout = new QVBoxLayout(blockCodes);
  blockCodesLayout->addWidget(BlockCodesPane);
  DiagnosticsPageControl->addTab(blockCodes, QStringLiteral("Block Codes"));

  auto *layout = new QVBoxLayout(this);
  layout->addLayout(filter);
  layout->addWidget(DiagnosticsPageControl);
  layout->addLayout(ui::ButtonRow({SaveButton, CloseButton}));
  // After the pages exist: adding them is no change of the user's.
  connect(LanguageFilterComboBox, &QComboBox::currentIndexChanged, this,
          [this] { LanguageFilterComboBoxChange(); });
  connect(DiagnosticsPageControl, &QTabWidget::currentChanged, this,
          [this] { DiagnosticsPageControlChange(); });
}

// An index outside the table, such as the -1 of a combo box without a selection, gives a null
// string, which keepShown takes as no language shown.
QString TPatronDiagnosticMessagesForm::LanguageCode(int index)
{
  return index >= 0 && index < int(languages.size())
             ? QString::fromLatin1(languages[std::size_t(index)].second)
             : QString();
}

// The first call creates the two data sources and shows English on both pages. A later call throws
// away what is shown and kept and reads the shown page again.
void TPatronDiagnosticMessagesForm::SyncWithDb()
{
  if (!FMessages) {
    FMessages = std::make_unique<TDiagMessages>(GetSession());
    FManager = TBlockCodeTranslationManagerFactory::CreateManager();
    {
      // Without the blocker the new index would run LanguageFilterComboBoxChange, and the language
      // would be read there and once more below.
      const QSignalBlocker blocker(LanguageFilterComboBox);
      LanguageFilterComboBox->setCurrentIndex(english);
    }
    CurrentLanguageLabel->setText(LanguageFilterComboBox->itemText(english));
    showLanguage(MessagesPage, LanguageCode(english), true);
    showLanguage(BlockCodesPage, LanguageCode(english));
    // The pages share one combo box, so the language chosen on each is remembered apart from it.
    FDiagnosticsIndex = english;
    FBlockCodesIndex = english;
    return;
  }
  // Read again after another workstation's change stopped the save: every page and language shows
  // what is stored.
  const TPage page = shownPage();
  // Copied first, as dropKept clears FShownLanguage. The other page has no language from then on
  // and is read when its tab is chosen.
  const QString shown = FShownLanguage[page];
  dropKept();
  showLanguage(page, shown);
}

TPatronDiagnosticMessagesForm::TPage TPatronDiagnosticMessagesForm::shownPage() const
{
  return DiagnosticsPageControl->currentIndex() == 1 ? BlockCodesPage : MessagesPage;
}

TListPane *TPatronDiagnosticMessagesForm::paneOf(TPage page) const
{
  return page == MessagesPage ? MessagesPane : BlockCodesPane;
}

void TPatronDiagnosticMessagesForm::ShowMessage(const TMessageString *message)
{
  TStringTranslator::ShowDialogMessage(this, message, mtError, mbOK, 0);
}

// Splits a language's rows: codes 1 and 2 go to their controls and into FReserved, the rest to the
// grid. Of the codes 1, 2, 1000 and 1001 the grid gets 1000 and 1001. FReserved keeps the texts as
// read, and shownEdited compares the controls with it.
void TPatronDiagnosticMessagesForm::FillDiagnostics(std::vector<TListRow> rows)
{
  // Emptied first, because a language without code 1 or 2 skips the filling below and would go on
  // showing the previous language's text.
  ErrorMessageMemo->clear();
  Recallable3MEdit->clear();
  FReserved.clear();
  for (const int code : {errorMessageCode, recallableDateCode}) {
    const auto reserved = std::find_if(rows.begin(), rows.end(), [code](const TListRow &row) {
      return row.Fields.value(codeField).toInt() == code;
    });
    if (reserved == rows.end())
      continue;
    const QString text = reserved->Fields.value(messageField).toString();
    if (code == errorMessageCode)
      ErrorMessageMemo->setPlainText(text);
    else
      Recallable3MEdit->setText(text);
    // Copied before the erase, which makes the iterator invalid.
    FReserved.push_back(*reserved);
    rows.erase(reserved);
  }
  MessagesPane->SetRows(std::move(rows));
}

// Shows what FManager holds, so LoadLanguage has to come first.
void TPatronDiagnosticMessagesForm::FillBlockCodes()
{
  std::vector<TListRow> rows;
  for (const IBlockCodeTranslation &entry : TypedItems<IBlockCodeTranslation>(FManager->GetTranslations()))
    rows.push_back({{{blockCodeField, entry.GetBlockCodeId()},
                     {translationField, entry.GetTranslation()},
                     {translatedField, entry.GetTranslated()}}});
  BlockCodesPane->SetRows(std::move(rows));
}

bool TPatronDiagnosticMessagesForm::shownEdited(TPage page) const
{
  if (paneOf(page)->Edited())
    return true;
  // The block codes have no controls beside the grid, so the pane's answer is enough.
  if (page == BlockCodesPage)
    return false;
  // A code with no row gives a null string. Qt compares that as equal to an emptied control's
  // text, so a message that was missing and still is does not count as an edit.
  const auto stored = [this](int code) {
    for (const TListRow &row : FReserved)
      if (row.Fields.value(codeField).toInt() == code)
        return row.Fields.value(messageField).toString();
    return QString();
  };
  return ErrorMessageMemo->toPlainText() != stored(errorMessageCode) ||
         Recallable3MEdit->text() != stored(recallableDateCode);
}

// Puts the shown language aside if it was edited and leaves the page without one. It has to run
// before showLanguage, which overwrites the grid, the controls and the page's state.
void TPatronDiagnosticMessagesForm::keepShown(TPage page)
{
  TListPane *pane = paneOf(page);
  // A text still in a cell's editor is the person's edit too.
  if (pane->Grid->IsEditing())
    pane->Grid->EndEditNode();
  // No language is shown here: nothing may be kept, or an entry with a null code would be written
  // by the next save.
  if (FShownLanguage[page].isNull())
    return;
  // FShownKept stands for edits from an earlier visit: a language put back from FKept is kept
  // again even when nothing was changed this time.
  if (FShownKept[page] || shownEdited(page)) {
    TKept &kept = FKept[page][FShownLanguage[page]];
    kept = {pane->Rows(), {}, {}, {}, FShownRead[page], true};
    if (page == MessagesPage) {
      kept.Reserved = FReserved;
      kept.ErrorMessage = ErrorMessageMemo->toPlainText();
      kept.Recallable = Recallable3MEdit->text();
    }
  }
  // A second call now finds nothing to keep, and the reader is free for another language unless
  // the kept entry holds it.
  FShownLanguage[page] = QString();
  FShownRead[page] = nullptr;
  FShownKept[page] = false;
}

// Shows the language from its kept edits if there are some, otherwise from the database. The flag
// english picks the fixed English select and makes no difference to kept rows.
void TPatronDiagnosticMessagesForm::showLanguage(TPage page, const QString &languageCode, bool english)
{
  std::map<QString, TKept> &kept = FKept[page];
  FShownLanguage[page] = languageCode;
  if (const auto found = kept.find(languageCode); found != kept.end()) {
    // Moved out and erased, so that a language is either shown or kept. If the entry stayed, the
    // save would write the language twice, the second time with the older rows.
    TKept shown = std::move(found->second);
    kept.erase(found);
    // The reader comes back with the rows, so the save still compares with what was stored when
    // the language was read, not when it was shown again.
    FShownRead[page] = shown.Read;
    FShownKept[page] = true;
    if (page == MessagesPage) {
      FReserved = std::move(shown.Reserved);
      MessagesPane->SetRows(std::move(shown.Rows));
      ErrorMessageMemo->setPlainText(shown.ErrorMessage);
      Recallable3MEdit->setText(shown.Recallable);
    } else {
      BlockCodesPane->SetRows(std::move(shown.Rows));
    }
    return;
  }
  FShownKept[page] = false;
  // Cleared before freeRowsRead looks, so that this page's former reader can be used again.
  FShownRead[page] = nullptr;
  TRowsRead *read = freeRowsRead();
  FShownRead[page] = read;
  // Read before the rows are shown: a change in between stops the save rather than going unseen.
  const QString table = page == MessagesPage ? QStringLiteral("PATRON_DIAGNOSTIC_MESSAGE")
                                             : QStringLiteral("BLOCK_CODE_TRANSLATION");
  read->SetSelects(
      {{table,
        QStringLiteral("select * from ") + table + QStringLiteral(" where LANGUAGE_CODE = :LangCode"),
        {TBind("LangCode", languageCode)}}});
  read->Read(GetSession());
  if (page == MessagesPage) {
    FillDiagnostics(english ? FMessages->English() : FMessages->Load(languageCode));
  } else {
    FManager->LoadLanguage(languageCode);
    FillBlockCodes();
  }
}

// Works through the change handlers: the two setCurrentIndex calls keep the old contents and show
// the new. The page comes first, since changing it puts that page's own language back into the
// combo box and would undo a language chosen earlier.
void TPatronDiagnosticMessagesForm::bringForward(TPage page, const QString &languageCode)
{
  DiagnosticsPageControl->setCurrentIndex(page);
  for (int index = 0; index < int(languages.size()); ++index)
    if (LanguageCode(index) == languageCode)
      LanguageFilterComboBox->setCurrentIndex(index);
}

// Finds a reader that neither a page nor a kept language refers to, and makes a new one when there
// is none. A reader in use must not be handed out: its rows are what the save of that language
// compares with.
TRowsRead *TPatronDiagnosticMessagesForm::freeRowsRead()
{
  for (TRowsRead *read : FRowsRead) {
    bool used = read == FShownRead[MessagesPage] || read == FShownRead[BlockCodesPage];
    for (const auto &languages : FKept)
      for (const auto &[code, kept] : languages)
        used = used || kept.Read == read;
    if (!used)
      return read;
  }
  FRowsRead.push_back(new TRowsRead(this));
  return FRowsRead.back();
}

// Gives up what is shown and kept without saving. The caller has to show a language again
// afterwards, as the shown page is left without one.
void TPatronDiagnosticMessagesForm::dropKept()
{
  for (auto &languages : FKept)
    languages.clear();
  FShownRead = {};
  FShownKept = {};
  FShownLanguage = {};
  // No page or kept language refers to a reader now; each stays without selects until showLanguage
  // takes it and sets new ones.
  for (TRowsRead *read : FRowsRead) {
    read->SetSelects({});
    read->Read(GetSession());
  }
}

// True when no required cell of the messages grid is blank; otherwise the person is told and the
// caller has to stop. It sees the language in the grid, not the kept ones.
bool TPatronDiagnosticMessagesForm::CheckRows()
{
  if (!MessagesPane->HasBlankRequiredCell())
    return true;
  Beep();
  MessageDlg(GeneralModuleText("InvalidEntryMessage",
                               "There is at least one invalid entry -  blank fields are not allowed."),
             mtError, mbOK, 0);
  return false;
}

// A refused text leaves the row as it was, so the old value stays.
void TPatronDiagnosticMessagesForm::StoreMessage(TListRow &row, int column, const QString &text)
{
  if (column == 0) {
    bool number = false;
    // The number has to fill the whole text apart from outer spaces: " 1000 " gives 1000, while
    // "12a", "999" and a number too large for an int are refused.
    const int code = text.trimmed().toInt(&number);
    if (number && code >= lowestTypedCode)
      row.Fields.insert(codeField, code);
    else
      ShowMessage(DiagCodeRequirementsMessageString);
  } else if (text.trimmed().isEmpty()) {
    ShowMessage(NoBlanksMessageString);
  } else if (text.size() > messageLimit) {
    ShowMessage(DiagMessageLimitMessageString);
    // Of 250 characters the first 200 are stored, after the message has said so.
    row.Fields.insert(messageField, text.left(messageLimit));
  } else {
    // Stored as typed: trimming serves the blank check alone, so outer spaces stay.
    row.Fields.insert(messageField, text);
  }
}

// 80 characters are stored; 81 are refused and the old translation stays.
void TPatronDiagnosticMessagesForm::StoreTranslation(TListRow &row, int column, const QString &text)
{
  if (column != 1)
    return;
  if (text.trimmed().isEmpty()) {
    ShowMessage(NoBlanksMessageString);
  } else if (text.size() > translationLimit) {
    ShowMessage(BlockCodeTranslationLimitMessageString);
  } else {
    row.Fields.insert(translationField, text);
    // Takes the asterisk off the code and marks the entry as translated for writeTranslations.
    row.Fields.insert(translatedField, true);
  }
}

void TPatronDiagnosticMessagesForm::AddButtonClick()
{
  if (CheckRows())
    MessagesPane->AddRow();
}

void TPatronDiagnosticMessagesForm::DeleteButtonClick()
{
  const PVirtualNode focused = PatronDiagTree->FocusedNode();
  // Nothing is focused, or the node lies beyond the pane's rows, so there is no row to read a code
  // from.
  if (!focused || int(focused->Index()) >= MessagesPane->RowCount())
    return;
  // The first row of the focused row's code goes.
  const QVariant code = MessagesPane->Row(int(focused->Index())).Fields.value(codeField);
  int first = 0;
  // Needs no bound: the focused row has this code itself, so the search ends there at the latest.
  while (MessagesPane->Row(first).Fields.value(codeField) != code)
    ++first;
  MessagesPane->FocusCell(first, 0);
  MessagesPane->DeleteSelectedRows({});
}

// Fills a manager of its own instead of FManager, whose list belongs to the language last loaded.
// One save can so write several languages one after the other.
void TPatronDiagnosticMessagesForm::writeTranslations(const QString &languageCode,
                                                      const std::vector<TListRow> &rows)
{
  const IBlockCodeTranslationManagerPtr manager = TBlockCodeTranslationManagerFactory::CreateManager();
  const IListPtr entries = manager->GetTranslations();
  for (const TListRow &row : rows)
    entries->Add(TBlockCodeTranslationFactory::Create(
        row.Fields.value(blockCodeField).toString(), row.Fields.value(translationField).toString(),
        languageCode, row.Fields.value(translatedField).toBool()));
  manager->WriteLanguage(languageCode);
}

// Each language is written inside the callback of its own reader, and the next one inside that.
// For three languages the third write sits within the second and the second within the first, so a
// language is reached only if the callbacks before it ran. An empty list or the end of it stops
// the recursion.
void TPatronDiagnosticMessagesForm::writeAll(TSaveScope &scope, const std::vector<TWritten> &written,
                                             size_t index)
{
  if (index == written.size())
    return;
  written[index].Read->Write(scope, [&] {
    written[index].Write();
    writeAll(scope, written, index + 1);
  });
}

// Ends open cell edits, checks for blanks, collects the shown page and the kept languages, and
// writes them together. The state is brought up to date after the write has succeeded.
void TPatronDiagnosticMessagesForm::SaveButtonClick()
{
  // What is still in a cell's editor is saved too.
  for (TListPane *pane : {MessagesPane, BlockCodesPane})
    if (pane->Grid->IsEditing())
      pane->Grid->EndEditNode();
  const TPage page = shownPage();
  const int language = LanguageFilterComboBox->currentIndex();
  if (page == MessagesPage && !CheckRows())
    return;
  // A language kept with a blank text is shown and told.
  for (const auto &[code, kept] : FKept[MessagesPage])
    if (std::any_of(kept.Rows.begin(), kept.Rows.end(), [](const TListRow &row) {
          // Trimmed, so a message of spaces alone counts as blank.
          return row.Fields.value(messageField).toString().trimmed().isEmpty();
        })) {
      const QString blank = code; // shown, it leaves the kept languages
      bringForward(MessagesPage, blank);
      CheckRows();
      // The loop must not go on: bringForward has taken the entry out of the map being walked.
      return;
    }
  std::vector<TWritten> written;
  std::vector<TListRow> shownReserved;
  if (page == MessagesPage) {
    const QString chosen = LanguageFilterComboBox->currentText();
    if (chosen != CurrentLanguageLabel->text() &&
        MessageDlg(TranslationCopyToWarning->Caption() + u' ' + chosen + u'?', mtConfirmation, mbOKCancel,
                   0) != mrOk)
      return;
    // Held apart from FReserved, which has to go on describing the stored texts until the save has
    // succeeded.
    shownReserved = withControls(FReserved, ErrorMessageMemo->toPlainText(), Recallable3MEdit->text());
    std::vector<TListRow> rows = MessagesPane->Rows();
    // Save replaces the whole language, so codes 1 and 2 have to be added to the grid's rows or
    // they would be deleted.
    rows.insert(rows.end(), shownReserved.begin(), shownReserved.end());
    // Saved over the language shown, the messages another workstation changed since they were read
    // stop the save; copied to another language, that language's are replaced as the user confirmed.
    written.push_back(
        {FShownRead[page], [this, rows, code = LanguageCode(language)] { FMessages->Save(code, rows); }});
  } else {
    written.push_back({FShownRead[page], [rows = BlockCodesPane->Rows(), code = LanguageCode(language)] {
                         writeTranslations(code, rows);
                       }});
  }
  // The languages of either page the person edited and left stay his to save.
  for (const TPage kept : {MessagesPage, BlockCodesPage})
    for (const auto &entry : FKept[kept]) {
      const QString code = entry.first;
      const TKept &language = entry.second;
      // Copied, so that the closure below carries its own rows while FKept stays untouched until
      // the save has ended.
      std::vector<TListRow> rows = language.Rows;
      if (kept == MessagesPage) {
        const std::vector<TListRow> reserved =
            withControls(language.Reserved, language.ErrorMessage, language.Recallable);
        rows.insert(rows.end(), reserved.begin(), reserved.end());
        written.push_back({language.Read, [this, rows, code] { FMessages->Save(code, rows); }});
      } else {
        written.push_back({language.Read, [rows, code] { writeTranslations(code, rows); }});
      }
    }
  const bool saved =
      RunSave([&](TSaveScope &scope) { writeAll(scope, written, 0); }, {.Other = DbNotUpdatedText()}, true);
  // Nothing below may run after a failed save: clearing the kept languages would drop edits that
  // are not stored.
  if (!saved)
    return;
  // Stored now: the languages kept are read afresh when shown again.
  for (auto &languages : FKept)
    languages.clear();
  // The shown language now equals what is stored. With this flag and the pane's own state reset,
  // leaving it does not keep it as edited.
  FShownKept[page] = false;
  paneOf(page)->SaveEnded(true);
  // The texts just saved become the ones shownEdited compares the memo and the edit with.
  if (page == MessagesPage)
    FReserved = std::move(shownReserved);
}

void TPatronDiagnosticMessagesForm::RefreshButtonClick()
{
  // The page's language read again as stored: the edits made in it are given up, as asked.
  const TPage page = shownPage();
  // Cancelled, not ended: ending the edit would store the cell's text in the row or tell the
  // person about it.
  if (paneOf(page)->Grid->IsEditing())
    paneOf(page)->Grid->CancelEditNode();
  // A kept entry would be shown instead of the stored rows, so it has to go before showLanguage.
  // Other languages and the other page keep their edits.
  FKept[page].erase(LanguageCode(LanguageFilterComboBox->currentIndex()));
  FShownKept[page] = false;
  FShownRead[page] = nullptr;
  showLanguage(page, LanguageCode(LanguageFilterComboBox->currentIndex()));
  CurrentLanguageLabel->setText(LanguageFilterComboBox->currentText());
}

void TPatronDiagnosticMessagesForm::LanguageFilterComboBoxChange()
{
  const TPage page = shownPage();
  // The combo box already names the new language, but FShownLanguage still holds the old one,
  // under which keepShown files the edits.
  keepShown(page);
  showLanguage(page, LanguageCode(LanguageFilterComboBox->currentIndex()));
  CurrentLanguageLabel->setText(LanguageFilterComboBox->currentText());
}

void TPatronDiagnosticMessagesForm::DiagnosticsPageControlChange()
{
  // Each page keeps its own language; the page left keeps its edits.
  const TPage page = shownPage();
  keepShown(page == MessagesPage ? BlockCodesPage : MessagesPage);
  {
    // Without the blocker, swapping the index would run LanguageFilterComboBoxChange in the middle
    // of the page change.
    const QSignalBlocker blocker(LanguageFilterComboBox);
    if (page == MessagesPage) {
      // The combo box still holds the index of the page just left. With French (10) on the
      // messages and German (11) on the block codes, coming back to the messages stores 11 here
      // and puts 10 into the box.
      FBlockCodesIndex = LanguageFilterComboBox->currentIndex();
      LanguageFilterComboBox->setCurrentIndex(FDiagnosticsIndex);
    } else {
      FDiagnosticsIndex = LanguageFilterComboBox->currentIndex();
      LanguageFilterComboBox->setCurrentIndex(FBlockCodesIndex);
    }
  }
  // Matters on the first visit, when the page still shows the English that SyncWithDb loaded: its
  // reader is released before the language is shown again. On later visits the page was left
  // without a language and nothing is kept.
  keepShown(page);
  showLanguage(page, LanguageCode(LanguageFilterComboBox->currentIndex()));
  CurrentLanguageLabel->setText(LanguageFilterComboBox->currentText());
}
