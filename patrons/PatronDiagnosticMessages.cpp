#include "patrons/PatronDiagnosticMessages.h"

#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "foundation/GeneralModule.h"
#include "foundation/StdTypedList.h"
#include "foundation/Translator.h"
#include "platform/rtl/Beep.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/Interaction.h"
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
#include <array>
#include <utility>

namespace {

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
constexpr int english = 8;
constexpr int errorMessageCode = 1;
constexpr int recallableDateCode = 2;
constexpr int lowestTypedCode = 1000;
constexpr int messageLimit = 200;
constexpr int translationLimit = 80;

TVirtualStringTree *grid(QWidget *parent, const char *name)
{
  auto *tree = ui::Named(new TVirtualStringTree(parent), name);
  tree->Header().AddColumn(QStringLiteral("Code"), 100);
  tree->Header().AddColumn(QStringLiteral("Translation"), 453);
  tree->SetEditable(true);
  tree->SetFullRowSelect(true);
  tree->SetMultiSelect(false);
  return tree;
}

void readMessages(TOracleQuery &query, std::vector<TDiagMessage> &items)
{
  items.clear();
  for (query.Execute(); !query.Eof(); query.Next())
    items.push_back(
        {query.FieldAsInteger(QStringLiteral("Code")), query.FieldAsString(QStringLiteral("Message"))});
}

} // namespace

TDiagMessages::TDiagMessages(TOracleSession *session) : FSession(session)
{
  TSafeOracleQuery query;
  UseSession(query, FSession);
  SetStatement(
      query,
      QStringLiteral("select * from PATRON_DIAGNOSTIC_MESSAGE where LANGUAGE_CODE = 'en' order by code"));
  readMessages(query, FItems);
}

void TDiagMessages::Load(const QString &languageCode)
{
  TSafeOracleQuery query;
  UseSession(query, FSession);
  SetStatement(
      query,
      QStringLiteral("select code, message from PATRON_DIAGNOSTIC_MESSAGE where LANGUAGE_CODE = :LangCode "
                     "order by code"),
      {{"LangCode", languageCode}});
  readMessages(query, FItems);
}

void TDiagMessages::Save(const QString &languageCode) const
{
  TSafeOracleQuery query;
  UseSession(query, FSession);
  SetStatement(query, QStringLiteral("delete from PATRON_DIAGNOSTIC_MESSAGE where language_code = :LangCode"),
               {{"LangCode", languageCode}});
  query.Execute();
  SetStatement(query, QStringLiteral("insert into PATRON_DIAGNOSTIC_MESSAGE (Code,  Message, Language_Code)  "
                                     "values (:Code, :Message, :LangCode)"));
  for (const TDiagMessage &entry : FItems) {
    Bind(query,
         {{"Code", QString::number(entry.Code)}, {"Message", entry.Message}, {"LangCode", languageCode}});
    query.Execute();
  }
}

int TDiagMessages::Add(const TDiagMessage &entry)
{
  FItems.push_back(entry);
  return Count() - 1;
}

int TDiagMessages::IndexOfCode(int code) const
{
  for (int i = 0; i < Count(); ++i)
    if (FItems[std::size_t(i)].Code == code)
      return i;
  return -1;
}

TDiagMessage *TDiagMessages::FindCode(int code)
{
  return Items(IndexOfCode(code));
}

TDiagMessage *TDiagMessages::Items(int index)
{
  return index >= 0 && index < Count() ? &FItems[std::size_t(index)] : nullptr;
}

void TDiagMessages::Delete(int index)
{
  if (index >= 0 && index < Count())
    FItems.erase(FItems.begin() + index);
}

TPatronDiagnosticMessagesForm::TPatronDiagnosticMessagesForm(QWidget *owner)
    : TQuarnellForm(owner), LanguageFilterComboBox(ui::Named(new QComboBox(this), "LanguageFilterComboBox")),
      CurrentLanguageLabel(ui::Named(new QLabel(this), "CurrentLanguageLabel")),
      RefreshButton(ui::Named(new TButton(QStringLiteral("Refresh"), this), "RefreshButton")),
      DiagnosticsPageControl(ui::Named(new QTabWidget(this), "DiagnosticsPageControl")),
      PatronDiagTree(grid(this, "PatronDiagTree")), ErrorMessageMemo(ui::Memo(this, "ErrorMessageMemo")),
      Recallable3MEdit(ui::Named(new QLineEdit(this), "Recallable3MEdit")),
      AddButton(ui::Named(new TButton(QStringLiteral("Add"), this), "AddButton")),
      DeleteButton(ui::Named(new TButton(QStringLiteral("Delete"), this), "DeleteButton")),
      BlockCodesTree(grid(this, "BlockCodesTree")),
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
  for (const auto &language : languages)
    LanguageFilterComboBox->addItem(QString::fromLatin1(language.first));
  CloseButton->SetModalResult(mrOk);
  // The message takes no line breaks.
  ui::OnKeyPress(ErrorMessageMemo,
                 [](QKeyEvent *key) { return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter; });

  PatronDiagTree->OnGetText = [this](PVirtualNode node, TColumnIndex column, QString &text) {
    if (const TDiagMessage *entry = FMessages ? FMessages->Items(int(node->Index())) : nullptr)
      text = column == 0 ? QString::number(entry->Code) : entry->Message;
  };
  PatronDiagTree->OnNewText = [this](PVirtualNode node, TColumnIndex column, const QString &text) {
    DiagnosticsNewText(int(node->Index()), column, text);
  };
  BlockCodesTree->OnGetText = [this](PVirtualNode node, TColumnIndex column, QString &text) {
    const IListPtr entries = FManager ? FManager->GetTranslations() : nullptr;
    if (!entries || node->Index() >= unsigned(entries->Count()))
      return;
    const auto entry = ItemAs<IBlockCodeTranslation>(entries->IteratorAt(int(node->Index())));
    text = column == 0 ? entry->GetBlockCodeId() + (entry->GetTranslated() ? QString() : QStringLiteral("*"))
                       : entry->GetTranslation();
  };
  // Only the translation is stored.
  BlockCodesTree->OnEditing = [](PVirtualNode, TColumnIndex column, bool &allowed) { allowed = column == 1; };
  BlockCodesTree->OnNewText = [this](PVirtualNode node, TColumnIndex column, const QString &text) {
    BlockCodeNewText(int(node->Index()), column, text);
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
  diagnosticsLayout->addWidget(PatronDiagTree);
  diagnosticsLayout->addWidget(
      ui::Named(new QLabel(QStringLiteral("3M Error Message"), diagnostics), "ErrorLabel"));
  diagnosticsLayout->addWidget(ErrorMessageMemo);
  diagnosticsLayout->addWidget(
      ui::Named(new QLabel(QStringLiteral("Recallable date on 3M receipt"), diagnostics), "RecallableLabel"));
  diagnosticsLayout->addWidget(Recallable3MEdit);
  diagnosticsLayout->addLayout(ui::ButtonRow({AddButton, DeleteButton}));
  DiagnosticsPageControl->addTab(diagnostics, QStringLiteral("Diagnostics Messages"));
  auto *blockCodes = new QWidget(DiagnosticsPageControl);
  auto *blockCodesLayout = new QVBoxLayout(blockCodes);
  blockCodesLayout->addWidget(BlockCodesTree);
  DiagnosticsPageControl->addTab(blockCodes, QStringLiteral("Block Codes"));

  auto *layout = new QVBoxLayout(this);
  layout->addLayout(filter);
  layout->addWidget(DiagnosticsPageControl);
  layout->addLayout(ui::ButtonRow({SaveButton, CloseButton}));
  // After the pages exist: adding them is no change of the user's.
  connect(LanguageFilterComboBox, &QComboBox::currentIndexChanged, this, [this] { RefreshButtonClick(); });
  connect(DiagnosticsPageControl, &QTabWidget::currentChanged, this,
          [this] { DiagnosticsPageControlChange(); });
}

TPatronDiagnosticMessagesForm::~TPatronDiagnosticMessagesForm()
{
  PatronDiagTree->Clear();
  BlockCodesTree->Clear();
}

QString TPatronDiagnosticMessagesForm::LanguageCode(int index)
{
  return index >= 0 && index < int(languages.size())
             ? QString::fromLatin1(languages[std::size_t(index)].second)
             : QString();
}

void TPatronDiagnosticMessagesForm::SyncWithDb()
{
  FMessages = std::make_unique<TDiagMessages>(GetSession());
  FManager = TBlockCodeTranslationManagerFactory::CreateManager();
  FManager->LoadLanguage(LanguageCode(english));
  {
    const QSignalBlocker blocker(LanguageFilterComboBox);
    LanguageFilterComboBox->setCurrentIndex(english);
  }
  CurrentLanguageLabel->setText(LanguageFilterComboBox->itemText(english));
  FillDiagnostics();
  FillBlockCodes();
  FDiagnosticsIndex = english;
  FBlockCodesIndex = english;
}

void TPatronDiagnosticMessagesForm::ShowMessage(const TMessageString *message)
{
  TStringTranslator::ShowDialogMessage(this, message, mtError, mbOK, 0);
}

void TPatronDiagnosticMessagesForm::TakeOutReservedCodes(bool intoControls)
{
  const auto takeOut = [&](int code, bool &taken, const std::function<void(const QString &)> &show) {
    const int index = FMessages->IndexOfCode(code);
    taken = index >= 0;
    if (!taken)
      return;
    if (intoControls)
      show(FMessages->Items(index)->Message);
    FMessages->Delete(index);
  };
  takeOut(errorMessageCode, FTookCode1,
          [this](const QString &text) { ErrorMessageMemo->setPlainText(text); });
  takeOut(recallableDateCode, FTookCode2, [this](const QString &text) { Recallable3MEdit->setText(text); });
  FShownRows = FMessages->Count();
}

void TPatronDiagnosticMessagesForm::PutBackReservedCodes()
{
  if (FTookCode1)
    FMessages->Add({errorMessageCode, ErrorMessageMemo->toPlainText()});
  if (FTookCode2)
    FMessages->Add({recallableDateCode, Recallable3MEdit->text()});
}

void TPatronDiagnosticMessagesForm::FillDiagnostics()
{
  ErrorMessageMemo->clear();
  Recallable3MEdit->clear();
  TakeOutReservedCodes(true);
  PatronDiagTree->Clear();
  PatronDiagTree->SetRootNodeCount(unsigned(FShownRows));
  PutBackReservedCodes();
}

void TPatronDiagnosticMessagesForm::FillBlockCodes()
{
  BlockCodesTree->Clear();
  BlockCodesTree->SetRootNodeCount(unsigned(FManager->GetTranslations()->Count()));
}

bool TPatronDiagnosticMessagesForm::CheckRows()
{
  for (int row = 0; row < FShownRows; ++row)
    if (FMessages->Items(row)->Message.trimmed().isEmpty()) {
      Beep();
      MessageDlg(GeneralModuleText("InvalidEntryMessage",
                                   "There is at least one invalid entry -  blank fields are not allowed."),
                 mtError, mbOK, 0);
      return false;
    }
  return true;
}

void TPatronDiagnosticMessagesForm::DiagnosticsNewText(int row, int column, const QString &text)
{
  TDiagMessage *entry = row < FShownRows ? FMessages->Items(row) : nullptr;
  if (!entry)
    return;
  if (column == 0) {
    bool number = false;
    const int code = text.trimmed().toInt(&number);
    if (number && code >= lowestTypedCode)
      entry->Code = code;
    else
      ShowMessage(DiagCodeRequirementsMessageString);
  } else if (text.trimmed().isEmpty()) {
    ShowMessage(NoBlanksMessageString);
  } else if (text.size() > messageLimit) {
    ShowMessage(DiagMessageLimitMessageString);
    entry->Message = text.left(messageLimit);
  } else {
    entry->Message = text;
  }
}

void TPatronDiagnosticMessagesForm::BlockCodeNewText(int row, int column, const QString &text)
{
  const IListPtr entries = FManager->GetTranslations();
  if (column != 1 || row >= entries->Count())
    return;
  if (text.trimmed().isEmpty()) {
    ShowMessage(NoBlanksMessageString);
  } else if (text.size() > translationLimit) {
    ShowMessage(BlockCodeTranslationLimitMessageString);
  } else {
    const auto entry = ItemAs<IBlockCodeTranslation>(entries->IteratorAt(row));
    entry->SetTranslation(text);
    entry->SetTranslated(true);
  }
}

// Add and Delete take the reserved codes out of the list and put them back with what their
// controls hold now, so an edit of the controls survives.
void TPatronDiagnosticMessagesForm::AddButtonClick()
{
  if (!CheckRows())
    return;
  TakeOutReservedCodes(false);
  FMessages->Add({});
  ++FShownRows;
  PatronDiagTree->SetRootNodeCount(unsigned(FShownRows));
  PutBackReservedCodes();
  PVirtualNode added = PatronDiagTree->GetFirst();
  while (PatronDiagTree->GetNextSibling(added))
    added = PatronDiagTree->GetNextSibling(added);
  PatronDiagTree->SetFocusedNode(added);
  PatronDiagTree->EditNode(added, 0);
}

void TPatronDiagnosticMessagesForm::DeleteButtonClick()
{
  const PVirtualNode focused = PatronDiagTree->FocusedNode();
  if (!focused || int(focused->Index()) >= FShownRows)
    return;
  const int code = FMessages->Items(int(focused->Index()))->Code;
  TakeOutReservedCodes(false);
  FMessages->Delete(FMessages->IndexOfCode(code));
  PatronDiagTree->Clear();
  PatronDiagTree->SetRootNodeCount(unsigned(FMessages->Count()));
  FShownRows = FMessages->Count();
  PutBackReservedCodes();
}

void TPatronDiagnosticMessagesForm::SaveButtonClick()
{
  const int language = LanguageFilterComboBox->currentIndex();
  if (DiagnosticsPageControl->currentIndex() == 1) {
    FManager->SaveLanguage(LanguageCode(language));
    FillBlockCodes();
    return;
  }
  if (!CheckRows())
    return;
  const QString chosen = LanguageFilterComboBox->currentText();
  if (chosen != CurrentLanguageLabel->text() &&
      MessageDlg(TranslationCopyToWarning->Caption() + u' ' + chosen + u'?', mtConfirmation, mbOKCancel, 0) !=
          mrOk)
    return;
  const auto keep = [this](int code, const QString &text) {
    TDiagMessage *entry = FMessages->FindCode(code);
    if (text.isEmpty())
      FMessages->Delete(FMessages->IndexOfCode(code));
    else if (entry)
      entry->Message = text;
    else
      FMessages->Add({code, text});
  };
  keep(errorMessageCode, ErrorMessageMemo->toPlainText());
  keep(recallableDateCode, Recallable3MEdit->text());
  FTookCode1 = FMessages->IndexOfCode(errorMessageCode) >= 0;
  FTookCode2 = FMessages->IndexOfCode(recallableDateCode) >= 0;
  RunSave([&](TSaveScope &) { FMessages->Save(LanguageCode(language)); },
          {.Other = GeneralMessage(&TGeneralDataModule::DbNotUpdatedMessage)}, true);
}

void TPatronDiagnosticMessagesForm::RefreshButtonClick()
{
  const int language = LanguageFilterComboBox->currentIndex();
  if (DiagnosticsPageControl->currentIndex() == 0) {
    FMessages->Load(LanguageCode(language));
    FillDiagnostics();
  } else {
    FManager->LoadLanguage(LanguageCode(language));
    FillBlockCodes();
  }
  CurrentLanguageLabel->setText(LanguageFilterComboBox->currentText());
}

void TPatronDiagnosticMessagesForm::DiagnosticsPageControlChange()
{
  {
    const QSignalBlocker blocker(LanguageFilterComboBox);
    if (DiagnosticsPageControl->currentIndex() == 0) {
      FBlockCodesIndex = LanguageFilterComboBox->currentIndex();
      LanguageFilterComboBox->setCurrentIndex(FDiagnosticsIndex);
    } else {
      FDiagnosticsIndex = LanguageFilterComboBox->currentIndex();
      LanguageFilterComboBox->setCurrentIndex(FBlockCodesIndex);
    }
  }
  RefreshButtonClick();
}
