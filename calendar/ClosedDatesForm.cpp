#include "calendar/ClosedDatesForm.h"

#include "calendar/CalendarItems.h"
#include "core/DialogContext.h"
#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "core/NodeKeys.h"
#include "core/SaveScope.h"
#include "platform/rtl/DateUtils.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/MonthCalendar.h"
#include "platform/ui/TextLimit.h"
#include "platform/ui/VirtualTree.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr TColumnIndex closedDateColumn = 0;
constexpr TColumnIndex definitionColumn = 1;
// The most days one selection of the calendar may span.
constexpr int maxSelectedDays = 100;

QLineEdit *newEdit(QWidget *parent, const char *name)
{
  auto *edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  return edit;
}

QLabel *newLabel(QWidget *parent, const char *name, const char *caption, QWidget *buddy)
{
  auto *label = new QLabel(QString::fromLatin1(caption), parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setBuddy(buddy);
  return label;
}

IDateRecordPtr recordOf(TVirtualStringTree *tree, PVirtualNode node)
{
  const IDateRecordPtr *record = tree->GetNodeData<IDateRecordPtr>(node);
  return record ? *record : nullptr;
}

} // namespace

TClosedDatesForm::TClosedDatesForm(QWidget *owner)
    : TQuarnellForm(owner), NameEdit(newEdit(this, "NameEdit")), MonthCalendar(new TMonthCalendar(this)),
      NewDefinitionEdit(newEdit(this, "NewDefinitionEdit")),
      AddButton(ui::Named(new TButton(QStringLiteral("Add"), this), "AddButton")),
      DateTree(new TVirtualStringTree(this)),
      DeleteButton(ui::Named(new TButton(QStringLiteral("Delete"), this), "DeleteButton")),
      OKBtn(ui::Named(new TButton(QStringLiteral("Ok"), this), "OKBtn")),
      CancelBtn(ui::Button(this, "CancelBtn", QStringLiteral("Cancel"), ui::TButtonKind::Cancel)),
      StatusBar(new TStatusBar(this))
{
  SetName(QStringLiteral("ClosedDatesForm"));
  SetCaption(QStringLiteral("Library Closed Dates"));
  LimitToColumn(NameEdit, "CLOSED_DATE_CATEGORY", "NAME");
  LimitToColumn(NewDefinitionEdit, "CLOSED_DATE", "NAME");
  MonthCalendar->setObjectName(QStringLiteral("MonthCalendar"));
  MonthCalendar->SetMultiSelect(true);
  MonthCalendar->SetMaxSelectRange(maxSelectedDays);
  DateTree->setObjectName(QStringLiteral("DateTree"));
  DateTree->Header().AddColumn(QStringLiteral("Closed Date"), 110);
  DateTree->Header().AddColumn(QStringLiteral("Date Definition"), 220);
  DateTree->Header().SetAutoResize(true);
  DateTree->SetMultiSelect(true);
  DateTree->SetFullRowSelect(true);
  StatusBar->setObjectName(QStringLiteral("StatusBar"));
  OKBtn->SetModalResult(mrOk);

  DateTree->OnGetText = [this](PVirtualNode node, TColumnIndex column, QString &text) {
    const IDateRecordPtr record = recordOf(DateTree, node);
    if (!record)
      return;
    if (column == closedDateColumn)
      text = DateToStr(QDateTimeToTDateTime(record->GetDate()));
    else if (column == definitionColumn)
      text = record->GetName();
  };
  DateTree->OnCompareNodes = [this](PVirtualNode node1, PVirtualNode node2, TColumnIndex column,
                                    int &result) {
    const IDateRecordPtr a = recordOf(DateTree, node1);
    const IDateRecordPtr b = recordOf(DateTree, node2);
    if (!a || !b)
      return;
    if (column == closedDateColumn)
      result = int(b->GetDate().date().daysTo(a->GetDate().date()));
    else if (column == definitionColumn)
      result = a->GetName().compare(b->GetName(), Qt::CaseInsensitive);
  };
  DateTree->OnHeaderClick = [this](TColumnIndex column, Qt::MouseButton, Qt::KeyboardModifiers) {
    headerClick(column);
  };
  DateTree->OnChange = [this](PVirtualNode) { updateButtons(); };

  AddButton->SetOnClick([this] { AddButtonClick(); });
  DeleteButton->SetOnClick([this] { DeleteButtonClick(); });
  OKBtn->SetOnClick([this] { OKBtnClick(); });
  for (QLineEdit *edit : {NameEdit, NewDefinitionEdit}) {
    ui::OnEvent(edit, &QLineEdit::textChanged, this, [this] { updateButtons(); });
    ui::OnEvent(edit, &QLineEdit::returnPressed, this, [this] {
      if (AddButton->isEnabled())
        AddButtonClick();
    });
  }
  ui::OnEvent(NameEdit, &QLineEdit::editingFinished, this, [this] { takeName(); });

  auto *nameRow = new QHBoxLayout;
  nameRow->addWidget(newLabel(this, "NameLabel", "Name:", NameEdit));
  nameRow->addWidget(NameEdit, 1);
  auto *definitionRow = new QHBoxLayout;
  definitionRow->addWidget(newLabel(this, "NewDefinitionLabel", "New Definition", NewDefinitionEdit));
  definitionRow->addWidget(NewDefinitionEdit, 1);
  definitionRow->addWidget(AddButton);
  auto *listRow = new QHBoxLayout;
  listRow->addWidget(DateTree, 1);
  auto *listButtons = new QVBoxLayout;
  listButtons->addWidget(DeleteButton);
  listButtons->addStretch();
  listRow->addLayout(listButtons);
  auto *closeRow = ui::ButtonRow({OKBtn, CancelBtn});
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(nameRow);
  layout->addWidget(MonthCalendar);
  layout->addLayout(definitionRow);
  layout->addLayout(listRow, 1);
  layout->addLayout(closeRow);
  layout->addWidget(StatusBar);
}

void TClosedDatesForm::FormCreate()
{
  MonthCalendar->SetDate(QDate::currentDate());
  FCategoryId = -1;
  updateButtons();
}

void TClosedDatesForm::SyncWithDb()
{
  // Read again (a refused save), a stored category loaded shows as stored now.
  if (FCategoryLoaded && FCategoryId >= 0) {
    FCategoryLoaded = false;
    SetCategoryId(FCategoryId);
    return;
  }
  // A category node names its category; Add on the Closed Dates node starts a new one.
  const TDialogContext &context = Context();
  bool numeric = false;
  int categoryId = context.NodeId.toInt(&numeric);
  if (!numeric || context.EditMode == EditModeAdd || context.NodeKey == NodeKey::CircClosedDates)
    categoryId = -1;
  SetCategoryId(categoryId);
}

void TClosedDatesForm::SetCategoryId(int categoryId)
{
  // The opening loads the category of the node; the dispatcher names the same one again.
  if (FCategoryLoaded && categoryId == FCategoryId)
    return;
  FCategoryLoaded = true;
  FCategoryId = categoryId;
  FManager = TClosedDateCategoryManagerFactory::CreateManager(Context().UserId);
  FCategory = FManager->GetCategory(categoryId);
  // A category another workstation deleted is gone: nothing is shown, and its rows read are none.
  const TBind category("Category", FCategory ? FCategory->GetId() : categoryId);
  FRowsRead->SetSelects({{QStringLiteral("CLOSED_DATE_CATEGORY"),
                          QStringLiteral("select * from CLOSED_DATE_CATEGORY where CATEGORY_ID = :Category"),
                          {category}},
                         {QStringLiteral("CLOSED_DATE"),
                          QStringLiteral("select * from CLOSED_DATE where CATEGORY_ID = :Category"),
                          {category}}});
  FRowsRead->Read(GetSession());
  refresh();
  showStatus();
}

void TClosedDatesForm::refresh()
{
  NameEdit->setText(FCategory ? FCategory->GetName() : QString());
  DateTree->Clear();
  if (!FCategory)
    return;
  const auto records = ItemsOf<IDateRecord>(FCategory->GetClosedDates()->GetDates());
  DateTree->SetRootNodeCount(unsigned(records.size()));
  unsigned index = 0;
  for (PVirtualNode node = DateTree->GetFirst(); node; node = DateTree->GetNextSibling(node))
    DateTree->SetNodeData(node, records[index++]);
  // The list keeps itself sorted once a column was chosen.
  const TVTHeader &header = DateTree->Header();
  if (header.SortColumn() >= 0)
    DateTree->SortTree(header.SortColumn(), header.SortDirection());
}

void TClosedDatesForm::showStatus()
{
  StatusBar->SetSimpleText(QString());
  if (!FCategory)
    return;
  StatusBar->SetSimpleText(LastModifiedAtText(FCategory->GetTimestamp(), FCategory->GetUserId()));
}

void TClosedDatesForm::updateButtons()
{
  AddButton->setEnabled(!NewDefinitionEdit->text().isEmpty());
  DeleteButton->setEnabled(DateTree->SelectedCount() > 0);
  OKBtn->setEnabled(!NameEdit->text().isEmpty());
}

void TClosedDatesForm::takeName()
{
  if (FCategory && !NameEdit->text().isEmpty())
    FCategory->SetName(NameEdit->text());
}

void TClosedDatesForm::headerClick(TColumnIndex column)
{
  TVTHeader &header = DateTree->Header();
  TSortDirection direction = sdAscending;
  if (header.SortColumn() == column && header.SortDirection() == sdAscending)
    direction = sdDescending;
  DateTree->SortTree(column, direction);
}

void TClosedDatesForm::AddButtonClick()
{
  if (!FCategory)
    return;
  const IListPtr dates = FCategory->GetClosedDates()->GetDates();
  const QString definition = NewDefinitionEdit->text();
  for (QDate day = MonthCalendar->Date(); day <= MonthCalendar->EndDate(); day = day.addDays(1))
    dates->Add(TDateRecordFactory::Create(definition, QDateTime(day, QTime(0, 0))));
  refresh();
  updateButtons();
}

void TClosedDatesForm::DeleteButtonClick()
{
  if (!FCategory)
    return;
  const IListPtr dates = FCategory->GetClosedDates()->GetDates();
  for (PVirtualNode node = DateTree->GetFirstSelected(); node; node = DateTree->GetNextSelected(node))
    if (const IDateRecordPtr record = recordOf(DateTree, node))
      dates->Remove(record);
  DateTree->DeleteSelectedNodes();
  updateButtons();
}

void TClosedDatesForm::OKBtnClick()
{
  // A failed save is told and the dialog stays open with the edits.
  takeName();
  if (!FCategory) {
    SetModalResult(mrNone);
    return;
  }
  const bool saved = SaveInScope(
      MainDM->MainSession,
      [this](TSaveScope &scope) { FRowsRead->Write(scope, [this] { FManager->WriteCategory(*FCategory); }); },
      [this](const std::exception &error) {
        TellSaveFailure(error, {.Other = DialogText::SaveFailed}, true);
        if (dynamic_cast<const EChangedElsewhere *>(&error))
          SyncWithDb();
      });
  if (!saved)
    SetModalResult(mrNone);
}
