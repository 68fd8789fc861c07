/*
 * Runs the dialog that edits one institution's acquisitions addresses: a sorted list beside tabs
 * of fields for the selected address. SyncWithDb loads a TAcqAddressList, and each row of the view
 * carries a pointer into it. Selecting a row puts its address into the controls, whose signals
 * write every edit straight back into the address and mark the row. FFillingTree tells ticks set
 * by the code from those of the user. A save goes through RunSave, after which the list either has
 * its flags cleared or is replaced by one read again.
 */
#include "acquisitions/AcqAddressFrm.h"

#include "acquisitions/AcqAddress.h"
#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "foundation/Translator.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/TextLimit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int AddressRole = Qt::UserRole;
constexpr int LocationRole = Qt::UserRole;
// markChanged appends this to the row's caption. save cuts it off again, as it needs the plain
// name to find the row in the reread list.
const QString changedMark = QStringLiteral(" *");

// A node of the location tree: the location's name with a box, unticked until it is set, and its
// id as LocationRole. Thousands are made at once: the id and the first state are the node's own
// rather than values stored one by one.
class TLocationNode : public QTreeWidgetItem {
public:
  explicit TLocationNode(const TLocationRecord &location)
      : QTreeWidgetItem(QStringList{location.Name}), FLocationId(location.LocationId)
  {
    setFlags(flags() | Qt::ItemIsUserCheckable);
  }
  // Until a state is stored, the unticked box is answered from here. Without that answer the node
  // would have no check state at all, and the view would draw no box.
  QVariant data(int column, int role) const override
  {
    if (column == 0 && role == LocationRole)
      return FLocationId;
    if (column == 0 && role == Qt::CheckStateRole && !FBoxSet)
      return int(Qt::Unchecked);
    return QTreeWidgetItem::data(column, role);
  }
  void setData(int column, int role, const QVariant &value) override
  {
    // Set before the base class stores the value, because storing it emits itemChanged and
    // locationToggled then reads the state back through data. Set afterwards, the first tick would
    // still read as unticked there.
    if (column == 0 && role == Qt::CheckStateRole)
      FBoxSet = true;
    QTreeWidgetItem::setData(column, role, value);
  }

private:
  int FLocationId;
  bool FBoxSet = false;
};

QWidget *newTab(QTabWidget *pages, const char *name, const QString &caption)
{
  auto *tab = ui::Named(new QWidget(pages), name);
  pages->addTab(tab, caption);
  return tab;
}

} // namespace

// The signals are connected at the end, so nothing done while building reaches a handler. The
// addresses arrive only with SyncWithDb, which must run before Add or a save, since both go
// through FList.
TAcqAddressFrm::TAcqAddressFrm(QWidget *owner)
    : TQuarnellForm(owner), AddressListView(ui::Named(new QListWidget(this), "AddressListView")),
      AddBtn(ui::Named(new TButton(QStringLiteral("Add"), this), "AddBtn")),
      DeleteBtn(ui::Named(new TButton(QStringLiteral("Delete"), this), "DeleteBtn")),
      PageControl(ui::Named(new QTabWidget(this), "PageControl")),
      NameTab(newTab(PageControl, "NameTab", QStringLiteral("Name"))),
      AddressTab(newTab(PageControl, "AddressTab", QStringLiteral("Address"))),
      LocationsTab(newTab(PageControl, "LocationsTab", QStringLiteral("Locations"))),
      NotesTab(newTab(PageControl, "NotesTab", QStringLiteral("Notes"))),
      LibraryNameEdit(ui::Edit(NameTab, "LibraryNameEdit")),
      AlternateNameEdit(ui::Edit(NameTab, "AlternateNameEdit")),
      LibraryIdEdit(ui::Edit(NameTab, "LibraryIdEdit")),
      AgencyComboBox(ui::Named(new QComboBox(NameTab), "AgencyComboBox")),
      ValidCheckBox(ui::Named(new QCheckBox(QStringLiteral("Valid for use"), NameTab), "ValidCheckBox")),
      Address1Edit(ui::Edit(AddressTab, "Address1Edit")),
      Address2Edit(ui::Edit(AddressTab, "Address2Edit")),
      Address3Edit(ui::Edit(AddressTab, "Address3Edit")), CityEdit(ui::Edit(AddressTab, "CityEdit")),
      CountyEdit(ui::Edit(AddressTab, "CountyEdit")), StateEdit(ui::Edit(AddressTab, "StateEdit")),
      PostalCodeEdit(ui::Edit(AddressTab, "PostalCodeEdit")),
      CountryComboBox(ui::Named(new QComboBox(AddressTab), "CountryComboBox")),
      NotesMemo(ui::Memo(NotesTab, "NotesMemo")),
      LocationTree(ui::Named(new QTreeWidget(LocationsTab), "LocationTree")),
      OkBtn(ui::Button(this, "OkBtn", QStringLiteral("OK"), ui::TButtonKind::Ok,
                       [this] {
                         // When the save fails the modal result is taken back, which keeps the
                         // dialog open with the edits.
                         if (!save(false))
                           SetModalResult(mrNone);
                       })),
      CancelBtn(ui::Button(this, "CancelBtn", QStringLiteral("Cancel"), ui::TButtonKind::Cancel)),
      ApplyBtn(ui::Named(new TButton(QStringLiteral("Apply"), this), "ApplyBtn")),
      StatusBar(ui::Named(new TStatusBar(this), "StatusBar")),
      InUseHeaderMessage(new TMessageString(
          QStringLiteral("InUseHeaderMessage"),
          QStringLiteral(
              "This address is in use as an order billing or shipping address.  It may not be marked "
              "as invalid for use or deleted."),
          this)),
      InUseDetailMessage(new TMessageString(
          QStringLiteral("InUseDetailMessage"),
          QStringLiteral("This address is in use as a line item shipping address.  It may not be marked as "
                         "invalid for use or deleted."),
          this)),
      InUseDistMessage(
          new TMessageString(QStringLiteral("InUseDistMessage"),
                             QStringLiteral("This address is in use by a distribution group and may "
                                            "not be marked as invalid for use or deleted."),
                             this)),
      InUseVendorMessage(
          new TMessageString(QStringLiteral("InUseVendorMessage"),
                             QStringLiteral("This address is in use by vendor customer  accounts "
                                            "and may not be marked as invalid for use or deleted."),
                             this)),
      InUseDefaultMessage(new TMessageString(
          QStringLiteral("InUseDefaultMessage"),
          QStringLiteral("This address is in use as a ship-to address default of an order type and may not "
                         "be deleted."),
          this)),
      UnsavedChangesMessage(
          new TMessageString(QStringLiteral("UnsavedChangesMessage"),
                             QStringLiteral("There are unsaved changes.  Do you wish to save them?"), this)),
      DuplicateLibraryIdMessage(new TMessageString(
          QStringLiteral("DuplicateLibraryIdMessage"),
          QStringLiteral("Duplicate library id's exist.  The database was not updated."), this))
{
  FImages[0] = QApplication::style()->standardIcon(QStyle::SP_DialogCancelButton);
  FImages[1] = QApplication::style()->standardIcon(QStyle::SP_DialogApplyButton);
  SetName(QStringLiteral("AcqAddressFrm"));
  SetCaption(QStringLiteral("Acquisitions Addresses"));
  // Pairs each free-text field with the column its text is saved to. Agency and country are picked
  // from boxes and need no entry.
  LimitToColumns(QStringLiteral("ACQ_ADDRESS"), {{LibraryNameEdit, "LIBRARY_NAME"},
                                                 {AlternateNameEdit, "ALTERNATE_LIB_NAME"},
                                                 {LibraryIdEdit, "LIBRARY_ID"},
                                                 {Address1Edit, "ADDRESS_1"},
                                                 {Address2Edit, "ADDRESS_2"},
                                                 {Address3Edit, "ADDRESS_3"},
                                                 {CityEdit, "CITY"},
                                                 {CountyEdit, "COUNTY_PARISH"},
                                                 {StateEdit, "STATE_PROVINCE"},
                                                 {PostalCodeEdit, "POSTAL_CODE"},
                                                 {NotesMemo, "MISCELLANEOUS_INFO"}});
  // With sorting on, a row's position follows its caption and can change when markChanged sets the
  // text. Rows are therefore found by the address they carry, not by their index in FList.
  AddressListView->setSortingEnabled(true);
  AddressListView->setSelectionMode(QAbstractItemView::SingleSelection);
  LocationTree->setHeaderHidden(true);
  // Every row is a check box and a name in the one font: the tree of thousands of locations,
  // all expanded, is laid out without measuring each row.
  LocationTree->setUniformRowHeights(true);
  AgencyComboBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  // The agencies that assign library ids.
  const std::pair<const char *, const char *> agencies[] = {{"9", "(9)   EAN"},
                                                            {"31B", "(31B) US SBN Agency"},
                                                            {"91", "(91)  Assigned by suppliers agent"},
                                                            {"92", "(92)  Assigned by buyer"}};
  for (const auto &[id, name] : agencies)
    AgencyComboBox->addItem(QString::fromLatin1(name), QString::fromLatin1(id));

  auto *names = new QFormLayout(NameTab);
  names->addRow(QStringLiteral("Name"), LibraryNameEdit);
  names->addRow(QStringLiteral("Alternate name"), AlternateNameEdit);
  names->addRow(QStringLiteral("Library id"), LibraryIdEdit);
  names->addRow(QStringLiteral("Id assigning agency"), AgencyComboBox);
  names->addRow(ValidCheckBox);
  auto *address = new QFormLayout(AddressTab);
  address->addRow(QStringLiteral("Address"), Address1Edit);
  address->addRow(QString(), Address2Edit);
  address->addRow(QString(), Address3Edit);
  address->addRow(QStringLiteral("City"), CityEdit);
  address->addRow(QStringLiteral("County/Parish"), CountyEdit);
  address->addRow(QStringLiteral("State/Province"), StateEdit);
  address->addRow(QStringLiteral("Postal code"), PostalCodeEdit);
  address->addRow(QStringLiteral("Country"), CountryComboBox);
  (new QVBoxLayout(LocationsTab))->addWidget(LocationTree);
  (new QVBoxLayout(NotesTab))->addWidget(NotesMemo);

  auto *listButtons = new QHBoxLayout;
  listButtons->addWidget(AddBtn);
  listButtons->addWidget(DeleteBtn);
  auto *list = new QVBoxLayout;
  list->addWidget(AddressListView);
  list->addLayout(listButtons);
  auto *body = new QHBoxLayout;
  body->addLayout(list, 1);
  body->addWidget(PageControl, 2);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(body);
  layout->addLayout(ui::ButtonRow({OkBtn, CancelBtn, ApplyBtn}));
  layout->addWidget(StatusBar);
  resize(720, 420);

  // A failure in a handler (the status line's user, say) is shown; it never reaches Qt.
  ui::OnEvent(AddressListView, &QListWidget::itemSelectionChanged, this, [this] {
    if (TAcqAddress *address = selected())
      showAddress(*address);
  });
  // Ties an edit to one setter and getter of TAcqAddress. textChanged also fires when showAddress
  // fills the edit; edited drops those calls, because the getter already returns the same text.
  const auto bind = [this](QLineEdit *edit, void (TAcqAddress::*setter)(const QString &),
                           const QString &(TAcqAddress::*getter)() const) {
    ui::OnEvent(edit, &QLineEdit::textChanged, this,
                [=, this](const QString &text) { edited(setter, getter, text); });
  };
  bind(LibraryNameEdit, &TAcqAddress::SetLibraryName, &TAcqAddress::LibraryName);
  bind(AlternateNameEdit, &TAcqAddress::SetAlternateLibName, &TAcqAddress::AlternateLibName);
  bind(LibraryIdEdit, &TAcqAddress::SetLibraryId, &TAcqAddress::LibraryId);
  bind(Address1Edit, &TAcqAddress::SetAddress1, &TAcqAddress::Address1);
  bind(Address2Edit, &TAcqAddress::SetAddress2, &TAcqAddress::Address2);
  bind(Address3Edit, &TAcqAddress::SetAddress3, &TAcqAddress::Address3);
  bind(CityEdit, &TAcqAddress::SetCity, &TAcqAddress::City);
  bind(CountyEdit, &TAcqAddress::SetCountyParish, &TAcqAddress::CountyParish);
  bind(StateEdit, &TAcqAddress::SetStateProvince, &TAcqAddress::StateProvince);
  bind(PostalCodeEdit, &TAcqAddress::SetPostalCode, &TAcqAddress::PostalCode);
  ui::OnEvent(NotesMemo, &QPlainTextEdit::textChanged, this, [this] {
    edited(&TAcqAddress::SetMiscNotes, &TAcqAddress::MiscNotes, NotesMemo->toPlainText());
  });
  // activated comes only from a choice by the user, unlike currentIndexChanged, so showing an
  // address does not write into it. An id the box does not know shows as no selection and stays in
  // the address until another is picked.
  ui::OnEvent(AgencyComboBox, &QComboBox::activated, this, [this] {
    edited(&TAcqAddress::SetIdAssigningAgency, &TAcqAddress::IdAssigningAgency,
           AgencyComboBox->currentData().toString());
  });
  ui::OnEvent(CountryComboBox, &QComboBox::activated, this, [this] {
    edited(&TAcqAddress::SetCountryCode, &TAcqAddress::CountryCode,
           CountryComboBox->currentData().toString());
  });
  ui::OnEvent(ValidCheckBox, &QCheckBox::toggled, this, [this] { validClicked(); });
  ui::OnEvent(PageControl, &QTabWidget::currentChanged, this, [this] { expandShownTree(); });
  ui::OnEvent(LocationTree, &QTreeWidget::itemChanged, this,
              [this](QTreeWidgetItem *node, int) { locationToggled(node); });
  AddBtn->SetOnClick([this] { addClick(); });
  DeleteBtn->SetOnClick([this] { deleteClick(); });
  ApplyBtn->SetOnClick([this] { save(true); });
}

TAcqAddressFrm::~TAcqAddressFrm() = default;

// The order matters: the countries must be in their box before showList selects an address,
// because showAddress looks the country up there.
void TAcqAddressFrm::SyncWithDb()
{
  fillLookups();
  const int institution = Context().InstitutionId;
  // The selects cover the two tables the list's SaveToDb writes, for the same institution. save
  // passes its writes through this same FRowsRead.
  FRowsRead->SetSelects(
      {{QStringLiteral("ACQ_ADDRESS"),
        QStringLiteral("select * from ACQ_ADDRESS where INSTITUTION_ID = :Institution"),
        {TBind("Institution", institution)}},
       {QStringLiteral("ACQ_LOCATION_ADDRESS_LINK"),
        QStringLiteral("select * from ACQ_LOCATION_ADDRESS_LINK where INTERNAL_LIBRARY_ID in (select "
                       "INTERNAL_LIBRARY_ID from ACQ_ADDRESS where INSTITUTION_ID = :Institution)"),
        {TBind("Institution", institution)}}});
  FRowsRead->Read(GetSession());
  auto list = std::make_unique<TAcqAddressList>(institution);
  list->LoadFromDb(GetSession());
  showList(std::move(list), QString());
  buildLocationTree();
  // showList has already shown the selected address, but the tree built after it has new nodes,
  // all unticked. Showing the address again ticks its locations.
  if (TAcqAddress *address = selected())
    showAddress(*address);
}

void TAcqAddressFrm::fillLookups()
{
  CountryComboBox->clear();
  SetStatement(*Query,
               QStringLiteral("select iso_country_code, iso_country_name from iso_country_code order by "
                              "iso_country_name"));
  for (Query->Execute(); !Query->Eof(); Query->Next())
    CountryComboBox->addItem(Query->FieldAsString(1), Query->FieldAsString(0));
}

void TAcqAddressFrm::showList(std::unique_ptr<TAcqAddressList> list, const QString &selectCaption)
{
  // The rows hold bare pointers to addresses of the old list, so the view is emptied before the
  // assignment below frees that list.
  AddressListView->clear();
  FList = std::move(list);
  for (int i = 0; i < FList->Count(); ++i)
    addItem(FList->Items(i));
  PageControl->setEnabled(FList->Count() > 0);
  if (AddressListView->count() == 0)
    return;
  const QList<QListWidgetItem *> named = AddressListView->findItems(selectCaption, Qt::MatchExactly);
  // When no row has the caption the first one is selected, so a list with rows never starts
  // without a selection. Of several addresses with the same name the first found is taken, which
  // need not be the one selected before.
  AddressListView->setCurrentItem(named.isEmpty() ? AddressListView->item(0) : named.first());
}

void TAcqAddressFrm::buildLocationTree()
{
  const int institution = Context().InstitutionId;
  MainDM->LoadLocations(institution);
  // The libraries are the locations heading a block, in the same order: taken from the one read
  // of thousands of locations rather than read again.
  MainDM->Libraries.clear();
  // A location heads a block when its id is a multiple of 10000: 20000 is a library, 20015 is not.
  for (const TLocationRecord &location : MainDM->Locations)
    if (location.LocationId % 10000 == 0)
      MainDM->Libraries.push_back(location);
  FFillingTree = true;
  // Clearing the tree deletes its nodes, so the lookup and the ticked set must drop their pointers
  // along with it.
  LocationTree->clear();
  FLocationNodes.clear();
  FTickedNodes.clear();
  const auto newNode = [this](const TLocationRecord &location) {
    auto *node = new TLocationNode(location);
    FLocationNodes.insert(location.LocationId, node);
    return node;
  };
  // A library's locations share its id divided by 10000. Each library is built with its
  // locations, and all go into the tree at once: thousands of rows added one by one take long.
  QList<QTreeWidgetItem *> roots;
  QHash<int, QTreeWidgetItem *> libraries;
  for (const TLocationRecord &library : MainDM->Libraries) {
    QTreeWidgetItem *root = newNode(library);
    roots.append(root);
    libraries.insert(library.LocationId / 10000, root);
  }
  // For 20015 the division gives 2, the key entered above for library 20000, so it becomes a child
  // of that node. A location whose library is not in the list gets no node; an address linked to
  // it shows no tick but keeps the link.
  for (const TLocationRecord &location : MainDM->Locations)
    if (location.LocationId % 10000 != 0)
      if (QTreeWidgetItem *root = libraries.value(location.LocationId / 10000))
        root->addChild(newNode(location));
  LocationTree->addTopLevelItems(roots);
  FFillingTree = false;
  // Every library is shown expanded; thousands are expanded when their page is first shown.
  FTreeToExpand = true;
  expandShownTree();
}

// Called after the tree is built and at each change of page. The flag lets it expand a built tree
// once, so libraries the user collapses stay collapsed when the page is shown again.
void TAcqAddressFrm::expandShownTree()
{
  if (!FTreeToExpand || PageControl->currentWidget() != LocationsTab)
    return;
  FTreeToExpand = false;
  LocationTree->expandAll();
}

// The row keeps the address as a bare pointer stored in an integer and does not own it. The row
// must therefore be gone before its address is freed.
void TAcqAddressFrm::addItem(TAcqAddress *address)
{
  auto *item = new QListWidgetItem(address->LibraryName());
  item->setData(AddressRole, QVariant::fromValue(reinterpret_cast<quintptr>(address)));
  showImage(item, *address);
  AddressListView->addItem(item);
}

TAcqAddress *TAcqAddressFrm::addressOf(const QListWidgetItem *item) const
{
  return item ? reinterpret_cast<TAcqAddress *>(item->data(AddressRole).value<quintptr>()) : nullptr;
}

// Null when no row is selected, as after the last address is deleted. The handlers test for this
// before they touch an address.
TAcqAddress *TAcqAddressFrm::selected() const
{
  const QList<QListWidgetItem *> items = AddressListView->selectedItems();
  return items.isEmpty() ? nullptr : addressOf(items.first());
}

void TAcqAddressFrm::showImage(QListWidgetItem *item, const TAcqAddress &address)
{
  const int image = address.ValidForUse() ? 1 : 0;
  item->setData(ImageIndexRole, image);
  item->setIcon(FImages[image]);
  QFont font = item->font();
  // A new address starts out modified, so its row is bold and italic at once, while the star comes
  // only with its first edit.
  font.setBold(address.Modified);
  font.setItalic(address.Modified);
  item->setFont(font);
}

// Expects the selected address. Filling the controls runs their handlers against selected(), and
// only if that is the same address do the values compare equal and leave it unmodified.
void TAcqAddressFrm::showAddress(const TAcqAddress &address)
{
  LibraryNameEdit->setText(address.LibraryName());
  AlternateNameEdit->setText(address.AlternateLibName());
  LibraryIdEdit->setText(address.LibraryId());
  AgencyComboBox->setCurrentIndex(AgencyComboBox->findData(address.IdAssigningAgency()));
  ValidCheckBox->setChecked(address.ValidForUse());
  Address1Edit->setText(address.Address1());
  Address2Edit->setText(address.Address2());
  Address3Edit->setText(address.Address3());
  CityEdit->setText(address.City());
  CountyEdit->setText(address.CountyParish());
  StateEdit->setText(address.StateProvince());
  PostalCodeEdit->setText(address.PostalCode());
  CountryComboBox->setCurrentIndex(CountryComboBox->findData(address.CountryCode()));
  // Setting the text again would reset the cursor and the undo history, so a memo that already
  // agrees is left alone.
  if (NotesMemo->toPlainText() != address.MiscNotes())
    NotesMemo->setPlainText(address.MiscNotes());
  // Keeps locationToggled from taking the ticks set below for the user's and changing the
  // address's links.
  FFillingTree = true;
  // Only the boxes ticked and those to tick are set: of thousands of locations an address links a
  // few.
  const QList<QTreeWidgetItem *> ticked(FTickedNodes.cbegin(), FTickedNodes.cend());
  // Walks a copy, because each setCheckState runs locationToggled, which changes FTickedNodes.
  // Going from an address with 10001 and 10002 to one with 10002 and 10005 unticks 10001, leaves
  // 10002 and ticks 10005.
  for (QTreeWidgetItem *node : ticked)
    if (!address.HasLocation(node->data(0, LocationRole).toInt()))
      node->setCheckState(0, Qt::Unchecked);
  for (const int location : address.Locations())
    if (QTreeWidgetItem *node = FLocationNodes.value(location))
      node->setCheckState(0, Qt::Checked);
  FFillingTree = false;
  StatusBar->SetSimpleText(LastModifiedAtText(address.DateModified, address.OperatorId));
}

void TAcqAddressFrm::markChanged(TAcqAddress &address)
{
  for (int i = 0; i < AddressListView->count(); ++i) {
    QListWidgetItem *item = AddressListView->item(i);
    if (addressOf(item) != &address)
      continue;
    // Built from the name each time, so "Main" becomes "Main *" and a second edit adds no second
    // star. Setting the text can move the row in the sorted view, which is why the walk ends at
    // the row found.
    const QString caption = address.LibraryName() + changedMark;
    if (item->text() != caption)
      item->setText(caption);
    showImage(item, address);
    return;
  }
}

void TAcqAddressFrm::edited(void (TAcqAddress::*setter)(const QString &),
                            const QString &(TAcqAddress::*getter)() const, const QString &value)
{
  TAcqAddress *address = selected();
  if (!address || (address->*getter)() == value)
    return;
  (address->*setter)(value);
  markChanged(*address);
}

void TAcqAddressFrm::validClicked()
{
  TAcqAddress *address = selected();
  if (!address || ValidCheckBox->isChecked() == address->ValidForUse())
    return;
  // An address in use reads as valid, so only unticking gets this far. Ticking the box again fires
  // toggled once more; that call ends at the test above, as box and address agree.
  if (tellInUse(*address)) {
    ValidCheckBox->setChecked(true);
    return;
  }
  address->SetValid(ValidCheckBox->isChecked());
  markChanged(*address);
}

void TAcqAddressFrm::locationToggled(QTreeWidgetItem *node)
{
  const bool checked = node->checkState(0) == Qt::Checked;
  // The set has to follow every change, also those made while FFillingTree is raised, because
  // showAddress relies on it to find the boxes to untick.
  if (checked)
    FTickedNodes.insert(node);
  else
    FTickedNodes.remove(node);
  if (FFillingTree)
    return;
  TAcqAddress *address = selected();
  if (!address) {
    // Nothing to link the location to: the box goes back.
    FFillingTree = true;
    // This enters locationToggled again, which with the flag raised only brings FTickedNodes back
    // in line.
    node->setCheckState(0, checked ? Qt::Unchecked : Qt::Checked);
    FFillingTree = false;
    return;
  }
  LocationTree->setCurrentItem(node);
  const int location = node->data(0, LocationRole).toInt();
  if (checked)
    address->AddLocation(location);
  else
    address->RemoveLocation(location);
  markChanged(*address);
}

void TAcqAddressFrm::addClick()
{
  TAcqAddress *address = FList->Add();
  addItem(address);
  PageControl->setEnabled(true);
  // The row was sorted in by its name, so it is looked up by address. Selecting it fills the
  // controls with the new address.
  for (int i = 0; i < AddressListView->count(); ++i) {
    if (addressOf(AddressListView->item(i)) == address)
      AddressListView->setCurrentRow(i);
  }
}

// The address is only marked and its row removed. It stays in FList, where the next save finds it
// and deletes its rows in the database; without a save the database is unchanged.
void TAcqAddressFrm::deleteClick()
{
  TAcqAddress *address = selected();
  if (!address || tellInUse(*address) || tellShipToDefault(*address))
    return;
  address->Deleted = true;
  const int row = AddressListView->row(AddressListView->selectedItems().first());
  delete AddressListView->takeItem(row);
  const int count = AddressListView->count();
  if (count > 0) {
    // Selects the row that moved into the gap, or the new last one. Of 5 rows, deleting row 1
    // selects row 1 again, and deleting row 4 selects min(4, 3) = 3.
    AddressListView->setCurrentRow(std::min(row, count - 1));
    return;
  }
  PageControl->setEnabled(false);
  PageControl->setCurrentWidget(NameTab);
  // No row is selected now, so the handlers these calls set off find no address and change
  // nothing.
  LibraryNameEdit->clear();
  AlternateNameEdit->clear();
  LibraryIdEdit->clear();
  AgencyComboBox->setCurrentIndex(-1);
  ValidCheckBox->setChecked(false);
}

// Gives one message even for several uses, orders coming before order lines, groups and vendor
// accounts. The flags date from the last read, so a use that began since then passes here and can
// surface only when the save runs.
bool TAcqAddressFrm::tellInUse(const TAcqAddress &address)
{
  const TMessageString *message = address.InUseHeader   ? InUseHeaderMessage
                                  : address.InUseDetail ? InUseDetailMessage
                                  : address.InUseDist   ? InUseDistMessage
                                  : address.InUseVendor ? InUseVendorMessage
                                                        : nullptr;
  if (!message)
    return false;
  MessageDlg(TStringTranslator::TranslateFormMessage(this, message), mtInformation, mbOK, 0);
  return true;
}

// Asks the database at the moment of deleting, because the list does not load these defaults. An
// address without an id has never been stored, so no default can name it and the query is spared.
bool TAcqAddressFrm::tellShipToDefault(const TAcqAddress &address)
{
  if (address.InternalLibraryId == 0)
    return false;
  auto query = SessionQuery(GetSession());
  SetStatement(*query,
               QStringLiteral("select count(*) from ACQ_ADDRESS_DEFAULT where INTERNAL_LIBRARY_ID = :AddressId"),
               {{"AddressId", address.InternalLibraryId}});
  query->Execute();
  if (query->FieldAsInteger(0) == 0)
    return false;
  MessageDlg(TStringTranslator::TranslateFormMessage(this, InUseDefaultMessage), mtInformation, mbOK, 0);
  return true;
}

bool TAcqAddressFrm::save(bool apply)
{
  for (int i = 0; i < FList->Count(); ++i) {
    // SaveToDb stores OperatorId as it finds it, so the current user goes in beforehand.
    // Unmodified addresses keep the operator who last changed them.
    if (FList->Items(i)->Modified)
      FList->Items(i)->OperatorId = Context().UserId;
  }
  // Apply reads the list again before the commit: a failed read undoes the save like any failure.
  std::unique_ptr<TAcqAddressList> reread;
  const bool saved = RunSave(
      [&](TSaveScope &scope) {
        FRowsRead->Write(scope, [&] { FList->SaveToDb(GetSession()); });
        if (apply) {
          reread = std::make_unique<TAcqAddressList>(Context().InstitutionId);
          reread->LoadFromDb(GetSession());
        }
      },
      {.Duplicate = TStringTranslator::TranslateFormMessage(this, DuplicateLibraryIdMessage),
       // An address another workstation made a ship-to default, or gave to an order, after the
       // dialog read it.
       .InUse = QStringLiteral("A deleted address is in use by another record.  The database was not updated."),
       .Other = DialogText::DatabaseNotUpdatedStop});
  if (!saved)
    return false;
  // Without apply the list is kept, so its flags are cleared here. With it the reread list takes
  // over: Read left its addresses unmodified, and it brings the dates set by the server and the
  // current uses.
  if (!apply) {
    FList->Committed();
    return true;
  }
  QString caption;
  if (const QList<QListWidgetItem *> items = AddressListView->selectedItems(); !items.isEmpty()) {
    caption = items.first()->text();
    // "Main *" becomes "Main", the caption the reread row will have. A row not edited since it was
    // loaded has no mark to cut.
    if (caption.endsWith(changedMark))
      caption.chop(changedMark.size());
  }
  showList(std::move(reread), caption);
  return true;
}

void TAcqAddressFrm::HandleConnectionLost(const Exception &error)
{
  TQuarnellForm::HandleConnectionLost(error);
  // Lets MayDropChanges answer yes without a question from now on.
  FConnectionLost = true;
}

bool TAcqAddressFrm::MayDropChanges()
{
  // The edits write into the list as they are typed: the list knows every change. After a lost
  // connection nothing can be saved, and there is nothing to ask.
  if (FConnectionLost || !FList || !FList->AnyModified())
    return true;
  switch (MessageDlg(TStringTranslator::TranslateFormMessage(this, UnsavedChangesMessage), mtWarning,
                     mbYesNoCancel, 0)) {
  case mrYes:
    // A failed save was told; the dialog stays open with the changes, to be saved again.
    return save(false);
  case mrNo:
    return true;
  default:
    return false;
  }
}
