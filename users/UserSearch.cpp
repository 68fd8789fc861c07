/*
 * Collects search criteria in a modal dialog and turns them into an SQL fragment with bind
 * variables. OK runs BuildCondition, which writes the fragment to Condition and its values to
 * ConditionBinds; a caller then puts the fragment in its statement and calls BindCondition on that
 * query. Both must come from the same build, since each placeholder needs its value. Host names
 * live in the tree alone, while address ranges are held twice, as text in the tree and as numbers
 * in FRanges, with row and index kept equal. SyncWithDb has to run before a country can be chosen.
 */
#include "users/UserSearch.h"

#include "core/QueryHelpers.h"
#include "global/AddIPHosts.h"
#include "global/ISSNCountryCode.h"
#include "global/InstitutionIPRange.h"
#include "platform/oracle/Query.h"
#include "platform/ui/Components.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/TextLimit.h"
#include "users/StaffUserRecord.h"
#include "users/SysUserGeneral.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The pattern's escape character, as the condition names it.
const QString EscapeClause = QStringLiteral(" escape '\\'");

} // namespace

// Example: a_b* becomes a\_b%, which finds a_b and a_bc but not axb. Without a star the pattern
// holds no wildcard, so the whole column value must match. The result is only right in a LIKE that
// carries EscapeClause, because Oracle's LIKE has no escape character by default.
QString UserSearchPattern(const QString &text)
{
  QString pattern;
  pattern.reserve(text.size());
  for (const QChar c : text) {
    if (c == u'\\' || c == u'%' || c == u'_')
      pattern += u'\\';
    pattern += c == u'*' ? u'%' : c;
  }
  return pattern;
}

TUserSearch::TUserSearch(QWidget *owner)
    : TQuarnellForm(owner), UserNameEdit(ui::Named(new QLineEdit(this), "UserNameEdit")),
      ValidFromCheckBox(ui::Named(new QCheckBox(QStringLiteral("Valid From"), this), "ValidFromCheckBox")),
      ValidFromEdit(ui::Named(new ui::TDateEdit(this), "ValidFromEdit")),
      ValidToCheckBox(ui::Named(new QCheckBox(QStringLiteral("Valid to"), this), "ValidToCheckBox")),
      ValidToEdit(ui::Named(new ui::TDateEdit(this), "ValidToEdit")),
      FirstNameEdit(ui::Named(new QLineEdit(this), "FirstNameEdit")),
      LastNameEdit(ui::Named(new QLineEdit(this), "LastNameEdit")),
      EmailEdit(ui::Named(new QLineEdit(this), "EmailEdit")),
      InstitutionEdit(ui::Named(new QLineEdit(this), "InstitutionEdit")),
      UserTypeComboBox(ui::Named(new QComboBox(this), "UserTypeComboBox")),
      ISOCountryComboBox(ui::Named(new QComboBox(this), "ISOCountryComboBox")),
      HostnameTree(ui::Named(new QTreeWidget(this), "HostnameTree")),
      AddHostnameButton(ui::Named(new TButton(QStringLiteral("Add"), this), "AddHostnameButton")),
      DeleteHostnameButton(ui::Named(new TButton(QStringLiteral("Delete"), this), "DeleteHostnameButton")),
      HostIPTree(ui::Named(new QTreeWidget(this), "HostIPTree")),
      AddHostIPButton(ui::Named(new TButton(QStringLiteral("Add"), this), "AddHostIPButton")),
      DeleteHostIPButton(ui::Named(new TButton(QStringLiteral("Delete"), this), "DeleteHostIPButton")),
      OKButton(ui::Button(this, "OKButton", QStringLiteral("OK"), ui::TButtonKind::Default,
                          [this] { OKButtonClick(); })),
      CancelButton(ui::Button(this, "CancelButton", QStringLiteral("Cancel"), ui::TButtonKind::Cancel)),
      ClearButton(ui::Named(new TButton(QStringLiteral("Clear"), this), "ClearButton"))
{
  SetName(QStringLiteral("UserSearch"));
  SetCaption(QStringLiteral("Search Users"));
  // A text longer than the column it is looked for in matches nothing.
  LimitToColumns("USERS", {{UserNameEdit, "USER_NAME"},
                           {FirstNameEdit, "FIRST_NAME"},
                           {LastNameEdit, "LAST_NAME"},
                           {EmailEdit, "EMAIL"},
                           {InstitutionEdit, "INSTITUTION"}});

  // These dates are only starting values; BuildCondition ignores each one until its check box is
  // ticked.
  const QDate today = QDate::currentDate();
  ValidFromEdit->setDate(today);
  ValidToEdit->setDate(DefaultValidTo(today));
  for (ui::TDateEdit *edit : {ValidFromEdit, ValidToEdit})
    edit->setCalendarPopup(true);
  // The position of an entry is the number compared with user_type: Customer 0, Partner 1, Test
  // User 2, ISSN Network 3. Reordering the entries changes what is searched for.
  UserTypeComboBox->addItems({QStringLiteral("Customer"), QStringLiteral("Partner"),
                              QStringLiteral("Test User"), QStringLiteral("ISSN Network")});
  // Filling an empty combo box makes Qt select its first entry; -1 takes that back, as an index
  // from 0 up counts as a criterion.
  UserTypeComboBox->setCurrentIndex(-1);
  for (QTreeWidget *list : {HostnameTree, HostIPTree})
    list->setRootIsDecorated(false);
  HostnameTree->setHeaderLabels({QStringLiteral("Hostnames")});
  HostIPTree->setHeaderLabels({QStringLiteral("Host IP Addresses")});

  auto *grid = new QGridLayout;
  int row = 0;
  // Label and field share a grid row, and the row number moves on only once the field is placed.
  // It is captured by reference, so the check box lines below continue the same count.
  const auto addRow = [&](const QString &caption, QWidget *field) {
    auto *label = new QLabel(caption, this);
    label->setBuddy(field);
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row++, 1);
  };
  addRow(QStringLiteral("Username"), UserNameEdit);
  grid->addWidget(ValidFromCheckBox, row, 0);
  grid->addWidget(ValidFromEdit, row++, 1);
  grid->addWidget(ValidToCheckBox, row, 0);
  grid->addWidget(ValidToEdit, row++, 1);
  addRow(QStringLiteral("First Name"), FirstNameEdit);
  addRow(QStringLiteral("Last Name"), LastNameEdit);
  addRow(QStringLiteral("E-mail"), EmailEdit);
  addRow(QStringLiteral("Institution"), InstitutionEdit);
  addRow(QStringLiteral("User Type"), UserTypeComboBox);
  addRow(QStringLiteral("ISO Country"), ISOCountryComboBox);
  const auto listWithButtons = [](QTreeWidget *list, TButton *add, TButton *remove) {
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(add);
    buttons->addWidget(remove);
    auto *column = new QVBoxLayout;
    column->addWidget(list);
    column->addLayout(buttons);
    return column;
  };
  auto *lists = new QVBoxLayout;
  lists->addLayout(listWithButtons(HostnameTree, AddHostnameButton, DeleteHostnameButton));
  lists->addLayout(listWithButtons(HostIPTree, AddHostIPButton, DeleteHostIPButton));
  auto *top = new QHBoxLayout;
  top->addLayout(grid);
  top->addLayout(lists);
  auto *buttons = ui::ButtonRow({OKButton, CancelButton, ClearButton});
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(buttons);

  ClearButton->SetOnClick([this] { ClearButtonClick(); });
  AddHostnameButton->SetOnClick([this] { AddHostname(); });
  DeleteHostnameButton->SetOnClick([this] { DeleteHostname(); });
  AddHostIPButton->SetOnClick([this] { AddHostIP(); });
  DeleteHostIPButton->SetOnClick([this] { DeleteHostIP(); });
}

TUserSearch::~TUserSearch() = default;

// Entries are added in the order of FCountries because BuildCondition uses the combo box index to
// look up the country's Id there. A reload leaves no country selected.
void TUserSearch::SyncWithDb()
{
  FCountries = std::make_unique<TISSNCountryCodeList>(GetSession());
  ISOCountryComboBox->clear();
  for (int i = 0; i < FCountries->Count(); ++i)
    ISOCountryComboBox->addItem(FCountries->GetItem(i)->Name);
  ISOCountryComboBox->setCurrentIndex(-1);
}

void TUserSearch::AddHostname()
{
  auto *item = new QTreeWidgetItem(HostnameTree, {QString()});
  // Tree items are not editable by default; without the flag editItem would open no editor on the
  // new row.
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  HostnameTree->setCurrentItem(item);
  HostnameTree->editItem(item, 0);
}

void TUserSearch::DeleteHostname()
{
  // The item's destructor takes it out of the tree, and with no current item deleting the null
  // pointer does nothing.
  delete HostnameTree->currentItem();
}

void TUserSearch::AddHostIP()
{
  std::unique_ptr<TAddIPHostsDlg> hosts(CreateForm<TAddIPHostsDlg>(this));
  hosts->SetSession(GetSession());
  hosts->CheckConflicts = false;
  if (hosts->ShowModal() != mrOk)
    return;
  const quint32 start = IPAddressNumber(hosts->StartIP);
  const quint32 end = IPAddressNumber(hosts->EndIP);
  // The range and its tree row are appended together: DeleteHostIP uses the row as the index into
  // FRanges.
  FRanges.emplace_back(start, end);
  new QTreeWidgetItem(HostIPTree, {GetIpRangeText(start, end)});
}

void TUserSearch::DeleteHostIP()
{
  // The row is -1 when no item is current, and the method ends before the erase.
  const int row = HostIPTree->indexOfTopLevelItem(HostIPTree->currentItem());
  if (row < 0)
    return;
  FRanges.erase(FRanges.begin() + row);
  // takeTopLevelItem hands over ownership of the item, so it has to be deleted here.
  delete HostIPTree->takeTopLevelItem(row);
}

// The two dates keep their values, which count for nothing while the boxes are unticked. Condition
// and ConditionBinds stay as last built, so the emptied criteria take effect only with the next
// OK.
void TUserSearch::ClearButtonClick()
{
  for (QLineEdit *edit : {UserNameEdit, FirstNameEdit, LastNameEdit, EmailEdit, InstitutionEdit})
    edit->clear();
  ValidFromCheckBox->setChecked(false);
  ValidToCheckBox->setChecked(false);
  UserTypeComboBox->setCurrentIndex(-1);
  ISOCountryComboBox->setCurrentIndex(-1);
  HostnameTree->clear();
  HostIPTree->clear();
  FRanges.clear();
}

// The condition is built before the result is set, so a caller that gets mrOk finds it ready.
void TUserSearch::OKButtonClick()
{
  BuildCondition();
  SetModalResult(mrOk);
}

// Different criteria are joined with "and", while several host names or several ranges are
// alternatives joined with "or". User name lib* with type Partner gives: upper(user_name) like
// upper(:SearchUserName) escape '\' and user_type = :SearchUserType, with the values lib% and 1.
// The fragment begins with neither "where" nor "and"; the statement around it must supply that.
void TUserSearch::BuildCondition()
{
  QStringList terms;
  // Without this a second OK would add the same names again beside their old values.
  ConditionBinds.clear();
  const auto bind = [this](const QString &name, const QVariant &value) {
    ConditionBinds.emplace_back(name.toLatin1(), value);
    return QLatin1Char(':') + name;
  };
  const auto text = [&](QLineEdit *edit, const QString &column, const QString &name) {
    if (edit->text().isEmpty())
      return;
    terms << QStringLiteral("upper(") + column + QStringLiteral(") like upper(") +
                 bind(name, UserSearchPattern(edit->text())) + QLatin1Char(')') + EscapeClause;
  };
  text(UserNameEdit, QStringLiteral("user_name"), QStringLiteral("SearchUserName"));
  // The two dates test for overlap, which is why the start is compared with valid_to and the end
  // with valid_from. Searching 1 to 31 March finds a user valid from 10 February to 5 March: 5
  // March is not before 1 March, and 10 February is not after 31 March.
  if (ValidFromCheckBox->isChecked())
    terms << QStringLiteral("valid_to >= ") +
                 bind(QStringLiteral("SearchValidFrom"), ValidFromEdit->date().startOfDay());
  if (ValidToCheckBox->isChecked())
    terms << QStringLiteral("valid_from <= ") +
                 bind(QStringLiteral("SearchValidTo"), ValidToEdit->date().startOfDay());
  text(FirstNameEdit, QStringLiteral("first_name"), QStringLiteral("SearchFirstName"));
  text(LastNameEdit, QStringLiteral("last_name"), QStringLiteral("SearchLastName"));
  text(EmailEdit, QStringLiteral("email"), QStringLiteral("SearchEmail"));
  text(InstitutionEdit, QStringLiteral("institution"), QStringLiteral("SearchInstitution"));
  if (UserTypeComboBox->currentIndex() >= 0)
    terms << QStringLiteral("user_type = ") +
                 bind(QStringLiteral("SearchUserType"), UserTypeComboBox->currentIndex());
  // The column is qualified with users, as in the subqueries below, so the enclosing statement
  // must select from that table without giving it another alias.
  if (const int country = ISOCountryComboBox->currentIndex(); country >= 0 && FCountries)
    terms << QStringLiteral("users.iso_country_id = ") +
                 bind(QStringLiteral("SearchCountry"), FCountries->GetItem(country)->Id);

  QStringList hosts;
  for (int i = 0; i < HostnameTree->topLevelItemCount(); ++i) {
    const QString host = HostnameTree->topLevelItem(i)->text(0);
    QString pattern = UserSearchPattern(host);
    // A leading dot searches a whole domain: .edu becomes %.edu and finds library.edu.
    if (host.startsWith(u'.'))
      pattern.prepend(u'%');
    hosts << QStringLiteral("exists (select 1 from user_hostname where user_id = users.user_id and "
                            "upper(hostname) like upper(") +
                 bind(QStringLiteral("SearchHost%1").arg(i + 1), pattern) + QStringLiteral(")") +
                 EscapeClause + QStringLiteral(")");
  }
  // The brackets keep the alternatives together: "and" binds tighter than "or", so without them a
  // user matching just the last of two host names could pass without meeting the criteria before
  // it.
  if (!hosts.isEmpty())
    terms << QLatin1Char('(') + hosts.join(QStringLiteral(" or ")) + QLatin1Char(')');

  QStringList ranges;
  // A stored range is found when it shares at least one address with the searched one. Searching
  // 10 to 20 finds 15 to 30, as 30 >= 10 and 15 <= 20, but not 21 to 30.
  for (size_t i = 0; i < FRanges.size(); ++i) {
    // Unsigned numbers as floats, as the ranges are stored.
    const QString start = bind(QStringLiteral("SearchStartIP%1").arg(i + 1), double(FRanges[i].first));
    const QString end = bind(QStringLiteral("SearchEndIP%1").arg(i + 1), double(FRanges[i].second));
    ranges << QStringLiteral("exists (select 1 from user_ip where user_id = users.user_id and end_ip >= ") +
                  start + QStringLiteral(" and start_ip <= ") + end + QLatin1Char(')');
  }
  if (!ranges.isEmpty())
    terms << QLatin1Char('(') + ranges.join(QStringLiteral(" or ")) + QLatin1Char(')');

  Condition = terms.join(QStringLiteral(" and "));
}

// The type held in the variant picks the type of the bind variable, so a criterion added to
// BuildCondition must store its value in a type handled here; what matches no case is bound as an
// int.
void TUserSearch::BindCondition(TOracleQuery &query) const
{
  for (const auto &[name, value] : ConditionBinds) {
    switch (value.typeId()) {
    case QMetaType::QString:
      Bind(query, {TBind(name.constData(), value.toString())});
      break;
    // Address numbers from 2147483648 up do not fit a 32-bit int, while a double holds each 32-bit
    // number exactly.
    case QMetaType::Double:
      Bind(query, {TBind(name.constData(), value.toDouble())});
      break;
    case QMetaType::QDateTime:
      Bind(query, {TBind(name.constData(), value.toDateTime())});
      break;
    default:
      Bind(query, {TBind(name.constData(), value.toInt())});
      break;
    }
  }
}
