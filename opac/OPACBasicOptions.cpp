/*
 * Shows the web catalogue's basic options in one dialog and saves them together with the default
 * item sort keys. SyncWithDb loads both, binds the controls to the fields of Options and fills
 * them, so it has to run before the Move and Save handlers, which dereference Options or SortKeys.
 * Plain check boxes, numbers and texts travel through Binder, while the sort type, the sort
 * directions and the "No Upper Limit" box are moved by hand. Moving a key changes SortKeys in
 * memory at once; the database is written by SaveBtnClick.
 */
#include "opac/OPACBasicOptions.h"

#include "components/DruxNumericEdit.h"
#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "foundation/Translator.h"
#include "opac/OPACOptions.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/EditWidth.h"
#include "platform/ui/TextLimit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// A whole number from 1 to `maximum`, typed digit by digit.
TDruxNumericEdit *numberEdit(QWidget *parent, const char *name, int precision, double maximum)
{
  // The callers pass matching pairs, precision 5 with 99999 and 9 with 999999999, so a change to
  // one argument needs the other. Although the minimum is 1, the form still tests these edits for
  // 0 and sets the result set maximum to 0 for "no limit".
  auto *edit = ui::Named(new TDruxNumericEdit(parent), name);
  edit->SetDecimalDigits(0);
  edit->SetPrecision(precision);
  edit->SetMinValue(1);
  edit->SetMaxValue(maximum);
  return edit;
}

// The echo mode hides the characters on screen but text() still returns them, so a password edit
// is bound and read like any other text edit.
QLineEdit *passwordEdit(QWidget *parent, const char *name)
{
  QLineEdit *edit = ui::Edit(parent, name);
  edit->setEchoMode(QLineEdit::Password);
  return edit;
}

QGroupBox *groupBox(QWidget *parent, const char *name, const char *caption)
{
  return ui::Named(new QGroupBox(QString::fromUtf8(caption), parent), name);
}

QLabel *label(QWidget *parent, const char *caption)
{
  return new QLabel(QString::fromUtf8(caption), parent);
}

// Name is what the combo box shows, Code is what the options store. The codes do not follow the
// order of the list, Author being first with code 3, so a position can't stand in for a code.
struct TSortType {
  const char *Name;
  int Code;
  bool IssnOnly;
};

// In the order offered; the ISSN edition offers every type.
constexpr TSortType sortTypes[] = {
    {"Author", 3, false},
    {"Call Number", 2, false},
    {"Category", 12, true},
    {"Country Code", 10, true},
    {"Date Range", 11, true},
    {"ISSN", 8, true},
    {"Key Title", 9, true},
    {"No Sort", 1, false},
    {"Publishing Date", 5, false},
    {"Publishing Date, Author", 6, false},
    {"Publishing Date, Title", 7, false},
    {"Title", 4, false},
};

// Has to equal the code of the "No Sort" row above, which is offered in both editions.
// SaveBtnClick falls back to it when the box holds no known type.
constexpr int noSort = 1;

} // namespace

// Members are initialised in the order the header declares them, whatever the order here. A group
// box must therefore stay declared above the controls that take it as parent; otherwise they would
// be given a pointer not yet set.
TOPACBasicOptions::TOPACBasicOptions(QWidget *owner)
    : TQuarnellForm(owner),
      OPACStatisticsCheckBox(ui::Check(this, "OPACStatisticsCheckBox", "Gather OPAC Statistics")),
      HiddenLocationFiltersCheckBox(
          ui::Check(this, "HiddenLocationFiltersCheckBox", "Apply Mandatory Filters For Hidden Locations")),
      CallNumberBrowseCheckBox(
          ui::Check(this, "CallNumberBrowseCheckBox", "Require location filter for call number browse")),
      KeywordIndexCheckBox(ui::Check(this, "KeywordIndexCheckBox", "Use non-normalized keyword indexing")),
      DisplayAllPatronNameCheckBox(
          ui::Check(this, "DisplayAllPatronNameCheckBox", "Display all patron name subfields in browse")),
      DisableRequestBtnCheckBox(
          ui::Check(this, "DisableRequestBtnCheckBox", "Disable request button for serial bibs")),
      PatronAddressDisplayCheckBox(
          ui::Check(this, "PatronAddressDisplayCheckBox", "Display zip code before city in patron address ")),
      SortHoldingsCheckBox(ui::Check(this, "SortHoldingsCheckBox", "Sort holdings list by location name")),
      SortPatronsCheckBox(
          ui::Check(this, "SortPatronsCheckBox", "Sort Patrons by name, birthdate, and barcode")),
      RemoveApostropheForPatronNameBrowse(
          ui::Check(this, "RemoveApostropheForPatronNameBrowse", "Remove apostrophe for patron name browse")),
      AllowCollectionGroupFilter(
          ui::Check(this, "AllowCollectionGroupFilter", "Allow collection group filters for browse/heading")),
      AllowItemClassFilterForBrowse(
          ui::Check(this, "AllowItemClassFilterForBrowse", "Allow item class filters for browse/heading")),
      HoldingsKeywordSearchMaxHitsEdit(numberEdit(this, "HoldingsKeywordSearchMaxHitsEdit", 5, 99999)),
      PatronKeywordSearchMaxHitsEdit(numberEdit(this, "PatronKeywordSearchMaxHitsEdit", 5, 99999)),
      LOTElementCountEdit(numberEdit(this, "LOTElementCountEdit", 5, 99999)),
      MaxResultSetGroupBox(groupBox(this, "MaxResultSetGroupBox", "Max Bib Keyword Search Results Set Size")),
      UnlimitedCheckBox(ui::Check(MaxResultSetGroupBox, "UnlimitedCheckBox", "No Upper Limit")),
      MaxResultSetEdit(numberEdit(MaxResultSetGroupBox, "MaxResultSetEdit", 9, 999999999)),
      ResultSetSortGroupBox(groupBox(this, "ResultSetSortGroupBox", "Default Result Set Sorting")),
      SortTypeComboBox(ui::Named(new QComboBox(ResultSetSortGroupBox), "SortTypeComboBox")),
      AscendingRadioButton(ui::Named(new QRadioButton(QStringLiteral("Ascending"), ResultSetSortGroupBox),
                                     "AscendingRadioButton")),
      DescendingRadioButton(ui::Named(new QRadioButton(QStringLiteral("Descending"), ResultSetSortGroupBox),
                                      "DescendingRadioButton")),
      MaxResultSetSortSizeEdit(numberEdit(ResultSetSortGroupBox, "MaxResultSetSortSizeEdit", 9, 999999999)),
      ItemSortGroupBox(groupBox(this, "ItemSortGroupBox", "Default Item Sorting")),
      SortKeysListBox(ui::Named(new QListWidget(ItemSortGroupBox), "SortKeysListBox")),
      MoveUpBtn(ui::Named(new TButton(QStringLiteral("Move Up"), ItemSortGroupBox), "MoveUpBtn")),
      MoveDownBtn(ui::Named(new TButton(QStringLiteral("Move Down"), ItemSortGroupBox), "MoveDownBtn")),
      FirstKeyAscendingCheckBox(ui::Check(ItemSortGroupBox, "FirstKeyAscendingCheckBox")),
      FirstKeyDescendingCheckBox(ui::Check(ItemSortGroupBox, "FirstKeyDescendingCheckBox")),
      SecondKeyAscendingCheckBox(ui::Check(ItemSortGroupBox, "SecondKeyAscendingCheckBox")),
      SecondKeyDescendingCheckBox(ui::Check(ItemSortGroupBox, "SecondKeyDescendingCheckBox")),
      ThirdKeyAscendingCheckBox(ui::Check(ItemSortGroupBox, "ThirdKeyAscendingCheckBox")),
      ThirdKeyDescendingCheckBox(ui::Check(ItemSortGroupBox, "ThirdKeyDescendingCheckBox")),
      LocationIsShelfLocationCheckBox(
          ui::Check(ItemSortGroupBox, "LocationIsShelfLocationCheckBox", "Location is shelf location")),
      UseLocationNameCheckBox(ui::Check(ItemSortGroupBox, "UseLocationNameCheckBox", "Use location name")),
      PLENKOLanguageCodes(groupBox(this, "PLENKOLanguageCodes", "PLENKO Language Codes")),
      FirstDefaultLanguageEdit(ui::Edit(PLENKOLanguageCodes, "FirstDefaultLanguageEdit")),
      SecondDefaultLanguageEdit(ui::Edit(PLENKOLanguageCodes, "SecondDefaultLanguageEdit")),
      SolrURLEdit(ui::Edit(this, "SolrURLEdit", 1000)),
      LirraBaseURLEdit(ui::Edit(this, "LirraBaseURLEdit", 1000)),
      TorvilBaseURLEdit(ui::Edit(this, "TorvilBaseURLEdit", 1000)),
      QuenfallURLEdit(ui::Edit(this, "QuenfallURLEdit", 1000)),
      TorvilGroupBox(groupBox(this, "TorvilGroupBox", "TORVIL Authentication")),
      FedoraAdminUsernameEdit(ui::Edit(TorvilGroupBox, "FedoraAdminUsernameEdit")),
      FedoraAdminPwdMaskEdit(passwordEdit(TorvilGroupBox, "FedoraAdminPwdMaskEdit")),
      SystemProcessGroupBox(groupBox(this, "SystemProcessGroupBox", "System Process Authorization")),
      RESTURLEdit(ui::Edit(SystemProcessGroupBox, "RESTURLEdit")),
      SystemProcessUserEdit(ui::Edit(SystemProcessGroupBox, "SystemProcessUserEdit")),
      SystemProcessPwdEdit(passwordEdit(SystemProcessGroupBox, "SystemProcessPwdEdit")),
      SaveBtn(ui::Button(this, "SaveBtn", QStringLiteral("Save"), ui::TButtonKind::Ok,
                         [this] { SaveBtnClick(); })),
      CancelBtn(ui::Button(this, "CancelBtn", QStringLiteral("Cancel"), ui::TButtonKind::Cancel)),
      StatusBar(ui::Named(new TStatusBar(this), "StatusBar")),
      InvalidMax(new TMessageString(QStringLiteral("InvalidMax"),
                                    QStringLiteral("Invalid maximum number of hits"), this)),
      InvalidLOTLines(new TMessageString(QStringLiteral("InvalidLOTLines"),
                                         QStringLiteral("Number of lines per record must be greater than 0."),
                                         this)),
      RunCollectionGroupFiltersScript(new TMessageString(
          QStringLiteral("RunCollectionGroupFiltersScript"),
          QStringLiteral(
              "After saving these options, you must run the script PopulateCollectionGroupFilters.sh "
              "before trying to apply collection group filters."),
          this)),
      RunItemClassFiltersScript(new TMessageString(
          QStringLiteral("RunItemClassFiltersScript"),
          QStringLiteral(
              "After saving these options, you must run the script PopulateItemClassFilters.sh before "
              "trying to apply item class filters."),
          this))
{
  SetName(QStringLiteral("OPACBasicOptions"));
  SetCaption(QStringLiteral("OPAC Basic Options"));
  // These seven edits take their limit from the database column; the four URL edits created with
  // 1000 are left out.
  for (QLineEdit *edit : {FirstDefaultLanguageEdit, SecondDefaultLanguageEdit, FedoraAdminUsernameEdit,
                          FedoraAdminPwdMaskEdit, RESTURLEdit, SystemProcessUserEdit, SystemProcessPwdEdit})
    LimitToColumn(edit, "SYSTEM_STRING", "STRING_VALUE");
  MoveUpBtn->SetOnClick([this] { MoveBtnClick(true); });
  MoveDownBtn->SetOnClick([this] { MoveBtnClick(false); });
  // The box can be typed into, but NoInsert keeps typed text from becoming an item. Text and
  // current item can thus disagree, which is why SaveBtnClick looks at both.
  SortTypeComboBox->setEditable(true);
  SortTypeComboBox->setInsertPolicy(QComboBox::NoInsert);

  auto *maxResultSet = new QGridLayout(MaxResultSetGroupBox);
  maxResultSet->addWidget(UnlimitedCheckBox, 0, 0, 1, 2);
  maxResultSet->addWidget(label(MaxResultSetGroupBox, "Maximum Number of Hits"), 1, 0);
  maxResultSet->addWidget(MaxResultSetEdit, 1, 1);

  auto *resultSetSort = new QGridLayout(ResultSetSortGroupBox);
  resultSetSort->addWidget(label(ResultSetSortGroupBox, "Sort Type"), 0, 0);
  resultSetSort->addWidget(SortTypeComboBox, 0, 1);
  resultSetSort->addWidget(AscendingRadioButton, 1, 0);
  resultSetSort->addWidget(DescendingRadioButton, 1, 1);
  resultSetSort->addWidget(label(ResultSetSortGroupBox, "Maximum Number of Hits"), 2, 0);
  resultSetSort->addWidget(MaxResultSetSortSizeEdit, 2, 1);

  // The key names beside their pairs of boxes, one row each.
  auto *itemSort = new QGridLayout(ItemSortGroupBox);
  itemSort->addWidget(label(ItemSortGroupBox, "Sort Order"), 0, 0);
  itemSort->addWidget(label(ItemSortGroupBox, "Ascending"), 0, 1);
  itemSort->addWidget(label(ItemSortGroupBox, "Descending"), 0, 2);
  // The list spans grid rows 1 to 3, beside the three pairs of boxes added in the loop below.
  itemSort->addWidget(SortKeysListBox, 1, 0, 3, 1);
  // Room for three lines of text plus 8 pixels: a font height of 16 gives 3 * 16 + 8 = 56.
  SortKeysListBox->setMaximumHeight(3 * SortKeysListBox->fontMetrics().height() + 8);
  const auto rows = KeyRows();
  // Grid row 0 holds the headings, so the pair with index 0 goes to grid row 1.
  for (int row = 0; row < int(rows.size()); ++row) {
    itemSort->addWidget(rows[size_t(row)].Ascending, row + 1, 1);
    itemSort->addWidget(rows[size_t(row)].Descending, row + 1, 2);
    QCheckBox *ascending = rows[size_t(row)].Ascending;
    QCheckBox *descending = rows[size_t(row)].Descending;
    // Clicking either box of a pair sets the other to the opposite, so unticking Ascending ticks
    // Descending. The signal is clicked, which setChecked does not emit: the two handlers can't
    // set each other off, and showSortKeys can leave both boxes of a row empty. The pointers are
    // captured by value because they are locals of the loop.
    ui::OnEvent(ascending, &QCheckBox::clicked, this,
                [=] { descending->setChecked(!ascending->isChecked()); });
    ui::OnEvent(descending, &QCheckBox::clicked, this,
                [=] { ascending->setChecked(!descending->isChecked()); });
  }
  auto *moves = new QHBoxLayout;
  moves->addWidget(MoveUpBtn);
  moves->addWidget(MoveDownBtn);
  itemSort->addLayout(moves, 4, 0);
  itemSort->addWidget(LocationIsShelfLocationCheckBox, 5, 0, 1, 3);
  itemSort->addWidget(UseLocationNameCheckBox, 6, 0, 1, 3);

  ui::TFormRows languages(PLENKOLanguageCodes);
  languages.Row("Default One:", FirstDefaultLanguageEdit);
  languages.Row("Default Two:", SecondDefaultLanguageEdit);
  ui::TFormRows torvil(TorvilGroupBox);
  torvil.Row("Fedora Admin Username:", FedoraAdminUsernameEdit);
  torvil.Row("Fedora Admin Password:", FedoraAdminPwdMaskEdit);
  ui::TFormRows systemProcess(SystemProcessGroupBox);
  systemProcess.Row("REST Authorization URL", RESTURLEdit);
  systemProcess.Row("System Process Username", SystemProcessUserEdit);
  systemProcess.Row("System Process Password", SystemProcessPwdEdit);

  auto *left = new QVBoxLayout;
  for (QCheckBox *box :
       {OPACStatisticsCheckBox, HiddenLocationFiltersCheckBox, CallNumberBrowseCheckBox, KeywordIndexCheckBox,
        DisplayAllPatronNameCheckBox, DisableRequestBtnCheckBox, PatronAddressDisplayCheckBox,
        SortHoldingsCheckBox, SortPatronsCheckBox, RemoveApostropheForPatronNameBrowse,
        AllowCollectionGroupFilter, AllowItemClassFilterForBrowse})
    left->addWidget(box);
  auto *limits = new QFormLayout;
  limits->addRow(label(this, "Holdings Keyword Search Max Number of Hits:"),
                 HoldingsKeywordSearchMaxHitsEdit);
  limits->addRow(label(this, "Patron Keyword Search Max Number of Hits:"), PatronKeywordSearchMaxHitsEdit);
  limits->addRow(label(this, "Number of lines per record in List of Titles display:"), LOTElementCountEdit);
  limits->addRow(label(this, "Solr URL:"), SolrURLEdit);
  limits->addRow(label(this, "Lirra Base URL:"), LirraBaseURLEdit);
  limits->addRow(label(this, "TORVIL Base URL:"), TorvilBaseURLEdit);
  limits->addRow(label(this, "Quenfall URL:"), QuenfallURLEdit);
  // An address is read whole only in an edit some thirty characters wide.
  for (QLineEdit *url : {SolrURLEdit, LirraBaseURLEdit, TorvilBaseURLEdit, QuenfallURLEdit, RESTURLEdit})
    ui::ShowCharacters(url, 30);
  left->addLayout(limits);
  left->addWidget(TorvilGroupBox);
  // The stretch at the foot of both columns takes up spare height, so the controls stay together
  // at the top.
  left->addStretch();
  auto *right = new QVBoxLayout;
  for (QGroupBox *group : {MaxResultSetGroupBox, ResultSetSortGroupBox, ItemSortGroupBox, PLENKOLanguageCodes,
                           SystemProcessGroupBox})
    right->addWidget(group);
  right->addStretch();
  auto *page = new QHBoxLayout;
  page->addLayout(left);
  page->addLayout(right);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(page);
  layout->addLayout(ui::ButtonRow({SaveBtn, CancelBtn}));
  layout->addWidget(StatusBar);

  // The result set maximum is left out on purpose of this check, since 0 is a legal value there
  // and stands for no limit; SaveBtnClick tests it against the "No Upper Limit" box instead.
  for (TDruxNumericEdit *edit :
       {HoldingsKeywordSearchMaxHitsEdit, PatronKeywordSearchMaxHitsEdit, LOTElementCountEdit})
    edit->installEventFilter(this);
  for (TDruxNumericEdit *edit : {HoldingsKeywordSearchMaxHitsEdit, PatronKeywordSearchMaxHitsEdit})
    ui::OnEvent(edit, &QLineEdit::textChanged, this, [this] { updateSaveBtn(); });
  // The signal is toggled rather than clicked, so the edit is also enabled or disabled when
  // SyncWithDb sets the box from the loaded value.
  ui::OnEvent(UnlimitedCheckBox, &QCheckBox::toggled, this, [this](bool unlimited) {
    MaxResultSetEdit->setEnabled(!unlimited);
    // Unticking the box does not bring the former number back. With 5000 in the edit, ticking
    // makes it 0 and unticking leaves 0 in an enabled edit, and Save then asks for a number.
    if (unlimited)
      MaxResultSetEdit->SetValue(0);
  });
  // The signal is clicked, so loading a ticked option brings up no notice. The loaded flag is read
  // at the moment of the click, which makes a reload count.
  ui::OnEvent(AllowCollectionGroupFilter, &QCheckBox::clicked, this, [this] {
    FilterClick(AllowCollectionGroupFilter, LoadedCollectionGroupFilter, RunCollectionGroupFiltersScript);
  });
  ui::OnEvent(AllowItemClassFilterForBrowse, &QCheckBox::clicked, this, [this] {
    FilterClick(AllowItemClassFilterForBrowse, LoadedItemClassFilter, RunItemClassFiltersScript);
  });
}

// Defined here because the header merely forward-declares the classes held by the unique_ptr
// members, and deleting them needs the full types from OPACOptions.h.
TOPACBasicOptions::~TOPACBasicOptions() = default;

std::array<TOPACBasicOptions::TKeyRow, 3> TOPACBasicOptions::KeyRows() const
{
  // The index in this array is also the index of the key in SortKeys; the layout, showSortKeys and
  // SaveBtnClick all rely on that.
  return {{{FirstKeyAscendingCheckBox, FirstKeyDescendingCheckBox},
           {SecondKeyAscendingCheckBox, SecondKeyDescendingCheckBox},
           {ThirdKeyAscendingCheckBox, ThirdKeyDescendingCheckBox}}};
}

void TOPACBasicOptions::bindOptions()
{
  // The bindings below refer to fields inside this very object. Whenever Options is replaced,
  // Binder has to be started anew and this method run again, as SyncWithDb does.
  TOPACOptions &o = *Options;
  // A new plain option needs a line in one of these three tables to be both shown and taken back.
  // Two fields of the same type swapped by mistake would still compile, and each box would then
  // change the other's option.
  const std::pair<QCheckBox *, bool *> toggles[] = {
      {OPACStatisticsCheckBox, &o.OPACStatistics},
      {HiddenLocationFiltersCheckBox, &o.HiddenLocationFilters},
      {CallNumberBrowseCheckBox, &o.CallNumberBrowse},
      {KeywordIndexCheckBox, &o.KeywordIndex},
      {DisplayAllPatronNameCheckBox, &o.DisplayAllPatronName},
      {DisableRequestBtnCheckBox, &o.DisableRequestBtn},
      {PatronAddressDisplayCheckBox, &o.PatronAddressDisplay},
      {SortHoldingsCheckBox, &o.SortHoldings},
      {SortPatronsCheckBox, &o.SortPatrons},
      {RemoveApostropheForPatronNameBrowse, &o.RemoveApostropheForPatronNameBrowse},
      {AllowCollectionGroupFilter, &o.AllowCollectionGroupFilter},
      {AllowItemClassFilterForBrowse, &o.AllowItemClassFilterForBrowse},
      {LocationIsShelfLocationCheckBox, &o.LocationIsShelfLocation},
      {UseLocationNameCheckBox, &o.UseLocationName},
  };
  for (const auto &[box, field] : toggles)
    Binder.Bind(box, *field);
  const std::pair<TDruxNumericEdit *, qint64 *> numbers[] = {
      {MaxResultSetSortSizeEdit, &o.ResultSetSort.MaxResultSetSortSize},
      {MaxResultSetEdit, &o.MaxResultSet},
      {PatronKeywordSearchMaxHitsEdit, &o.PatronKeywordSearchMaxHits},
      {HoldingsKeywordSearchMaxHitsEdit, &o.HoldingsKeywordSearchMaxHits},
      {LOTElementCountEdit, &o.LOTElementCount},
  };
  for (const auto &[edit, field] : numbers) {
    Binder.Bind(edit, *field);
    StoredIn(edit, QStringLiteral("SYSTEM_NUMERIC.VALUE"));
  }
  const std::pair<QLineEdit *, QString *> texts[] = {
      {FirstDefaultLanguageEdit, &o.FirstDefaultLanguage},
      {SecondDefaultLanguageEdit, &o.SecondDefaultLanguage},
      {SolrURLEdit, &o.SolrURL},
      {LirraBaseURLEdit, &o.LirraBaseURL},
      {TorvilBaseURLEdit, &o.TorvilBaseURL},
      {QuenfallURLEdit, &o.QuenfallURL},
      {FedoraAdminUsernameEdit, &o.FedoraAdminUsername},
      {FedoraAdminPwdMaskEdit, &o.FedoraAdminPwd},
      {RESTURLEdit, &o.RESTURL},
      {SystemProcessUserEdit, &o.SystemProcessUser},
      {SystemProcessPwdEdit, &o.SystemProcessPwd},
  };
  for (const auto &[edit, field] : texts)
    Binder.Bind(edit, *field);
}

void TOPACBasicOptions::fillSortTypes()
{
  // Without a main data module the edition counts as not ISSN.
  const bool issn = MainDM && MainDM->IsIssnVersion;
  // The list is filled again on every load, so old entries go first. Positions depend on the
  // edition: "Title" is at index 11 with the ISSN types and at index 6 without them. The code kept
  // as item data is what identifies a type.
  SortTypeComboBox->clear();
  for (const TSortType &type : sortTypes)
    if (issn || !type.IssnOnly)
      SortTypeComboBox->addItem(QString::fromUtf8(type.Name), type.Code);
}

void TOPACBasicOptions::SyncWithDb()
{
  Options = std::make_unique<TOPACOptions>(GetSession());
  // Kept apart from the options because TakeAll overwrites those on save, while FilterClick needs
  // to know what was loaded.
  LoadedCollectionGroupFilter = Options->AllowCollectionGroupFilter;
  LoadedItemClassFilter = Options->AllowItemClassFilterForBrowse;
  // A reload (after another workstation's change) binds the controls to the new options.
  Binder = TBinder();
  bindOptions();
  // Must come before the "No Upper Limit" box is set further down, as that reads the number shown
  // in MaxResultSetEdit.
  Binder.ShowAll();

  // The item sorting is written back key by key: another workstation's reorder since is a change.
  FRowsRead->SetSelects({{QStringLiteral("ITEM_SORT_ORDER"),
                          QStringLiteral("select SORT_ID, SORT_ORDER, ASCENDING from ITEM_SORT_ORDER")}});
  // The rows are read ahead of the keys, so a reorder that lands between the two reads still
  // counts as a change made since.
  FRowsRead->Read(GetSession());
  SortKeys = std::make_unique<TDefaultItemSortKeyList>(GetSession());
  showSortKeys();
  // The first key can speak for the whole list because a save stamps the user on all keys. With no
  // keys, Key(0) is not touched and the bar says that nothing is set.
  StatusBar->SetSimpleText(SortKeys->Count() > 0
                               ? LastModifiedAtText(SortKeys->Key(0).Timestamp, SortKeys->Key(0).ModifiedBy)
                               : DialogText::NotSet);

  // The list must be filled before findData can look up the stored type in it.
  fillSortTypes();
  (Options->ResultSetSort.Ascending ? AscendingRadioButton : DescendingRadioButton)->setChecked(true);
  // A type this edition does not offer shows no selection.
  SortTypeComboBox->setCurrentIndex(SortTypeComboBox->findData(Options->ResultSetSort.SortType));
  // Taken after the selection is made, as the state SaveBtnClick compares with. For a stored type
  // 12 without the ISSN types, findData gives -1, so the index kept is -1 and the text is empty; a
  // box left that way leaves 12 in the options.
  ShownSortIndex = SortTypeComboBox->currentIndex();
  ShownSortText = SortTypeComboBox->currentText();

  // A stored maximum of 0 means no limit. Ticking the box here also disables the edit through its
  // toggled handler.
  UnlimitedCheckBox->setChecked(MaxResultSetEdit->GetValue() == 0);
  SortKeysListBox->setCurrentRow(0);
  // Called directly because textChanged stays silent when a loaded number equals the text already
  // in the edit.
  updateSaveBtn();
}

void TOPACBasicOptions::showSortKeys()
{
  SortKeysListBox->clear();
  SortKeysListBox->addItems(SortKeys->GetNames());
  const auto rows = KeyRows();
  for (int row = 0; row < int(rows.size()); ++row) {
    // A row without a key has nothing to sort by.
    const bool present = row < SortKeys->Count();
    // The test of present comes first so that Key is not asked for a row past the last key.
    const bool ascending = present && SortKeys->Key(row).Ascending;
    rows[size_t(row)].Ascending->setEnabled(present);
    rows[size_t(row)].Descending->setEnabled(present);
    rows[size_t(row)].Ascending->setChecked(ascending);
    // Both conditions are needed: with two keys, the third row has ascending false, and !ascending
    // alone would tick its Descending box. Testing present as well leaves both boxes empty.
    rows[size_t(row)].Descending->setChecked(present && !ascending);
  }
}

void TOPACBasicOptions::MoveBtnClick(bool up)
{
  const int line = SortKeysListBox->currentRow();
  if (up)
    SortKeys->MoveUp(line);
  else
    SortKeys->MoveDown(line);
  showSortKeys();
  // The line next to the former one, also when the key did not move; none past either end.
  SortKeysListBox->setCurrentRow(up ? line - 1 : line + 1);
}

bool TOPACBasicOptions::eventFilter(QObject *watched, QEvent *event)
{
  // Only leaving the edit for another control of the dialog counts, not the window losing the
  // focus.
  if (event->type() == QEvent::FocusOut &&
      static_cast<QFocusEvent *>(event)->reason() != Qt::ActiveWindowFocusReason &&
      static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
    // The cast gives null for a watched object of another type, and the check is then skipped.
    auto *edit = qobject_cast<TDruxNumericEdit *>(watched);
    if (edit && edit->GetValue() == 0) {
      TStringTranslator::ShowDialogMessage(this, edit == LOTElementCountEdit ? InvalidLOTLines : InvalidMax,
                                           mtError, mbOK, 0);
      // Brings the user back to the edit once the message is closed. The event still goes on to
      // the base class below, so the edit receives its own focus-out as usual.
      edit->setFocus();
    }
  }
  return TQuarnellForm::eventFilter(watched, event);
}

void TOPACBasicOptions::updateSaveBtn()
{
  SaveBtn->setEnabled(HoldingsKeywordSearchMaxHitsEdit->GetValue() != 0 &&
                      PatronKeywordSearchMaxHitsEdit->GetValue() != 0);
}

void TOPACBasicOptions::FilterClick(QCheckBox *box, bool loaded, TMessageString *notice)
{
  // With the option loaded as off, each tick shows the notice. With it loaded as on, unticking and
  // ticking again shows nothing. Saving does not update the loaded flag; SyncWithDb does.
  if (box->isChecked() && !loaded)
    TStringTranslator::ShowDialogMessage(this, notice, mtInformation, mbOK, 0);
}

void TOPACBasicOptions::SaveBtnClick()
{
  // Without "No Upper Limit" the maximum is a number of hits: 0 would store no limit after all.
  if (!UnlimitedCheckBox->isChecked() && MaxResultSetEdit->GetValue() == 0) {
    // This check runs before TakeAll, so a refused save leaves Options untouched. The modal result
    // mrNone keeps the dialog open with the focus on the number to correct.
    TStringTranslator::ShowDialogMessage(this, InvalidMax, mtError, mbOK, 0);
    MaxResultSetEdit->setFocus();
    SetModalResult(mrNone);
    return;
  }
  // Copies the bound controls into Options. The trimming and the sort type below work on the
  // copied fields, so they have to follow it; run earlier, the trimmed texts would be overwritten.
  Binder.TakeAll();
  TOPACOptions &o = *Options;
  // Blanks around these values, passwords included, are dropped before they are stored. The two
  // default language codes are not in the list and stay as typed.
  for (QString *text : {&o.SolrURL, &o.LirraBaseURL, &o.TorvilBaseURL, &o.QuenfallURL, &o.FedoraAdminUsername,
                        &o.FedoraAdminPwd, &o.RESTURL, &o.SystemProcessUser, &o.SystemProcessPwd})
    *text = text->trimmed();
  // A type counts only while the box shows its name; a typed text is no type. A box left as it
  // showed the stored type keeps it, one this edition does not offer too.
  const int type = SortTypeComboBox->currentIndex();
  // Picking "Title" stores its code 4, while typing a text that is no item, or emptying the box,
  // stores 1 for no sort. The test type >= 0 matters for an empty box without a current item:
  // itemText(-1) is empty too and would match, and itemData(-1) would then turn into 0, which is
  // no code in the table.
  if (type != ShownSortIndex || SortTypeComboBox->currentText() != ShownSortText)
    o.ResultSetSort.SortType =
        type >= 0 && SortTypeComboBox->itemText(type) == SortTypeComboBox->currentText()
            ? SortTypeComboBox->itemData(type).toInt()
            : noSort;
  // One button is enough to read: radio buttons with the same parent exclude each other, so
  // Descending is the opposite.
  o.ResultSetSort.Ascending = AscendingRadioButton->isChecked();
  const auto rows = KeyRows();
  // The order of the keys is already in SortKeys from the moves, so what remains to be taken is
  // the direction. A key past the third has no boxes and keeps the direction it was loaded with.
  for (int i = 0; i < SortKeys->Count(); ++i) {
    TDefaultItemSortKey &key = SortKeys->Key(i);
    if (i < int(rows.size()))
      key.Ascending = rows[size_t(i)].Ascending->isChecked();
    // Set on all keys, including those without boxes and those that did not change, since the
    // status bar takes the user from the first one.
    key.ModifiedBy = Context().UserId;
  }
  // The item sorting and the options are one unit: a failure leaves both as they were.
  if (!RunSave(
          [this](TSaveScope &scope) {
            // Both saves run inside this callback, within the scope RunSave provides; moving one
            // outside would split the unit. When RunSave reports failure, mrNone keeps the dialog
            // open with the entries still in the controls.
            FRowsRead->Write(scope, [this] {
              SortKeys->Save(GetSession());
              Options->Save(GetSession(), Context().UserId);
            });
          },
          {.Other = DbNotUpdatedText()}, true))
    SetModalResult(mrNone);
}
