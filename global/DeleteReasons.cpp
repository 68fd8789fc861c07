/*
 * Runs a dialog with one tab per reason type, each a TListPane fed by its own
 * TDeleteReasonManager. SyncWithDb must come first, as it gives the panes their sources; a page is
 * then loaded when it is first shown, and FFilled remembers which ones are. Typed text passes
 * through StoreText, which trims and shortens it. Save checks and writes the filled pages
 * together, while Delete acts on the current page and is committed on its own.
 */
#include "global/DeleteReasons.h"

#include "core/DialogTexts.h"
#include "core/ListPane.h"
#include "foundation/GeneralModule.h"
#include "foundation/Translator.h"
#include "platform/rtl/Beep.h"
#include "platform/ui/Components.h"
#include "platform/ui/SideTabs.h"
#include "platform/ui/VirtualTree.h"

#include <QHBoxLayout>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr int codeLength = 35;
constexpr int descriptionLength = 100;
const QString code = QStringLiteral("CODE");
const QString description = QStringLiteral("DESCRIPTION");

struct TPageName {
  const char *caption;
  const char *tree;
};

// The position is the reason type, and the constructor adds the tabs in this order, so that a
// tab's index can serve as the type everywhere in the form. Reordering entries would show reasons
// under the wrong heading.
const std::array<TPageName, DeleteReasonTypeCount> pages{{
    {"Purchase Orders", "DeleteReasonPOTree"},
    {"Invoices", "DeleteReasonInvoiceTree"},
    {"Payments", "DeleteReasonPaymentTree"},
    {"Claims", "DeleteReasonClaimsTree"},
    {"Bibliographic Records", "DeleteReasonBibTree"},
    {"Item Records", "DeleteReasonItemTree"},
    {"Profiles", "DeleteReasonProfileTree"},
    {"Circulars", "DeleteReasonCircularTree"},
}};

TButton *newButton(QWidget *parent, const char *name, const char *caption)
{
  return ui::Named(new TButton(QString::fromLatin1(caption), parent), name);
}

TMessageString *newMessage(QObject *owner, const char *name, const char *caption)
{
  return new TMessageString(QString::fromLatin1(name), QString::fromLatin1(caption), owner);
}

} // namespace

TDeleteReasonsForm::TDeleteReasonsForm(QWidget *owner)
    : TQuarnellForm(owner), DeleteReasonPageControl(new ui::TSideTabs(this)),
      AddButton(newButton(this, "AddButton", "Add")), DeleteButton(newButton(this, "DeleteButton", "Delete")),
      SaveButton(newButton(this, "SaveButton", "Save")),
      CancelButton(newButton(this, "CancelButton", "Cancel")),
      CodeLength(newMessage(this, "CodeLength",
                            "Code exceeded maximum length and has been truncated to 35 characters.")),
      DescriptionLength(
          newMessage(this, "DescriptionLength",
                     "Description exceeds maximum length and has been truncated to 100 characters.")),
      BlankCode(newMessage(this, "BlankCode", "Reason code cannot be blank. Please correct.")),
      BlankDescription(
          newMessage(this, "BlankDescription", "Reason description cannot be blank. Please correct."))
{
  SetName(QStringLiteral("DeleteReasonsForm"));
  SetCaption(QStringLiteral("Reason for Deletion"));
  SetHelpContext(1848);
  DeleteReasonPageControl->setObjectName(QStringLiteral("DeleteReasonPageControl"));
  for (int reasonType = 0; reasonType < DeleteReasonTypeCount; ++reasonType) {
    auto *page = new TListPane(*this, DeleteReasonPageControl);
    FPages[size_t(reasonType)] = page;
    TVirtualStringTree *tree = page->Grid;
    tree->setObjectName(QString::fromLatin1(pages[size_t(reasonType)].tree));
    ui::SetHelpContext(tree, 1851);
    tree->SetMultiSelect(false);
    page->SetColumns({{.Caption = QStringLiteral("Code"), .Field = code, .Width = 150},
                      {.Caption = QStringLiteral("Description"), .Field = description, .Width = 350}});
    page->OwnLengthChecks = {code, description};
    // The reason type is captured by value, so each pane's callback keeps its own page number
    // after the loop has moved on.
    page->StoreText = [this, reasonType](TListRow &reason, int column, const QString &text) {
      StoreText(reasonType, reason, column, text);
    };
    tree->OnClick = [this, tree] { DeleteButton->setEnabled(tree->GetFirstSelected() != nullptr); };
    DeleteReasonPageControl->addTab(page, QString::fromLatin1(pages[size_t(reasonType)].caption));
  }
  DeleteButton->setEnabled(false);
  AddButton->SetOnClick([this] { Page(ActiveType())->AddRow(); });
  DeleteButton->SetOnClick([this] { DeleteButtonClick(); });
  SaveButton->SetOnClick([this] { SaveButtonClick(); });
  CancelButton->SetModalResult(mrCancel);
  CancelButton->SetCancel(true);
  // Connected after the tabs are added: QTabWidget also signals the change from no tab to the
  // first one, which would load a page before SyncWithDb has given it a source.
  ui::OnEvent(DeleteReasonPageControl, &QTabWidget::currentChanged, this, [this] { FillPage(ActiveType()); });

  auto *buttons = new QHBoxLayout;
  for (TButton *button : {AddButton, DeleteButton})
    buttons->addWidget(button);
  buttons->addStretch();
  for (TButton *button : {SaveButton, CancelButton})
    buttons->addWidget(button);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(DeleteReasonPageControl);
  layout->addLayout(buttons);
}

TDeleteReasonsForm::~TDeleteReasonsForm() = default;

TVirtualStringTree *TDeleteReasonsForm::Tree(int reasonType) const
{
  return Page(reasonType)->Grid;
}

void TDeleteReasonsForm::SyncWithDb()
{
  // Each sync gives the panes new managers on the form's session. The flags are then cleared, as
  // FillPage would otherwise skip the pages loaded before; the other tabs load again when they are
  // next shown.
  for (int reasonType = 0; reasonType < DeleteReasonTypeCount; ++reasonType)
    Page(reasonType)->SetSource(std::make_shared<TDeleteReasonManager>(GetSession(), reasonType));
  FFilled.fill(false);
  FillPage(ActiveType());
}

int TDeleteReasonsForm::ActiveType() const
{
  return DeleteReasonPageControl->currentIndex();
}

void TDeleteReasonsForm::FillPage(int reasonType)
{
  // The range is tested before FFilled is read, because currentIndex is -1 when there is no
  // current tab. A page already filled isn't loaded again, so switching tabs keeps unsaved edits.
  if (reasonType < 0 || reasonType >= DeleteReasonTypeCount || FFilled[size_t(reasonType)])
    return;
  Page(reasonType)->Load();
  // Set only after Load returns, so a page whose loading throws still counts as unfilled and is
  // tried again on the next visit.
  FFilled[size_t(reasonType)] = true;
}

void TDeleteReasonsForm::StoreText(int reasonType, TListRow &reason, int column, QString text)
{
  // Trimming comes before measuring: a code of 34 characters followed by 3 blanks counts as 34 and
  // is kept without a warning.
  text = text.trimmed();
  const int limit = column == 0 ? codeLength : descriptionLength;
  if (text.length() > limit) {
    TStringTranslator::ShowFormMessage(this, column == 0 ? CodeLength : DescriptionLength, mtWarning, mbOK,
                                       0);
    // The row number comes from the distance to the start of the pane's rows: for the third row it
    // is 2. This holds only while reason is an element of that very vector; a copy of the row
    // would give a meaningless number.
    Page(reasonType)->FocusCell(int(&reason - Page(reasonType)->Rows().data()), column);
    // A code of 40 characters keeps its first 35, a description of 120 its first 100.
    text = text.left(limit);
  }
  reason.Fields.insert(column == 0 ? code : description, text);
}

void TDeleteReasonsForm::DeleteButtonClick()
{
  const TDialogErrorTexts texts{.InUse = GeneralMessage(&TGeneralDataModule::RecordCannotBeDeletedMessage),
                                .Other = GeneralMessage(&TGeneralDataModule::DbNotUpdatedMessage)};
  TListPane *page = Page(ActiveType());
  page->DeleteSelectedRows(texts);
  // A deletion is committed at once; a failed commit brings its reason back.
  if (HasPendingWork())
    page->SaveEnded(RunSave([](TSaveScope &) {}, texts));
}

bool TDeleteReasonsForm::CheckReasons()
{
  // Pages that were not opened are passed over, as nothing can have been changed on them. The
  // check stops at the first blank field, looking at the code before the description, so the user
  // is told of one problem at a time.
  for (int reasonType = 0; reasonType < DeleteReasonTypeCount; ++reasonType) {
    if (!FFilled[size_t(reasonType)])
      continue;
    const std::vector<TListRow> &reasons = Page(reasonType)->Rows();
    for (size_t index = 0; index < reasons.size(); ++index) {
      TMessageString *message = nullptr;
      if (reasons[index].Fields.value(code).toString().trimmed().isEmpty())
        message = BlankCode;
      else if (reasons[index].Fields.value(description).toString().trimmed().isEmpty())
        message = BlankDescription;
      if (!message)
        continue;
      Beep();
      TStringTranslator::ShowFormMessage(this, message, mtWarning, mbOK, 0);
      // The faulty reason may be on another tab, so its page is brought up before the cell gets
      // the focus. The page is already filled, so the tab change loads nothing and the rows keep
      // their edits.
      DeleteReasonPageControl->setCurrentIndex(reasonType);
      Page(reasonType)->FocusCell(int(index), 0);
      return false;
    }
  }
  return true;
}

void TDeleteReasonsForm::SaveButtonClick()
{
  // A cell still being edited has its text only in the editor; ending the edit first lets the
  // check and the save see it.
  TVirtualStringTree *tree = Tree(ActiveType());
  if (tree->IsEditing())
    tree->EndEditNode();
  if (!CheckReasons())
    return;
  // The filled pages are written within one RunSave and share its scope, so there is a single
  // outcome for all of them. An unfilled page is left out, as it holds no loaded rows.
  const bool saved = RunSave(
      [this](TSaveScope &scope) {
        for (int reasonType = 0; reasonType < DeleteReasonTypeCount; ++reasonType)
          if (FFilled[size_t(reasonType)])
            Page(reasonType)->Save(scope);
      },
      {.Duplicate = GeneralMessage(&TGeneralDataModule::DuplicateEntriesMessage),
       .Other = GeneralMessage(&TGeneralDataModule::DbNotUpdatedMessage)},
      true);
  // Every pane is told the common result, including those that weren't filled.
  for (TListPane *page : FPages)
    page->SaveEnded(saved);
  // After a failed save the dialog stays open with its rows, so the user can correct them and try
  // again.
  if (saved)
    SetModalResult(mrOk);
}
