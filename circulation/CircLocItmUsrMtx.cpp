/*
 * Runs the dialog that edits the circulation rules of one cell: a location, a patron type and an
 * item class. The build methods create the controls page by page, and most register a pair of
 * functions in FBindings that move one value to the control and back. SyncWithDb reads the cell
 * and showValues fills the controls; takeValues goes the other way before a save or an Apply To.
 * Due date methods, block code, override notices and override fines have no binding and are moved
 * by code of their own. Lists chosen by position, such as FCategories and FBlockCodes, must keep
 * the order in which their combo boxes were filled.
 */
#include "circulation/CircLocItmUsrMtx.h"

#include "calendar/LibraryDefinedDate.h"
#include "circulation/BlockCode.h"
#include "circulation/CircLocPatronItemMatrixApplySettings.h"
#include "circulation/CircOverrideFrames.h"
#include "components/CurrencyController.h"
#include "components/DruxComboBox.h"
#include "components/DruxCurrencyEdit.h"
#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "core/MainWindowServices.h"
#include "core/SaveScope.h"
#include "foundation/StdTypedList.h"
#include "foundation/Translator.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Binder.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/TextLimit.h"
#include "platform/ui/VirtualTree.h"
#include "platform/ui/WholeNumberKeys.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <tuple>

namespace {

using V = TLocationPatronItemValues;
using TField = std::function<qint64 &(V &)>;

// Wraps a member in an accessor that returns a reference, so that one function serves a binding
// both for reading the value and for writing it. The values object is passed at each call, which
// lets the same binding work on the cell itself and on a copy.
TField field(qint64 V::*member)
{
  return [member](V &values) -> qint64 & { return values.*member; };
}

// Does the same for one element of an array member. The delivery type is fixed when the accessor
// is made and must be 0 to 3, as the index is not checked here.
TField field(std::array<qint64, 4> V::*member, int deliveryType)
{
  return [member, deliveryType](V &values) -> qint64 & { return (values.*member)[size_t(deliveryType)]; };
}

// A caption and one or two controls in a row of the grid.
void row(QGridLayout *grid, int at, const QString &caption, QWidget *first, QWidget *second = nullptr)
{
  // The label is made without a parent; it gets one from the widget that the grid lays out.
  grid->addWidget(new QLabel(caption), at, 0);
  grid->addWidget(first, at, 1);
  if (second)
    grid->addWidget(second, at, 2);
}

// The order is part of the stored data: the code of a period type is its position here plus 1, so
// Minutes is 1 and Years is 4.
const QStringList periodTypeNames{QStringLiteral("Minutes"), QStringLiteral("Hours"), QStringLiteral("Days"),
                                  QStringLiteral("Years")};
// The position is the stored value: 0 for No, 1 for Yes.
const QStringList yesNoNames{QStringLiteral("No"), QStringLiteral("Yes")};

// The column of the cell's row a value is stored in.
QString cellColumn(const QString &column)
{
  return QStringLiteral("LOCATION_PATRON_ITEM.") + column;
}

QComboBox *listCombo(QWidget *parent, const QByteArray &name, const QStringList &items)
{
  auto *combo = ui::Named(new QComboBox(parent), name);
  combo->addItems(items);
  // Qt selects the first entry when a list is filled from empty. The selection is taken back so
  // that the box stays blank until a value is shown, and a value outside the list does not look
  // like the first entry.
  combo->setCurrentIndex(-1);
  return combo;
}

// Typed characters other than digits are refused, and so is a fraction (the digits typed after a
// point); moving and deleting keys work as usual.
void digitsOnly(QLineEdit *edit)
{
  ui::OnKeyPress(edit, [edit](QKeyEvent *event) {
    const QString typed = event->text();
    // Keys whose text is not exactly one character, such as the arrow keys, pass unfiltered.
    if (typed.size() != 1)
      return false;
    QChar key = typed.at(0);
    IMainWindowServices::DigitsOnlyKeyPress(edit, key);
    // A refused character comes back from the filter as a null key, and returning true then keeps
    // the key press from the edit.
    return key.isNull();
  });
  // Installed last, so that it sees the point before the digits-only filter drops it.
  ui::RefuseFractions(edit);
}

// The amount an edit's text shows; the edit's own value follows its text only after the change.
double shownAmount(const TDruxCurrencyEdit *edit)
{
  TCurrencyController *controller = edit->Controller();
  // The parsed amount is in ten-thousandths of the currency unit, so 25000 becomes 2.5. An edit
  // has no controller until its value is first shown, and counts as 0 until then.
  return controller ? double(controller->ParseCurrency(edit->text(), edit->CurrencyCode())) / 10000.0 : 0;
}

} // namespace

// The radio buttons of a due date and the controls they switch.
struct TCircLocItemUsrMatrixDlg::TDueDateGroup {
  QRadioButton *Fixed;
  QRadioButton *Calculated;
  QRadioButton *Either;
  QLabel *FixedLabel;
  QComboBox *FixedCombo;
  QLabel *CalculatedLabel;
  QLineEdit *PeriodEdit;
  QComboBox *PeriodType;
  // The stored method is 0 for fixed, 1 for calculated and 2 for either.
  qint64 V::*Method;
  // The id of the chosen library date category, or -1 for none. It is an id and not a position in
  // the combo box, so showValues and takeValues translate between the two.
  qint64 V::*Category;
};

// A control and the value it shows: Show puts the value into it, Take the control's entry into
// the value (raising the conversion's error for an entry that is no whole number).
struct TCircLocItemUsrMatrixDlg::TBinding {
  std::function<void(V &)> Show;
  // May throw halfway through a run over all bindings, which is why takeValues hands it a copy of
  // the values.
  std::function<void(V &)> Take;
};

// Builds the pages empty; no value is read until SyncWithDb. The order of the build calls is also
// the order of FBindings, so it decides which of several wrong entries a save reports first: one
// on the Loan Rules page comes before one on the Requests page.
TCircLocItemUsrMatrixDlg::TCircLocItemUsrMatrixDlg(QWidget *owner)
    : TQuarnellForm(owner), PageControl(ui::Named(new QTabWidget(this), "PageControl")),
      LoanRulesTab(ui::Named(new QWidget, "LoanRulesTab")),
      FinesGraceTab(ui::Named(new QWidget, "FinesGraceTab")),
      NoticesLimitsTab(ui::Named(new QWidget, "NoticesLimitsTab")),
      RequestsTab(ui::Named(new QWidget, "RequestsTab")),
      ApplyToBtn(ui::Named(new TButton(QStringLiteral("Apply To"), this), "ApplyToBtn")),
      OKBtn(ui::Button(this, "OKBtn", QStringLiteral("Save"), ui::TButtonKind::Default,
                       [this] { OKBtnClick(); })),
      CancelBtn(ui::Button(this, "CancelBtn", QStringLiteral("Cancel"), ui::TButtonKind::Cancel)),
      StatusBar(ui::Named(new TStatusBar(this), "StatusBar")),
      RequestFeeWarningMessage(new TMessageString(
          QStringLiteral("RequestFeeWarningMessage"),
          QStringLiteral(
              "Request fees for placing and canceling requests will only work in the Selvar client "
              "and Lirra.  Using these fees will cause requests to fail in the Orvane."),
          this)),
      InvalidOverrideNoticeNumberType(new TMessageString(
          QStringLiteral("InvalidOverrideNoticeNumberType"),
          QStringLiteral("Sorry, you may not have two override notices with the same number and type."),
          this))
{
  SetName(QStringLiteral("CircLocItemUsrMatrixDlg"));
  PageControl->addTab(LoanRulesTab, QStringLiteral("Loan Rules"));
  PageControl->addTab(FinesGraceTab, QStringLiteral("Fines / Grace"));
  PageControl->addTab(NoticesLimitsTab, QStringLiteral("Notices / Limits"));
  PageControl->addTab(RequestsTab, QStringLiteral("Requests"));
  buildLoanRulesPage();
  buildFinesGracePage();
  buildNoticesLimitsPage();
  buildRequestsPage();

  // Connected after the tabs were added, because adding the first tab already changes the current
  // page. The signal comes when the page has changed, so leaving the notices page cannot be
  // prevented, only undone by going back.
  ui::OnEvent(PageControl, &QTabWidget::currentChanged, this, [this](int index) {
    const int previous = FPreviousPage;
    // Recorded before any return, so that it follows the nested change below too. Going from page
    // 2 to page 3 with invalid notices sets it to 3, and the step back calls this handler again
    // and sets it to 2.
    FPreviousPage = index;
    if (FRefusingPageChange || previous != PageControl->indexOf(NoticesLimitsTab))
      return;
    // The check tells the user what is wrong, so the page is changed back without a further
    // message.
    if (!noticesValid()) {
      FRefusingPageChange = true;
      PageControl->setCurrentIndex(previous);
      FRefusingPageChange = false;
    }
  });

  OKBtn->setToolTip(QStringLiteral("Updates Database"));
  ApplyToBtn->SetOnClick([this] { ApplyToBtnClick(); });

  auto *buttons = new QHBoxLayout;
  buttons->addWidget(ApplyToBtn);
  buttons->addStretch(1);
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(PageControl, 1);
  layout->addLayout(buttons);
  layout->addWidget(StatusBar);
  resize(760, 560);
}

// The frames can still be used here: Qt deletes child widgets in the base class destructor, which
// runs after this body.
TCircLocItemUsrMatrixDlg::~TCircLocItemUsrMatrixDlg()
{
  for (TNoticeFrame *frame : {RecalledNoticeFrame, NonRecalledNoticeFrame})
    frame->FreeLists();
}

// Makes an edit for a whole number and registers its binding, so a caller needs no further code to
// have the value loaded and saved. The limit counts characters: 4 allows up to 9999. Taking the
// value raises EConvertError when the text is no whole number, and this also holds for a disabled
// edit, since the bindings do not look at the enabled state.
QLineEdit *TCircLocItemUsrMatrixDlg::numberEdit(QWidget *parent, const QByteArray &name, const QString &column,
                                                const TField &value, int digits)
{
  auto *edit = ui::Named(new QLineEdit(parent), name);
  digitsOnly(edit);
  LimitText(edit, {digits, TLengthUnit::Characters});
  StoredIn(edit, cellColumn(column));
  FBindings.push_back({[edit, value](V &v) { edit->setText(QString::number(value(v))); },
                       [edit, value](V &v) { value(v) = StrToInt64(edit->text()); }});
  return edit;
}

// Makes a list of the period types, bound to a code from 1 to 4. Code 3 selects position 2, Days;
// a code outside the range, such as 0, leaves the list blank. For the way back ChosenCode is given
// the value held so far along with the list, and 1 as the code of the first entry.
QComboBox *TCircLocItemUsrMatrixDlg::periodTypeCombo(QWidget *parent, const QByteArray &name,
                                                     const TField &value)
{
  QComboBox *combo = listCombo(parent, name, periodTypeNames);
  FBindings.push_back({[combo, value](V &v) {
                         const qint64 code = value(v);
                         combo->setCurrentIndex(code >= 1 && code <= 4 ? int(code) - 1 : -1);
                       },
                       [combo, value](V &v) { value(v) = ChosenCode(combo, value(v), 1); }});
  return combo;
}

// Makes a currency edit bound to an amount. The field text names the amount for Amount::Taken,
// while the column is the one the edit is stored in. Taking the value can raise the amount errors
// that takeValues handles.
TDruxCurrencyEdit *TCircLocItemUsrMatrixDlg::amountEdit(QWidget *parent, const QByteArray &name,
                                                        const QString &field, const QString &column,
                                                        qint64 V::*value)
{
  auto *edit = ui::Named(new TDruxCurrencyEdit(parent), name);
  edit->SetTypedLength(9);
  Amount::StoredIn(edit, cellColumn(column));
  // The controller and the currency are set at each showing and not when the edit is made, so
  // building the dialog does not touch the data module. They have to be in place before the amount
  // is shown.
  FBindings.push_back({[edit, value](V &v) {
                         TCurrencyController *controller = MainDM->CurrencyController;
                         edit->SetController(controller);
                         edit->SetCurrencyCode(controller->DefaultCurrency());
                         Amount::Show(edit, v.*value);
                       },
                       [edit, field, value](V &v) { v.*value = Amount::Taken(edit, field); }});
  return edit;
}

// Makes a No/Yes list whose position equals the stored value. A value other than 0 or 1 leaves it
// blank, and ChosenCode is then given that value together with the empty choice.
QComboBox *TCircLocItemUsrMatrixDlg::yesNoCombo(QWidget *parent, const QByteArray &name, const TField &value)
{
  QComboBox *combo = listCombo(parent, name, yesNoNames);
  FBindings.push_back(
      {[combo, value](V &v) { combo->setCurrentIndex(value(v) == 0 || value(v) == 1 ? int(value(v)) : -1); },
       [combo, value](V &v) { value(v) = ChosenCode(combo, value(v)); }});
  return combo;
}

// Makes a check box bound to a bool. Unlike the lists it has no blank state, so taking it always
// gives a definite value.
QCheckBox *TCircLocItemUsrMatrixDlg::flagBox(QWidget *parent, const QByteArray &name, const QString &caption,
                                             bool V::*value)
{
  auto *box = ui::Named(new QCheckBox(caption, parent), name);
  FBindings.push_back({[box, value](V &v) { box->setChecked(v.*value); },
                       [box, value](V &v) { v.*value = box->isChecked(); }});
  return box;
}

// Builds the three due date groups with one lambda and then the request ratio below them. A
// group's period, period type and two check boxes go through FBindings; its method and fixed
// category are handled through FDueDateGroups.
void TCircLocItemUsrMatrixDlg::buildLoanRulesPage()
{
  auto *page = new QVBoxLayout(LoanRulesTab);
  auto *groups = new QHBoxLayout;
  page->addLayout(groups);
  // The names come from two prefixes and a full name because they are not regular: the In-House
  // check boxes are spelled "Inhouse", and the third radio button of Renewal has its words in
  // another order.
  const auto group = [&](const char *caption, const char *prefix, const char *flagPrefix,
                         const char *eitherName, qint64 V::*method, qint64 V::*category,
                         const char *periodColumn, qint64 V::*period, qint64 V::*type, bool V::*protect,
                         bool V::*ignore) {
    const auto name = [](const char *first, const char *rest) { return (QByteArray(first) + rest); };
    auto *box = new QGroupBox(QString::fromLatin1(caption), LoanRulesTab);
    groups->addWidget(box);
    TDueDateGroup g;
    // The three radio buttons share the group box as parent, which is what makes Qt keep at most
    // one of them checked.
    g.Fixed = ui::Named(new QRadioButton(QStringLiteral("Fixed"), box), name(prefix, "FixedRadioButton"));
    g.Calculated =
        ui::Named(new QRadioButton(QStringLiteral("Calculated"), box), name(prefix, "CalculatedRadioButton"));
    g.Either = ui::Named(new QRadioButton(QStringLiteral("Fixed or Calculated "), box), eitherName);
    g.FixedLabel =
        ui::Named(new QLabel(QStringLiteral("Fixed Period"), box), name(prefix, "FixedPeriodLabel"));
    // Stays empty until SyncWithDb fills it, as the categories depend on the location.
    g.FixedCombo = listCombo(box, name(prefix, "FixedPeriodComboBox"), {});
    g.CalculatedLabel = ui::Named(new QLabel(QStringLiteral("Calculated Period"), box),
                                  name(prefix, "CalculatedPeriodLabel"));
    g.PeriodEdit =
        numberEdit(box, name(prefix, "CalculatedPeriodEdit"), QString::fromLatin1(periodColumn), field(period), 4);
    g.PeriodType = periodTypeCombo(box, name(prefix, "PeriodTypeComboBox"), field(type));
    g.Method = method;
    g.Category = category;
    QCheckBox *protectBox = flagBox(box, name(flagPrefix, "RecallDateIsDueDateCheckBox"),
                                    QStringLiteral("Protect from recall"), protect);
    QCheckBox *ignoreBox = flagBox(box, name(flagPrefix, "IgnoreRequestQueueCheckBox"),
                                   QStringLiteral("Ignore requests"), ignore);
    auto *grid = new QGridLayout(box);
    grid->addWidget(g.Fixed, 0, 0, 1, 2);
    grid->addWidget(g.Calculated, 1, 0, 1, 2);
    grid->addWidget(g.Either, 2, 0, 1, 2);
    grid->addWidget(g.FixedLabel, 3, 0, 1, 2);
    grid->addWidget(g.FixedCombo, 4, 0, 1, 2);
    grid->addWidget(g.CalculatedLabel, 5, 0, 1, 2);
    grid->addWidget(g.PeriodEdit, 6, 0);
    grid->addWidget(g.PeriodType, 6, 1);
    grid->addWidget(protectBox, 7, 0, 1, 2);
    grid->addWidget(ignoreBox, 8, 0, 1, 2);
    grid->setRowStretch(9, 1);
    // The list holds a copy of the pointers, and this copy is what showValues, takeValues and the
    // click handlers work with.
    FDueDateGroups.push_back(g);
    return std::tuple{g, protectBox, ignoreBox};
  };
  FDueDateGroups.reserve(3);
  {
    const auto [g, protect, ignore] =
        group("Regular Check Out", "Regular", "Regular", "RegularFixedOrCalculatedRadioButton",
              &V::RegularDueDateMethod, &V::RegularFixedCategory, "REGULAR_LOAN_PERIOD", &V::RegularLoanPeriod,
              &V::RegularLoanPeriodType, &V::RegularRecallProtect, &V::RegularIgnoreRequests);
    // The named fields point to the same controls as the group stored in FDueDateGroups; a control
    // replaced in only one of the two places would no longer match the other.
    RegularFixedRadioButton = g.Fixed;
    RegularCalculatedRadioButton = g.Calculated;
    RegularFixedOrCalculatedRadioButton = g.Either;
    RegularFixedPeriodLabel = g.FixedLabel;
    RegularFixedPeriodComboBox = g.FixedCombo;
    RegularCalculatedPeriodLabel = g.CalculatedLabel;
    RegularCalculatedPeriodEdit = g.PeriodEdit;
    RegularPeriodTypeComboBox = g.PeriodType;
    RegularRecallDateIsDueDateCheckBox = protect;
    RegularIgnoreRequestQueueCheckBox = ignore;
  }
  {
    const auto [g, protect, ignore] =
        group("In-House Check Out", "InHouse", "Inhouse", "InHouseFixedOrCalculatedRadioButton",
              &V::InhouseDueDateMethod, &V::InhouseFixedCategory, "INHOUSE_LOAN_PERIOD", &V::InhouseLoanPeriod,
              &V::InhouseLoanPeriodType, &V::InhouseRecallProtect, &V::InhouseIgnoreRequests);
    InHouseFixedRadioButton = g.Fixed;
    InHouseCalculatedRadioButton = g.Calculated;
    InHouseFixedOrCalculatedRadioButton = g.Either;
    InHouseFixedPeriodLabel = g.FixedLabel;
    InHouseFixedPeriodComboBox = g.FixedCombo;
    InHouseCalculatedPeriodLabel = g.CalculatedLabel;
    InHouseCalculatedPeriodEdit = g.PeriodEdit;
    InHousePeriodTypeComboBox = g.PeriodType;
    InhouseRecallDateIsDueDateCheckBox = protect;
    InhouseIgnoreRequestQueueCheckBox = ignore;
  }
  {
    const auto [g, protect, ignore] =
        group("Renewal", "Renewal", "Renewal", "RenewalCalculatedFixedRadioButton", &V::RenewalDueDateMethod,
              &V::RenewalFixedCategory, "RENEWAL_PERIOD", &V::RenewalPeriod, &V::RenewalPeriodType, &V::RenewalRecallProtect,
              &V::RenewalIgnoreRequests);
    RenewalFixedRadioButton = g.Fixed;
    RenewalCalculatedRadioButton = g.Calculated;
    RenewalCalculatedFixedRadioButton = g.Either;
    RenewalFixedPeriodLabel = g.FixedLabel;
    RenewalFixedPeriodComboBox = g.FixedCombo;
    RenewalCalculatedPeriodLabel = g.CalculatedLabel;
    RenewalCalculatedPeriodEdit = g.PeriodEdit;
    RenewalPeriodTypeComboBox = g.PeriodType;
    RenewalRecallDateIsDueDateCheckBox = protect;
    RenewalIgnoreRequestQueueCheckBox = ignore;
  }
  // The handler keeps the index and looks the group up at each click, so it holds no reference
  // into the vector. It listens to clicked, which Qt sends for the user's action but not for
  // setChecked; showValues therefore has to call dueDateMethodClicked itself.
  for (size_t index = 0; index < FDueDateGroups.size(); ++index) {
    const TDueDateGroup &g = FDueDateGroups[index];
    for (QRadioButton *button : {g.Fixed, g.Calculated, g.Either})
      ui::OnEvent(button, &QRadioButton::clicked, this,
                  [this, index] { dueDateMethodClicked(FDueDateGroups[index]); });
  }

  // The check box and the edit together show one number, with -1 standing for switched off. That
  // is why they have their own binding instead of one from numberEdit.
  RequestItemRatioCheckBox = ui::Named(
      new QCheckBox(QStringLiteral("Requests per Item that trigger a loan rule change"), LoanRulesTab),
      "RequestItemRatioCheckBox");
  RequestItemRatioEdit = ui::Named(new QLineEdit(LoanRulesTab), "RequestItemRatioEdit");
  LimitText(RequestItemRatioEdit, {4, TLengthUnit::Characters});
  digitsOnly(RequestItemRatioEdit);
  StoredIn(RequestItemRatioEdit, cellColumn(QStringLiteral("REQUEST_ITEM_RATIO")));
  ui::OnEvent(RequestItemRatioCheckBox, &QCheckBox::toggled, this,
              [this](bool on) { RequestItemRatioEdit->setEnabled(on); });
  FBindings.push_back(
      {[this](V &v) {
         // A ratio of 5 checks the box and shows 5; -1 clears the box and shows a disabled 0. A
         // ratio of 0 counts as switched on.
         const bool on = v.RequestItemRatio != -1;
         RequestItemRatioCheckBox->setChecked(on);
         RequestItemRatioEdit->setText(on ? QString::number(v.RequestItemRatio) : QStringLiteral("0"));
         // Set here as well because toggled is sent only when the state changes: an unchecked box
         // that stays unchecked would leave the edit enabled.
         RequestItemRatioEdit->setEnabled(on);
       },
       [this](V &v) {
         // With the box cleared the edit's text is not read at all, so whatever it holds cannot
         // stop a save.
         v.RequestItemRatio =
             RequestItemRatioCheckBox->isChecked() ? StrToInt64(RequestItemRatioEdit->text()) : -1;
       }});
  auto *ratio = new QHBoxLayout;
  ratio->addWidget(RequestItemRatioCheckBox);
  ratio->addWidget(RequestItemRatioEdit);
  ratio->addStretch(1);
  page->addLayout(ratio);
  page->addStretch(1);
}

// Builds the fines page. The amounts, periods and lists get bindings from the helpers, but the two
// fine frames and the block code do not: the frames are loaded by Initialize and read in
// takeValues, and the block code needs the list that SyncWithDb loads.
void TCircLocItemUsrMatrixDlg::buildFinesGracePage()
{
  auto *page = new QGridLayout(FinesGraceTab);
  auto *nonRecalled = new QGroupBox(QStringLiteral("Non-Recalled Items"), FinesGraceTab);
  auto *recalled = new QGroupBox(QStringLiteral("Recalled Items"), FinesGraceTab);
  page->addWidget(nonRecalled, 0, 0);
  page->addWidget(recalled, 0, 1);
  {
    auto *grid = new QGridLayout(nonRecalled);
    NonRecalledOverdueFineEdit = amountEdit(nonRecalled, "NonRecalledOverdueFineEdit",
                                            QStringLiteral("Non-Recalled Items Overdue Fine"),
                                            QStringLiteral("NONRECALLED_FINE"), &V::NonRecalledFine);
    NonRecalledFinePeriodEdit =
        numberEdit(nonRecalled, "NonRecalledFinePeriodEdit", QStringLiteral("NONRECALLED_FINE_PERIOD"),
                   field(&V::NonRecalledFinePeriod));
    NonRecalledFinePeriodTypeComboBox = periodTypeCombo(nonRecalled, "NonRecalledFinePeriodTypeComboBox",
                                                        field(&V::NonRecalledFinePeriodType));
    NonRecalledGracePeriodEdit =
        numberEdit(nonRecalled, "NonRecalledGracePeriodEdit", QStringLiteral("NONRECALLED_GRACE_PERIOD"),
                   field(&V::NonRecalledGracePeriod));
    NonRecalledGracePeriodTypeComboBox = periodTypeCombo(nonRecalled, "NonRecalledGracePeriodTypeComboBox",
                                                         field(&V::NonRecalledGracePeriodType));
    // Holds the override fines of its group and needs the ids of the cell, so it stays without
    // data until SyncWithDb initializes it.
    NonRecalledFineFrame = ui::Named(new TFineFrame(nonRecalled), "NonRecalledFineFrame");
    row(grid, 0, QStringLiteral("Overdue Fine "), NonRecalledOverdueFineEdit);
    row(grid, 1, QStringLiteral("Fine Period "), NonRecalledFinePeriodEdit,
        NonRecalledFinePeriodTypeComboBox);
    row(grid, 2, QStringLiteral("Grace Period"), NonRecalledGracePeriodEdit,
        NonRecalledGracePeriodTypeComboBox);
    grid->addWidget(NonRecalledFineFrame, 3, 0, 1, 3);
  }
  {
    auto *grid = new QGridLayout(recalled);
    RecalledOverdueFineEdit = amountEdit(recalled, "RecalledOverdueFineEdit", QStringLiteral("Recalled Items Overdue Fine"),
                                         QStringLiteral("RECALLED_FINE"), &V::RecalledFine);
    RecalledFinePeriodEdit = numberEdit(recalled, "RecalledFinePeriodEdit", QStringLiteral("RECALLED_FINE_PERIOD"),
                                        field(&V::RecalledFinePeriod));
    RecalledFinePeriodTypeComboBox =
        periodTypeCombo(recalled, "RecalledFinePeriodTypeComboBox", field(&V::RecalledFinePeriodType));
    RecalledGracePeriodEdit = numberEdit(recalled, "RecalledGracePeriodEdit", QStringLiteral("RECALLED_GRACE_PERIOD"),
                                         field(&V::RecalledGracePeriod));
    RecalledGracePeriodTypeComboBox =
        periodTypeCombo(recalled, "RecalledGracePeriodTypeComboBox", field(&V::RecalledGracePeriodType));
    RecalledFineFrame = ui::Named(new TFineFrame(recalled), "RecalledFineFrame");
    row(grid, 0, QStringLiteral("Overdue Fine "), RecalledOverdueFineEdit);
    row(grid, 1, QStringLiteral("Fine Period "), RecalledFinePeriodEdit, RecalledFinePeriodTypeComboBox);
    row(grid, 2, QStringLiteral("Grace Period"), RecalledGracePeriodEdit, RecalledGracePeriodTypeComboBox);
    grid->addWidget(RecalledFineFrame, 3, 0, 1, 3);
  }
  auto *other = new QGridLayout;
  page->addLayout(other, 1, 0, 1, 2);
  MaximumFineEdit = amountEdit(FinesGraceTab, "MaximumFineEdit", QStringLiteral("Maximum Fine"),
                               QStringLiteral("MAXIMUM_FINE"), &V::MaximumFine);
  FineAccruesFromGraceComboBox =
      yesNoCombo(FinesGraceTab, "FineAccruesFromGraceComboBox", field(&V::FinesFromGrace));
  MailGracePeriodEdit = numberEdit(FinesGraceTab, "MailGracePeriodEdit", QStringLiteral("MAIL_ALLOWANCE_PERIOD"),
                                   field(&V::MailAllowancePeriod));
  MailGracePeriodTypeComboBox =
      periodTypeCombo(FinesGraceTab, "MailGracePeriodTypeComboBox", field(&V::MailAllowancePeriodType));
  GuaranteedCircPeriodEdit =
      numberEdit(FinesGraceTab, "GuaranteedCircPeriodEdit", QStringLiteral("GUARANTEED_LOAN_PERIOD"),
                 field(&V::GuaranteedLoanPeriod));
  GuaranteedCircPeriodTypeComboBox =
      periodTypeCombo(FinesGraceTab, "GuaranteedCircPeriodTypeComboBox", field(&V::GuaranteedLoanPeriodType));
  RecallPeriodEdit = numberEdit(FinesGraceTab, "RecallPeriodEdit", QStringLiteral("RECALL_PERIOD"), field(&V::RecallPeriod));
  RecallPeriodTypeComboBox =
      periodTypeCombo(FinesGraceTab, "RecallPeriodTypeComboBox", field(&V::RecallPeriodType));
  // Has no binding, because its entries are matched to FBlockCodes by position with an empty entry
  // in front.
  BlockCodeComboBox = ui::Named(new TDruxComboBox(FinesGraceTab), "BlockCodeComboBox");
  BlockCodeComboBox->SetAutoSizeDropDown(true);
  row(other, 0, QStringLiteral("Maximum Fine"), MaximumFineEdit);
  row(other, 1, QStringLiteral("Does Fine Accrue From Grace Period"), FineAccruesFromGraceComboBox);
  row(other, 2, QStringLiteral("Mail Grace Period"), MailGracePeriodEdit, MailGracePeriodTypeComboBox);
  row(other, 3, QStringLiteral("Guaranteed Circ"), GuaranteedCircPeriodEdit,
      GuaranteedCircPeriodTypeComboBox);
  row(other, 4, QStringLiteral("Period from recall letter to due date"), RecallPeriodEdit,
      RecallPeriodTypeComboBox);
  row(other, 5, QStringLiteral("Convert fine to block"), BlockCodeComboBox);
}

// Builds the notices page: one group each for recalled and non-recalled items, made by the same
// lambda, and the review notice days below. Delivery types run in the order paper, e-mail, text,
// both in every table here, since the position is the index into the value arrays.
void TCircLocItemUsrMatrixDlg::buildNoticesLimitsPage()
{
  auto *page = new QGridLayout(NoticesLimitsTab);
  auto *top = new QGridLayout;
  page->addLayout(top, 0, 0, 1, 2);
  FirstRenewalLetterComboBox =
      yesNoCombo(NoticesLimitsTab, "FirstRenewalLetterComboBox", field(&V::FirstNoticeIsReview));
  RenewalLimitEdit = numberEdit(NoticesLimitsTab, "RenewalLimitEdit", QStringLiteral("RENEWAL_LIMIT"), field(&V::RenewalLimit));
  row(top, 0, QStringLiteral("Is First Notice a Review Notice"), FirstRenewalLetterComboBox);
  row(top, 1, QStringLiteral("Renewal Limit"), RenewalLimitEdit);

  // A group of recalled or non-recalled items: its notices, its override notices and its
  // billing periods by delivery type.
  struct TBilling {
    // Points to the dialog's own field, so that the loop below can store the control it makes
    // there.
    QLineEdit **Edit;
    QComboBox **Type;
    const char *Caption;
  };
  // The controls come in as references to the dialog's fields and are assigned here. The column
  // prefix separates the two groups in the database: "RECALLED" gives RECALLED_MAX_NOTICES,
  // "NONRECALLED" gives NONRECALLED_MAX_NOTICES.
  const auto items = [&](const char *caption, const char *prefix, const QString &columnPrefix, int column,
                         QLineEdit *&maxNotices, QLineEdit *&noticePeriod, QComboBox *&noticePeriodType,
                         TNoticeFrame *&frame, std::array<qint64, 4> V::*bill,
                         std::array<qint64, 4> V::*billType, qint64 V::*max, qint64 V::*period,
                         qint64 V::*type, const std::array<TBilling, 4> &billing) {
    const auto name = [prefix](const char *rest) { return QByteArray(prefix) + rest; };
    auto *box = new QGroupBox(QString::fromLatin1(caption), NoticesLimitsTab);
    page->addWidget(box, 1, column);
    auto *grid = new QGridLayout(box);
    maxNotices = numberEdit(box, name("MaxNumberOfNoticesEdit"), columnPrefix + QStringLiteral("_MAX_NOTICES"),
                            field(max));
    noticePeriod = numberEdit(box, name("NoticePeriodEdit"), columnPrefix + QStringLiteral("_NOTICE_PERIOD"),
                              field(period));
    noticePeriodType = periodTypeCombo(box, name("NoticePeriodTypeComboBox"), field(type));
    frame = ui::Named(new TNoticeFrame(box), name("NoticeFrame"));
    row(grid, 0, QStringLiteral("Max Number Of Notices"), maxNotices);
    row(grid, 1, QStringLiteral("Notice Period"), noticePeriod, noticePeriodType);
    grid->addWidget(frame, 2, 0, 1, 3);
    auto *billingBox = new QGroupBox(QStringLiteral("Billing Period"), box);
    grid->addWidget(billingBox, 3, 0, 1, 3);
    auto *billingGrid = new QGridLayout(billingBox);
    // These are parts of control names and not captions, which is why they differ from the texts
    // shown to the user.
    const char *kinds[] = {"Paper", "Email", "Text", "Both"};
    // The same number picks the array element and ends the column name: for recalled items 2 is
    // the text message period, stored in RECALLED_BILL_PERIOD_2. Reordering one of the tables
    // would store a period under the wrong delivery type.
    for (int deliveryType = 0; deliveryType < 4; ++deliveryType) {
      const TBilling &b = billing[size_t(deliveryType)];
      *b.Edit = numberEdit(billingBox, name("BillingPeriod") + kinds[deliveryType] + "Edit",
                           columnPrefix + QStringLiteral("_BILL_PERIOD_") + QString::number(deliveryType),
                           field(bill, deliveryType));
      *b.Type = periodTypeCombo(billingBox, name("BillingPeriod") + kinds[deliveryType] + "TypeComboBox",
                                field(billType, deliveryType));
      row(billingGrid, deliveryType, QString::fromLatin1(b.Caption), *b.Edit, *b.Type);
    }
  };
  items("Recalled Items", "Recalled", QStringLiteral("RECALLED"), 0, RecalledMaxNumberOfNoticesEdit, RecalledNoticePeriodEdit,
        RecalledNoticePeriodTypeComboBox, RecalledNoticeFrame, &V::RecalledBillPeriod,
        &V::RecalledBillPeriodType, &V::RecalledMaxNotices, &V::RecalledNoticePeriod,
        &V::RecalledNoticePeriodType,
        {{{&RecalledBillingPeriodPaperEdit, &RecalledBillingPeriodPaperTypeComboBox, "Paper"},
          {&RecalledBillingPeriodEmailEdit, &RecalledBillingPeriodEmailTypeComboBox, "E-mail"},
          {&RecalledBillingPeriodTextEdit, &RecalledBillingPeriodTextTypeComboBox, "Text"},
          {&RecalledBillingPeriodBothEdit, &RecalledBillingPeriodBothTypeComboBox, "Both Text and E-mail"}}});
  items("Non-Recalled Items", "NonRecalled", QStringLiteral("NONRECALLED"), 1, NonRecalledMaxNumberOfNoticesEdit,
        NonRecalledNoticePeriodEdit, NonRecalledNoticePeriodTypeComboBox, NonRecalledNoticeFrame,
        &V::NonRecalledBillPeriod, &V::NonRecalledBillPeriodType, &V::NonRecalledMaxNotices,
        &V::NonRecalledNoticePeriod, &V::NonRecalledNoticePeriodType,
        {{{&NonRecalledBillingPeriodPaperEdit, &NonRecalledBillingPeriodPaperTypeComboBox, "Paper"},
          {&NonRecalledBillingPeriodEmailEdit, &NonRecalledBillingPeriodEmailTypeComboBox, "E-mail"},
          {&NonRecalledBillingPeriodTextEdit, &NonRecalledBillingPeriodTextTypeComboBox, "Text"},
          {&NonRecalledBillingPeriodBothEdit, &NonRecalledBillingPeriodBothTypeComboBox,
           "Both Text and E-mail"}}});

  auto *review = new QGroupBox(QStringLiteral("Review Notice Days Before Due Date"), NoticesLimitsTab);
  page->addWidget(review, 2, 0, 1, 2);
  auto *reviewLayout = new QHBoxLayout(review);
  // One entry for each delivery type, in the order of the ReviewLetterDays array.
  const struct {
    QCheckBox **Box;
    const char *BoxName;
    const char *Caption;
    QLineEdit **Edit;
    const char *EditName;
  } days[] = {
      {&PaperCheckBox, "PaperCheckBox", "Paper", &RenewalLetterDaysPaperEdit, "RenewalLetterDaysPaperEdit"},
      {&EmailCheckBox, "EmailCheckBox", "E-mail", &RenewalLetterDaysEmailEdit, "RenewalLetterDaysEmailEdit"},
      {&TextCheckBox, "TextCheckBox", "Text", &RenewalLetterDaysTextEdit, "RenewalLetterDaysTextEdit"},
      {&BothTextEmailCheckBox, "BothTextEmailCheckBox", "Both Text and E-mail", &RenewalLetterDaysBothEdit,
       "RenewalLetterDaysBothEdit"}};
  for (int deliveryType = 0; deliveryType < 4; ++deliveryType) {
    const auto &d = days[deliveryType];
    QCheckBox *box = *d.Box = ui::Named(new QCheckBox(QString::fromLatin1(d.Caption), review), d.BoxName);
    QLineEdit *edit = *d.Edit = ui::Named(new QLineEdit(review), d.EditName);
    // Matches the box, which starts unchecked; toggled is not sent for that first state.
    edit->setEnabled(false);
    digitsOnly(edit);
    LimitText(edit, {9, TLengthUnit::Characters});
    StoredIn(edit, cellColumn(QStringLiteral("REVIEW_LETTER_DAYS_") + QString::number(deliveryType)));
    reviewLayout->addWidget(box);
    reviewLayout->addWidget(edit);
    // A checked box starts at 0 days and a cleared one empties the edit. This also runs when the
    // binding below sets the box, so the binding has to write the number afterwards.
    ui::OnEvent(box, &QCheckBox::toggled, this, [edit](bool on) {
      edit->setText(on ? QStringLiteral("0") : QString());
      edit->setEnabled(on);
    });
    // The box is set first and the text second. For 7 days, checking the box makes the handler
    // above write 0, and the next statement replaces it with 7. The other way round the loaded
    // number would be lost. The value -1 means that no days are set, while 0 is a real entry.
    FBindings.push_back({[box, edit, deliveryType](V &v) {
                           const qint64 value = v.ReviewLetterDays[size_t(deliveryType)];
                           box->setChecked(value != -1);
                           edit->setText(value != -1 ? QString::number(value) : QString());
                           edit->setEnabled(value != -1);
                         },
                         [box, edit, deliveryType](V &v) {
                           // A checked box with an empty edit is stored as -1, like a cleared one,
                           // so an empty entry raises no conversion error here as it would in the
                           // edits from numberEdit.
                           v.ReviewLetterDays[size_t(deliveryType)] =
                               box->isChecked() && !edit->text().isEmpty() ? StrToInt64(edit->text()) : -1;
                         }});
  }
}

// Builds one group for each kind of request: hold, recall, loan and page. Each has the same
// fields, and the tables below supply the members and names in which they differ.
void TCircLocItemUsrMatrixDlg::buildRequestsPage()
{
  auto *page = new QVBoxLayout(RequestsTab);
  page->addWidget(new QLabel(QStringLiteral("Assess fee when request is..."), RequestsTab));
  // Two kinds of request a row, so that the page fits a small screen.
  auto *groups = new QGridLayout;
  page->addLayout(groups);
  struct TFees {
    TDruxCurrencyEdit **Place, **Trap, **Pickup, **Cancel, **NoPickup;
    // Given in full because the loan one ends in a lower-case "edit" and so does not follow the
    // pattern of the others.
    const char *NoPickupName;
    qint64 V::*PlaceFee, V::*TrapFee, V::*PickupFee, V::*CancelFee, V::*NoPickupFee;
  };
  const auto kind = [&](const char *caption, const char *prefix, const char *periodTypeName,
                        const QString &columnPrefix, QComboBox *&allowed, QLineEdit *&expiry,
                        QComboBox *&expiryType, qint64 V::*allowedField, qint64 V::*period, qint64 V::*type,
                        const TFees &fees) {
    const auto name = [prefix](const char *rest) { return QByteArray(prefix) + rest; };
    auto *box = new QGroupBox(QString::fromLatin1(caption), RequestsTab);
    // The number of groups already placed gives the cell: the counts 0, 1, 2 and 3 lead to row 0
    // column 0, row 0 column 1, row 1 column 0 and row 1 column 1.
    groups->addWidget(box, groups->count() / 2, groups->count() % 2);
    auto *grid = new QGridLayout(box);
    allowed = yesNoCombo(box, name("AllowedComboBox"), field(allowedField));
    expiry = numberEdit(box, name("ExpirationPeriodEdit"), columnPrefix + QStringLiteral("_EXPIRE_PERIOD"),
                        field(period));
    expiryType = periodTypeCombo(box, periodTypeName, field(type));
    row(grid, 0, QStringLiteral("Request Allowed"), allowed);
    row(grid, 1, QStringLiteral("Default Expiration Period"), expiry, expiryType);
    // The last field marks the fees that lead to the warning about request fees: placed, canceled
    // and not picked up. The fees for trapping and picking up do not take part in it.
    const struct {
      TDruxCurrencyEdit **Edit;
      QByteArray Name;
      const char *Caption;
      const char *Column;
      qint64 V::*Fee;
      bool Warns;
    } edits[] = {{fees.Place, name("AssessPlaceEdit"), "Placed", "_PLACEMENT_FEE", fees.PlaceFee, true},
                 {fees.Trap, name("AssessTrapEdit"), "Trapped", "_TRAPPING_FEE", fees.TrapFee, false},
                 {fees.Pickup, name("AssessPickupEdit"), "Picked up", "_PICKUP_FEE", fees.PickupFee, false},
                 {fees.Cancel, name("AssessCancelEdit"), "Canceled", "_CANCELLATION_FEE", fees.CancelFee, true},
                 {fees.NoPickup, fees.NoPickupName, "Not picked up", "_NOT_PICKED_UP_FEE", fees.NoPickupFee,
                  true}};
    int at = 2;
    for (const auto &e : edits) {
      // The name for messages is put together from the two captions, for example "Hold fee when
      // not picked up", and the column from prefix and suffix, for example HOLD_PLACEMENT_FEE.
      TDruxCurrencyEdit *edit = *e.Edit =
          amountEdit(box, e.Name, QString::fromLatin1(caption) + QStringLiteral(" fee when ") +
                                      QString::fromLatin1(e.Caption).toLower(),
                     columnPrefix + QLatin1String(e.Column), e.Fee);
      // Returning true keeps a typed minus sign from the edit, so that no negative fee can be
      // typed.
      ui::OnKeyPress(edit, [](QKeyEvent *event) { return event->text() == QStringLiteral("-"); });
      row(grid, at++, QString::fromLatin1(e.Caption), edit);
      if (e.Warns) {
        // FWarningFees remembers the amount last seen in each of these edits, so that feeChanged
        // can tell a fee that was just entered from one that was only altered.
        FWarningFees.insert(edit, 0);
        ui::OnEvent(edit, &QLineEdit::textChanged, this, [this, edit] { feeChanged(edit); });
      }
    }
  };
  kind("Hold", "Hold", "HoldPeriodTypeComboBox", QStringLiteral("HOLD"), HoldAllowedComboBox, HoldExpirationPeriodEdit,
       HoldPeriodTypeComboBox, &V::HoldAllowed, &V::HoldExpirePeriod, &V::HoldExpirePeriodType,
       {&HoldAssessPlaceEdit, &HoldAssessTrapEdit, &HoldAssessPickupEdit, &HoldAssessCancelEdit,
        &HoldAssessNoPickupEdit, "HoldAssessNoPickupEdit", &V::HoldPlacementFee, &V::HoldTrappingFee,
        &V::HoldPickupFee, &V::HoldCancellationFee, &V::HoldNotPickedUpFee});
  kind("Recall", "Recall", "RequestRecallPeriodTypeComboBox", QStringLiteral("RECALL"), RecallAllowedComboBox,
       RecallExpirationPeriodEdit, RequestRecallPeriodTypeComboBox, &V::RecallAllowed, &V::RecallExpirePeriod,
       &V::RecallExpirePeriodType,
       {&RecallAssessPlaceEdit, &RecallAssessTrapEdit, &RecallAssessPickupEdit, &RecallAssessCancelEdit,
        &RecallAssessNoPickupEdit, "RecallAssessNoPickupEdit", &V::RecallPlacementFee, &V::RecallTrappingFee,
        &V::RecallPickupFee, &V::RecallCancellationFee, &V::RecallNotPickedUpFee});
  kind("Loan", "Loan", "LoanPeriodTypeComboBox", QStringLiteral("LOAN"), LoanAllowedComboBox, LoanExpirationPeriodEdit,
       LoanPeriodTypeComboBox, &V::LoanAllowed, &V::LoanExpirePeriod, &V::LoanExpirePeriodType,
       {&LoanAssessPlaceEdit, &LoanAssessTrapEdit, &LoanAssessPickupEdit, &LoanAssessCancelEdit,
        &LoanAssessNoPickupedit, "LoanAssessNoPickupedit", &V::LoanPlacementFee, &V::LoanTrappingFee,
        &V::LoanPickupFee, &V::LoanCancellationFee, &V::LoanNotPickedUpFee});
  kind("Page", "Page", "PagePeriodTypeComboBox", QStringLiteral("PAGE"), PageAllowedComboBox, PageExpirationPeriodEdit,
       PagePeriodTypeComboBox, &V::PageAllowed, &V::PageExpirePeriod, &V::PageExpirePeriodType,
       {&PageAssessPlaceEdit, &PageAssessTrapEdit, &PageAssessPickupEdit, &PageAssessCancelEdit,
        &PageAssessNoPickupEdit, "PageAssessNoPickupEdit", &V::PagePlacementFee, &V::PageTrappingFee,
        &V::PagePickupFee, &V::PageCancellationFee, &V::PageNotPickedUpFee});
  page->addStretch(1);
}

// Loads everything for the cell of the opened node. The lists come first, then the cell, then the
// controls, because showValues selects entries by their position in lists that must already be
// filled. A repeated call starts over with cleared lists and a new matrix.
void TCircLocItemUsrMatrixDlg::SyncWithDb()
{
  // The node is an item class; above it its patron type, the institution and the library.
  const TDialogContext &context = Context();
  FItemClassId = context.NodeId.toInt();
  FPatronTypeId = context.ParentId;
  const TContextNode patronType = context.Ancestors.value(0);
  const TContextNode institution = context.Ancestors.value(1);
  const TContextNode location = context.Ancestors.value(2);
  FLocationId = location.Id.toInt();
  // Location "Main", patron type "Student", institution "Campus" and item class "Book" give "Main
  // + Student [Campus] + Book Matrix".
  SetCaption(location.Text + QStringLiteral(" + ") + patronType.Text + QStringLiteral(" [") +
             institution.Text + QStringLiteral("] + ") + context.NodeText + QStringLiteral(" Matrix"));

  // The list is kept after the names are copied, since the position chosen in a combo box is
  // turned back into a category id through it.
  FCategories = TLibraryDateCategoryManagerFactory::CreateManager()->GetCategories(FLocationId);
  FCategoryNames.clear();
  for (const ILibraryDateCategory &category : TypedItems<ILibraryDateCategory>(FCategories))
    FCategoryNames << category.GetName();
  for (const TDueDateGroup &group : FDueDateGroups) {
    group.FixedCombo->clear();
    group.FixedCombo->addItems(FCategoryNames);
    group.FixedCombo->setCurrentIndex(-1);
  }

  // Each frame gets the ids of the cell and its own kind. The kinds must match the setters in
  // takeValues, which store the recalled and non-recalled lists separately.
  NonRecalledNoticeFrame->Initialize(OverrideKind::NonRecalled, FLocationId, FPatronTypeId, FItemClassId);
  RecalledNoticeFrame->Initialize(OverrideKind::Recalled, FLocationId, FPatronTypeId, FItemClassId);
  NonRecalledFineFrame->Initialize(OverrideKind::NonRecalled, FLocationId, FPatronTypeId, FItemClassId);
  RecalledFineFrame->Initialize(OverrideKind::Recalled, FLocationId, FPatronTypeId, FItemClassId);

  FBlockCodes = TBlockCodeManagerFactory::CreateManager()->GetBlockCodes();
  // The empty first entry stands for no block code, so the code at position i of FBlockCodes is
  // entry i + 1 of the combo box.
  FBlockCodeTexts = QStringList{QString()};
  for (const IBlockCode &code : TypedItems<IBlockCode>(FBlockCodes))
    FBlockCodeTexts << code.GetCode() + QStringLiteral(" - ") + code.GetDescription();
  BlockCodeComboBox->clear();
  BlockCodeComboBox->addItems(FBlockCodeTexts);
  BlockCodeComboBox->SetItemIndex(0);

  // Replaces the matrix of an earlier call, so a pointer taken from FMatrix before is no longer
  // valid.
  FMatrix =
      std::make_unique<TLocationPatronItemMatrix>(GetSession(), FLocationId, FPatronTypeId, FItemClassId);
  // Filling the fee edits changes their text from nothing to an amount, which feeChanged would
  // take for a fee the user has entered. The warning stays off until the values are shown.
  FFeeWarningArmed = false;
  showValues();

  // A user id of -1 marks a cell without a last change, so there is no time or user to name.
  if (FMatrix->UserId == -1) {
    StatusBar->SetSimpleText(DialogText::NotSet);
  } else {
    StatusBar->SetSimpleText(LastModifiedAtText(FMatrix->Timestamp, FMatrix->UserId));
  }
  FFeeWarningArmed = true;
  // Reads the rows of the cell through the object that later wraps the write in OKBtnClick, so it
  // must be set up with the selects of the current matrix.
  FRowsRead->SetSelects(FMatrix->Rows());
  FRowsRead->Read(GetSession());
}

// Puts the values of the cell into the controls. The due date groups and the block code are
// translated from stored ids and codes to list positions; everything else goes through the
// bindings.
void TCircLocItemUsrMatrixDlg::showValues()
{
  V &values = *FMatrix;
  for (const TDueDateGroup &group : FDueDateGroups) {
    // Stays -1, a blank list, when no category is stored or when the stored id is not among the
    // categories of this location.
    int index = -1;
    const qint64 category = values.*group.Category;
    for (int i = 0; category != -1 && i < FCategories->Count(); ++i)
      if (ItemAs<ILibraryDateCategory>(FCategories->IteratorAt(i))->GetId() == category)
        index = i;
    group.FixedCombo->setCurrentIndex(index);
    // A method outside 0 to 2 checks no button, and the call below then changes nothing if none
    // was checked before.
    switch (values.*group.Method) {
    case 0:
      group.Fixed->setChecked(true);
      break;
    case 1:
      group.Calculated->setChecked(true);
      break;
    case 2:
      group.Either->setChecked(true);
      break;
    default:
      break;
    }
    // Needed because checking a button in code sends no click. It may also change the category
    // just selected: the calculated method clears it, and the other two select the first entry
    // when the list is blank.
    dueDateMethodClicked(group);
  }
  for (const TBinding &binding : FBindings)
    binding.Show(values);
  // Entry 0, the empty one, also serves for a stored code that is not in the list. A code found at
  // position 2 selects entry 3.
  int blockCode = 0;
  for (int i = 0; i < FBlockCodes->Count(); ++i)
    if (ItemAs<IBlockCode>(FBlockCodes->IteratorAt(i))->GetCode() == values.ConvertFineToBlockCode)
      blockCode = i + 1;
  BlockCodeComboBox->SetItemIndex(values.ConvertFineToBlockCode.isEmpty() ? 0 : blockCode);
  // Takes the loaded amounts as the starting point, so that changing a loaded fee of 2.50 to 3.00
  // is not mistaken for entering a new one.
  for (auto it = FWarningFees.begin(); it != FWarningFees.end(); ++it)
    it.value() = shownAmount(it.key());
}

// Enables the controls that the checked method uses: fixed the category, calculated the period,
// either both of them. Called for a click and by showValues after loading.
void TCircLocItemUsrMatrixDlg::dueDateMethodClicked(const TDueDateGroup &group)
{
  const bool fixed = group.Fixed->isChecked();
  const bool calculated = group.Calculated->isChecked();
  const bool either = group.Either->isChecked();
  // With no button checked there is no method to follow, and the controls stay as they are.
  if (!fixed && !calculated && !either)
    return;
  // A disabled period keeps its text and is still read by takeValues, so switching to Fixed does
  // not clear the stored period.
  for (QWidget *control :
       {static_cast<QWidget *>(group.CalculatedLabel), static_cast<QWidget *>(group.PeriodEdit),
        static_cast<QWidget *>(group.PeriodType)})
    control->setEnabled(!fixed);
  group.FixedLabel->setEnabled(!calculated);
  group.FixedCombo->setEnabled(!calculated);
  // Clearing the list makes takeValues store -1 as the category. Going back to Fixed afterwards
  // selects the first category, not the one chosen before, since that choice is not remembered.
  if (calculated)
    group.FixedCombo->setCurrentIndex(-1);
  else if (group.FixedCombo->currentIndex() < 0 && group.FixedCombo->count() > 0)
    group.FixedCombo->setCurrentIndex(0);
}

// Finishes open edits in both notice trees and checks them, recalled items first, with a message
// at the first frame that fails. It changes the trees as well as testing them, so it has to run
// before takeValues reads the notices.
bool TCircLocItemUsrMatrixDlg::noticesValid()
{
  for (TNoticeFrame *frame : {RecalledNoticeFrame, NonRecalledNoticeFrame}) {
    // Text still being typed in a cell is not yet part of the notices; ending the edit brings it
    // in before the check.
    if (frame->NoticeTree->IsEditing())
      frame->NoticeTree->EndEditNode();
    if (!frame->IsValid()) {
      TStringTranslator::ShowFormMessage(this, InvalidOverrideNoticeNumberType, mtError, mbOK, 0);
      return false;
    }
  }
  return true;
}

// Moves all entries from the controls into FMatrix, in memory only. Returns false after telling
// the user when an entry cannot be converted. Callers run noticesValid first, which ends the edits
// in the notice trees; the fine trees are handled here.
bool TCircLocItemUsrMatrixDlg::takeValues()
{
  for (TFineFrame *frame : {RecalledFineFrame, NonRecalledFineFrame})
    if (frame->FineTree->IsEditing())
      frame->FineTree->EndEditNode();
  // Every entry is read before the cell changes: an entry that is no whole number leaves it as it
  // was.
  V values = *FMatrix;
  try {
    for (const TDueDateGroup &group : FDueDateGroups) {
      // With no button checked the result is 1, the calculated method.
      values.*group.Method = group.Fixed->isChecked() ? 0 : group.Either->isChecked() ? 2 : 1;
      const int index = group.FixedCombo->currentIndex();
      // The position is turned into the category's id; a blank list gives -1.
      values.*group.Category = index >= 0 && index < FCategories->Count()
                                   ? ItemAs<ILibraryDateCategory>(FCategories->IteratorAt(index))->GetId()
                                   : -1;
    }
    // Stops at the first entry that throws. The values taken up to then are only in the copy,
    // which is dropped.
    for (const TBinding &binding : FBindings)
      binding.Take(values);
  } catch (const EConvertError &error) {
    MessageDlg(error.Message(), mtError, mbOK, 0);
    return false;
  } catch (const EAmountTooLarge &) {
    MessageDlg(QStringLiteral("The database was not updated"), mtError, mbOK, 0);
    return false;
  } catch (const EAmountDecimals &error) {
    TellSaveFailure(error, {.Other = QStringLiteral("The database was not updated")});
    return false;
  }
  const int blockCode = BlockCodeComboBox->ItemIndex();
  // Entry 0 and no selection both give an empty code, and entry 3 gives the code at position 2,
  // the reverse of the search in showValues.
  values.ConvertFineToBlockCode = blockCode < 1 || blockCode > FBlockCodes->Count()
                                      ? QString()
                                      : ItemAs<IBlockCode>(FBlockCodes->IteratorAt(blockCode - 1))->GetCode();
  // The cast limits the assignment to the values, so the rest of the matrix, such as its timestamp
  // and user id, stays untouched. Nothing before this line has changed the matrix.
  static_cast<V &>(*FMatrix) = values;
  FMatrix->SetRecalledNotices(RecalledNoticeFrame->GetNotices());
  FMatrix->SetNonRecalledNotices(NonRecalledNoticeFrame->GetNotices());
  FMatrix->SetRecalledFines(RecalledFineFrame->GetFines());
  FMatrix->SetNonRecalledFines(NonRecalledFineFrame->GetFines());
  return true;
}

// Checks, takes and writes the cell, and closes the dialog only when the save succeeds. After a
// failed save the dialog stays open with the entries in the controls, so the user can try again.
void TCircLocItemUsrMatrixDlg::OKBtnClick()
{
  // The order matters: the matrix exists only after SyncWithDb, and noticesValid must end open
  // edits before takeValues reads the notices.
  if (!FMatrix || !noticesValid() || !takeValues())
    return;
  if (RunSave(
          [this](TSaveScope &scope) {
            // The write of the matrix runs inside FRowsRead, which holds the rows read in
            // SyncWithDb, and within the scope that RunSave provides.
            FRowsRead->Write(scope, [this] { FMatrix->Write(Context().UserId); });
          },
          {.Other = QStringLiteral("The database was not updated")}, true))
    SetModalResult(mrOk);
}

// Opens the dialog that copies the rules to other cells. The entries shown are taken into FMatrix
// first, so changes not yet saved are copied too; this method itself does not write the present
// cell.
void TCircLocItemUsrMatrixDlg::ApplyToBtnClick()
{
  if (!FMatrix || !noticesValid() || !takeValues())
    return;
  const TFormClass applyClass = FormClassOf<TCircLocPatronItemMatrixApplySettingsDlg>();
  // The main window's services create the dialog when they are available, otherwise it is created
  // here. In both cases the pointer owns the form and deletes it on return.
  std::unique_ptr<TForm> form(MainWindowServices
                                  ? MainWindowServices->CreateDialog(applyClass)
                                  : CreateForm<TCircLocPatronItemMatrixApplySettingsDlg>(this));
  // The services return a general form, so the cast confirms that it is the expected class; with
  // no form or another one nothing is opened.
  auto *apply = dynamic_cast<TCircLocPatronItemMatrixApplySettingsDlg *>(form.get());
  if (!apply)
    return;
  // Only lent: FMatrix keeps the ownership and must not be replaced while the dialog is open. The
  // call below returns when the dialog closes, so the matrix outlives its use.
  apply->SourceMatrix = FMatrix.get();
  apply->ShowModal();
}

// Warns when a fee goes from 0 to a positive amount. Typing 5 into an empty edit warns; making it
// 50 does not, as the amount before was already 5. The warning comes once per load for all watched
// fees together, because they share one flag.
void TCircLocItemUsrMatrixDlg::feeChanged(TDruxCurrencyEdit *edit)
{
  const double value = shownAmount(edit);
  const double previous = FWarningFees.value(edit);
  // Recorded even while the warning is off, so that the next change is compared with the latest
  // amount.
  FWarningFees[edit] = value;
  if (FFeeWarningArmed && previous == 0 && value > 0) {
    // Switched off before the message opens, so that a further change while it is showing cannot
    // bring up a second one. SyncWithDb switches it on again.
    FFeeWarningArmed = false;
    TStringTranslator::ShowFormMessage(this, RequestFeeWarningMessage, mtWarning, mbOK, 0);
  }
}
