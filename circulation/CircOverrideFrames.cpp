/*
 * Shows a cell's override notices and override fines in two grids that edit the held list
 * directly. Initialize loads the list through its manager and fillTree gives the tree one root
 * node per element. The tree then asks back through its handlers: OnInitNode ties a node to the
 * element at its index, OnGetText reads that element and OnNewText writes into it. The list
 * therefore follows each finished edit, and nothing has to be copied back from the grid. Storing
 * the list is left to the holder of the frame.
 */
#include "circulation/CircOverrideFrames.h"

#include "circulation/CircNotice.h"
#include "components/CurrencyController.h"
#include "components/DruxCurrencyEdit.h"
#include "components/EditLinks.h"
#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "core/NumberScale.h"
#include "foundation/StdTypedList.h"
#include "foundation/Translator.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Binder.h"
#include "platform/ui/Components.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/VirtualTree.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {

// These are the positions at which the constructor adds the header's columns, so a change of order
// has to be made in both places.
constexpr TColumnIndex numberColumn = 0;
constexpr TColumnIndex periodColumn = 1;
constexpr TColumnIndex unitsColumn = 2;
constexpr TColumnIndex typeColumn = 3;

// The fine tree's columns, tied in the same way to the order of its AddColumn calls.
constexpr TColumnIndex startColumn = 0;
constexpr TColumnIndex endColumn = 1;
constexpr TColumnIndex fineColumn = 2;

// The result shares ownership with the node, so an element fetched here stays alive after its node
// is deleted. It is null when the node has no data.
template <class I> std::shared_ptr<I> elementOf(TVirtualStringTree *tree, PVirtualNode node)
{
  const auto *element = tree->GetNodeData<std::shared_ptr<I>>(node);
  return element ? *element : nullptr;
}

// The list's element at the index as I.
template <class I> std::shared_ptr<I> elementAt(const IListPtr &list, int index)
{
  // Just the upper end is checked, so the index must not be negative. In a list of 3, index 2
  // gives the last element and index 3 gives null, as does a null list.
  return list && index < list->Count() ? ItemAs<I>(list->IteratorAt(index)) : nullptr;
}

// Walks the root nodes from the first to the one with no next sibling; null for an empty tree.
// Straight after the Add buttons raise the node count, this is the node of the element just
// appended.
PVirtualNode lastNode(TVirtualStringTree *tree)
{
  PVirtualNode last = tree->GetFirst();
  while (last && tree->GetNextSibling(last))
    last = tree->GetNextSibling(last);
  return last;
}

// The tree, its Add and Delete buttons beside it, and the label above.
void layOut(TFrame *frame, QLabel *label, TVirtualStringTree *tree, TButton *add, TButton *remove)
{
  auto *buttons = new QVBoxLayout;
  buttons->addWidget(add);
  buttons->addWidget(remove);
  buttons->addStretch(1);
  auto *body = new QHBoxLayout;
  body->addWidget(tree, 1);
  body->addLayout(buttons);
  // This layout alone is built on the frame. The two inner ones get their owner when they are
  // added to another layout.
  auto *layout = new QVBoxLayout(frame);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(label);
  layout->addLayout(body, 1);
}

} // namespace

// --- Notices ---

TNoticeFrame::TNoticeFrame(QWidget *parent)
    : TFrame(parent), OverrideNoticeLabel(ui::Named(new QLabel(QStringLiteral("Override Notices:"), this),
                                                    "OverrideNoticeLabel")),
      NoticeTree(ui::Named(new TVirtualStringTree(this), "NoticeTree")),
      AddButton(ui::Named(new TButton(QStringLiteral("Add"), this), "AddButton")),
      DeleteButton(ui::Named(new TButton(QStringLiteral("Delete"), this), "DeleteButton")),
      InvalidNoticeNumberType(new TMessageString(
          QStringLiteral("InvalidNoticeNumberType"),
          QStringLiteral("Sorry, you may not have two notices with the same number and type."), this)),
      FNotices(TStdTypedListFactory::CreateList<ICircNotice>())
{
  SetName(QStringLiteral("NoticeFrame"));
  TVTHeader &header = NoticeTree->Header();
  header.AddColumn(QStringLiteral("Number"), 60);
  header.AddColumn(QStringLiteral("Period"), 60);
  header.AddColumn(QStringLiteral("Units"), 83);
  header.AddColumn(QStringLiteral("Type"), 84);
  NoticeTree->SetEditable(true);
  NoticeTree->SetFullRowSelect(true);
  NoticeTree->SetGridLines(true);

  // Root nodes alone stand for notices. The node keeps the element itself, so later reads and
  // writes do not depend on its index.
  NoticeTree->OnInitNode = [this](PVirtualNode parent, PVirtualNode node) {
    if (!parent)
      NoticeTree->SetNodeData(node, elementAt<ICircNotice>(FNotices, int(node->Index())));
  };
  NoticeTree->OnGetText = [this](PVirtualNode node, TColumnIndex column, QString &text) {
    const ICircNoticePtr notice = elementOf<ICircNotice>(NoticeTree, node);
    if (!notice)
      return;
    switch (column) {
    case numberColumn:
      text = QString::number(notice->GetNoticeNumber());
      break;
    case periodColumn:
      text = QString::number(notice->GetNoticePeriod());
      break;
    case unitsColumn:
      // Period types count from 1 and the names from 0: type 2 reads name 1, Hours. A type outside
      // 1 to 4 shows as blank, because value() returns an empty string for an index out of range.
      text = FUnitNames.value(notice->GetPeriodType() - 1);
      break;
    case typeColumn:
      // Delivery types count from 0, as the names do, so no shift is needed here.
      text = FDeliveryNames.value(notice->GetDeliveryType());
      break;
    default:
      text.clear();
      break;
    }
  };
  // Units and type are picked from the names, which OnNewText later looks up again. For the number
  // and the period the link is left as the tree passed it.
  NoticeTree->OnCreateEditor = [this](PVirtualNode, TColumnIndex column, IVTEditLinkPtr &link) {
    if (column == unitsColumn)
      link = std::make_shared<TComboEditLink>(FUnitNames, false, false);
    else if (column == typeColumn)
      link = std::make_shared<TComboEditLink>(FDeliveryNames, false, false);
  };
  NoticeTree->OnNewText = [this](PVirtualNode node, TColumnIndex column, const QString &text) {
    const ICircNoticePtr notice = elementOf<ICircNotice>(NoticeTree, node);
    if (!notice)
      return;
    try {
      switch (column) {
      case numberColumn:
        // The conversion runs before the setter is called, so a text that fails to convert leaves
        // the notice untouched.
        notice->SetNoticeNumber(StrToInt(text));
        break;
      case periodColumn:
        notice->SetNoticePeriod(StrToInt64(text));
        break;
      case unitsColumn:
        // The reverse of the shift in OnGetText: Hours is found at index 1 and stored as 2. A text
        // that matches no name is ignored. Two units translated to the same word would both be
        // stored as the first.
        if (const int index = int(FUnitNames.indexOf(text)); index >= 0)
          notice->SetPeriodType(index + 1);
        break;
      case typeColumn:
        if (const int index = int(FDeliveryNames.indexOf(text)); index >= 0)
          notice->SetDeliveryType(index);
        break;
      default:
        break;
      }
    } catch (const EConvertError &error) {
      // Not a number: the value stays as it was.
      MessageDlg(error.Message(), mtError, mbOK, 0);
    }
  };
  // Focus leaving the tree ends an open edit and keeps its text, so the notice is up to date when
  // a button elsewhere is used.
  NoticeTree->OnExit = [this] {
    if (NoticeTree->IsEditing())
      NoticeTree->EndEditNode();
  };
  AddButton->SetOnClick([this] { AddButtonClick(); });
  DeleteButton->SetOnClick([this] { DeleteButtonClick(); });
  layOut(this, OverrideNoticeLabel, NoticeTree, AddButton, DeleteButton);
}

// The tree is a child widget, which the base class destroys after this class's own members are
// gone. Clearing it here releases the nodes and their notices while the members used by the
// handlers still exist.
TNoticeFrame::~TNoticeFrame()
{
  NoticeTree->Clear();
}

void TNoticeFrame::Initialize(int kind, int locationId, const QString &patronTypeId, int itemClassId)
{
  FCell = {kind, locationId, patronTypeId, itemClassId};
  // The position of each name is its code: the tree handlers turn index into stored value and
  // back. Reordering the names would change what existing rows mean. Both lists are filled before
  // fillTree so that the first drawing finds them.
  FUnitNames = {GeneralModuleText("UnitsMinutes", "Minutes"), GeneralModuleText("UnitsHours", "Hours"),
                GeneralModuleText("UnitsDays", "Days"), GeneralModuleText("UnitsYears", "Years")};
  FDeliveryNames = {GeneralModuleText("CommunicationTypePaper", "Paper"),
                    GeneralModuleText("CommunicationTypeEmail", "E-mail"),
                    GeneralModuleText("CommunicationTypeText", "Text"),
                    GeneralModuleText("CommunicationTypeTextAndEmail", "Both text & e-mail")};
  FManager = TCircNoticeManagerFactory::CreateManager();
  // A kind that names no table has no rows: the frame edits an empty list.
  FNotices = FManager->GetNotices(kind, locationId, patronTypeId, itemClassId);
  if (!FNotices)
    FNotices = TStdTypedListFactory::CreateList<ICircNotice>();
  fillTree();
}

// Drops the old nodes first, since each holds an element of the list it was made from. FNotices
// has to be in place before the count is set, because OnInitNode reads it by index.
void TNoticeFrame::fillTree()
{
  NoticeTree->Clear();
  NoticeTree->SetRootNodeCount(unsigned(FNotices->Count()));
}

// Without a manager, that is before Initialize, the frame counts as valid. The check looks at the
// list, so text in an open editor counts once the edit has ended.
bool TNoticeFrame::IsValid() const
{
  return !FManager || FManager->IsValid(FNotices);
}

// After this the units and types show as blank and a choice in those columns matches nothing,
// until Initialize fills the names again.
void TNoticeFrame::FreeLists()
{
  FUnitNames.clear();
  FDeliveryNames.clear();
}

void TNoticeFrame::AddButtonClick()
{
  // Ends the open edit so that its text reaches its own notice before the editor moves to the new
  // row.
  if (NoticeTree->IsEditing())
    NoticeTree->EndEditNode();
  // The defaults are the same each time, so adding two notices and leaving both unchanged gives
  // two of number 1 and type Paper, which IsValid reports as false.
  FNotices->Add(TCircNoticeFactory::Create(1, 1, 1, 0));
  // The notice is already in the list when the count grows, so the new node's index finds it.
  // Raising the count without clearing leaves the other nodes as they are.
  NoticeTree->SetRootNodeCount(unsigned(FNotices->Count()));
  NoticeTree->EditNode(lastNode(NoticeTree), numberColumn);
}

void TNoticeFrame::DeleteButtonClick()
{
  // Cancels where Add ends the edit: the row is about to go, and its half-typed text should not be
  // converted or raise a message.
  if (NoticeTree->IsEditing())
    NoticeTree->CancelEditNode();
  PVirtualNode node = NoticeTree->FocusedNode();
  const ICircNoticePtr notice = node ? elementOf<ICircNotice>(NoticeTree, node) : nullptr;
  if (!notice)
    return;
  // The list and the tree drop the same entry, which keeps node indexes and list positions in
  // step. The notice is fetched before the node that holds it is deleted.
  FNotices->Remove(notice);
  NoticeTree->DeleteNode(node);
}

// --- Fines ---

TFineFrame::TFineFrame(QWidget *parent)
    : TFrame(parent),
      OverrideFineLabel(ui::Named(new QLabel(QStringLiteral("Override Fines:"), this), "OverrideFineLabel")),
      FineTree(ui::Named(new TVirtualStringTree(this), "FineTree")),
      AddButton(ui::Named(new TButton(QStringLiteral("Add"), this), "AddButton")),
      DeleteButton(ui::Named(new TButton(QStringLiteral("Delete"), this), "DeleteButton")),
      EnterInteger(new TMessageString(QStringLiteral("EnterInteger"),
                                      QStringLiteral("Please enter an integer value"), this)),
      FFines(TStdTypedListFactory::CreateList<ICircFine>())
{
  SetName(QStringLiteral("FineFrame"));
  TVTHeader &header = FineTree->Header();
  header.AddColumn(QStringLiteral("Start"), 66);
  header.AddColumn(QStringLiteral("End"), 80);
  header.AddColumn(QStringLiteral("Fine"), 84);
  header.SetAutoResize(true);
  FineTree->SetEditable(true);

  FineTree->OnInitNode = [this](PVirtualNode parent, PVirtualNode node) {
    if (!parent)
      FineTree->SetNodeData(node, elementAt<ICircFine>(FFines, int(node->Index())));
  };
  FineTree->OnGetText = [this](PVirtualNode node, TColumnIndex column, QString &text) {
    const ICircFinePtr fine = elementOf<ICircFine>(FineTree, node);
    if (!fine)
      return;
    switch (column) {
    case startColumn:
      text = QString::number(fine->GetStartPeriod());
      break;
    case endColumn:
      text = QString::number(fine->GetEndPeriod());
      break;
    case fineColumn: {
      TCurrencyController *controller = MainDM->CurrencyController;
      // The fine is converted to the units the formatter takes; OnNewText makes the opposite
      // conversion before it stores an amount.
      text = controller->FormatCurrency(controller->DefaultCurrency(), Amount::Units(fine->GetFine()));
      break;
    }
    default:
      text.clear();
      break;
    }
  };
  FineTree->OnCreateEditor = [this](PVirtualNode, TColumnIndex column, IVTEditLinkPtr &link) {
    // Forgets the editor of the previous edit, so that OnNewText cannot take an amount from it.
    // The new one is kept in a member because its amount is read again in OnNewText.
    FFineLink.reset();
    if (column != fineColumn)
      return;
    TCurrencyController *controller = MainDM->CurrencyController;
    FFineLink = std::make_shared<TCurrencyEditLink>();
    FFineLink->Edit()->SetCurrencyCode(controller->DefaultCurrency());
    FFineLink->Edit()->SetController(controller);
    link = FFineLink;
  };
  FineTree->OnNewText = [this](PVirtualNode node, TColumnIndex column, const QString &text) {
    const ICircFinePtr fine = elementOf<ICircFine>(FineTree, node);
    if (!fine)
      return;
    if (column == fineColumn) {
      TCurrencyController *controller = MainDM->CurrencyController;
      const QString code = controller->DefaultCurrency();
      // The amount comes from the editor itself, and the text is parsed when there is no such
      // editor. For example, a fine of 1.20 in a currency without decimals shows as 1: leaving
      // that 1 unchanged returns below and does not store 1.00.
      const qint64 units = FFineLink ? FFineLink->Edit()->Amount() : controller->ParseCurrency(text, code);
      // An amount left as the cell shows it keeps the fine, which a currency of fewer decimals
      // shows rounded.
      if (units ==
          controller->ParseCurrency(controller->FormatCurrency(code, Amount::Units(fine->GetFine())), code))
        return;
      // The whole hundredths typed: an amount its column cannot hold, or one of more decimals (a
      // currency of three or four), is refused and the band keeps its fine.
      try {
        fine->SetFine(Amount::TakeExactHundredths(units, QStringLiteral("Fine")));
      } catch (const EAmountTooLarge &) {
        MessageDlg(TStringTranslator::TranslateFormMessage(this, EnterInteger), mtInformation, mbOK, 0);
      } catch (const EAmountDecimals &error) {
        MessageDlg(TooManyDecimalsText(error.Field(), error.Decimals()), mtInformation, mbOK, 0);
      }
      return;
    }
    if (column != startColumn && column != endColumn)
      return;
    // An empty text starts as refused, and one character other than 0 to 9 refuses the rest. "12"
    // passes, "-5" and "1 2" do not.
    bool digits = !text.isEmpty();
    for (const QChar c : text)
      digits = digits && c >= u'0' && c <= u'9';
    // The conversion fails on digits too many for 64 bits, and the limit catches those that still
    // fit: 9999999999 is taken, 10000000000 is refused.
    qint64 value = 0;
    // Digits beyond what the NUMBER(10) periods keep are no integer value either.
    if (!digits || !TryStrToInt64(text, value) || value > 9999999999LL) {
      MessageDlg(TStringTranslator::TranslateFormMessage(this, EnterInteger), mtInformation, mbOK, 0);
      return;
    }
    if (column == startColumn)
      fine->SetStartPeriod(value);
    else
      fine->SetEndPeriod(value);
  };
  FineTree->OnExit = [this] {
    if (FineTree->IsEditing())
      FineTree->EndEditNode();
  };
  AddButton->SetOnClick([this] { AddButtonClick(); });
  DeleteButton->SetOnClick([this] { DeleteButtonClick(); });
  layOut(this, OverrideFineLabel, FineTree, AddButton, DeleteButton);
}

// Clears the tree while FFines and the other members still exist, as the notice frame does.
TFineFrame::~TFineFrame()
{
  FineTree->Clear();
}

void TFineFrame::Initialize(int kind, int locationId, const QString &patronTypeId, int itemClassId)
{
  FCell = {kind, locationId, patronTypeId, itemClassId};
  FManager = TCircFineManagerFactory::CreateManager();
  FFines = FManager->GetFines(kind, locationId, patronTypeId, itemClassId);
  // An empty list takes the place of null, so fillTree and the buttons can use FFines without a
  // check.
  if (!FFines)
    FFines = TStdTypedListFactory::CreateList<ICircFine>();
  fillTree();
}

void TFineFrame::fillTree()
{
  FineTree->Clear();
  FineTree->SetRootNodeCount(unsigned(FFines->Count()));
}

void TFineFrame::AddButtonClick()
{
  if (FineTree->IsEditing())
    FineTree->EndEditNode();
  // The band goes into the list before the count grows, since OnInitNode looks it up by the new
  // node's index.
  FFines->Add(TCircFineFactory::Create(0, 0, 0));
  FineTree->SetRootNodeCount(unsigned(FFines->Count()));
  FineTree->EditNode(lastNode(FineTree), startColumn);
}

void TFineFrame::DeleteButtonClick()
{
  // The text being typed belongs to the row that is going, so it is dropped and not checked.
  if (FineTree->IsEditing())
    FineTree->CancelEditNode();
  PVirtualNode node = FineTree->FocusedNode();
  const ICircFinePtr fine = node ? elementOf<ICircFine>(FineTree, node) : nullptr;
  if (!fine)
    return;
  FFines->Remove(fine);
  FineTree->DeleteNode(node);
}
