/*
 * Builds and runs the dialog that edits the cataloging basic options, keeping the values in one
 * TCatBasicOptions object between load and save. SyncWithDb has to run before any editing: it has
 * LoadOptions read the options, tie most controls to their fields through Binder and note the
 * loaded state, and then fits the format boxes to the MARC format. Those boxes stay outside
 * Binder, since the tables below translate list positions into stored codes. On Save, SaveOptions
 * compares them with the loaded positions, settles MarcFormat and MarcVersion, and then takes the
 * bound controls and writes everything inside one RunSave call.
 */
#include "cataloging/CatBasicOptionsDlg.h"
#include "platform/ui/WholeNumber.h"

#include "components/DruxComboBox.h"
#include "components/DruxNumericEdit.h"
#include "core/DialogTexts.h"
#include "core/ParameterFlags.h"
#include "foundation/Translator.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/TextLimit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

namespace {

// Pairs a stored code with its list caption. The position in a table is the position in the combo
// box and can differ from the code: CATMARC is item 2 but is stored as 5.
struct TCodeEntry {
  int Code;
  const char *Caption;
};

// Code is compared and stored whole, including the trailing blank, so "HRW" without the blank
// matches no entry.
struct TBarcodeType {
  const char *Code; // four characters
  const char *Description;
};

// In the order of the list; the system's own type first.
constexpr std::array<TBarcodeType, 6> barcodeTypes = {{
    {"SLV ", "Selvar barcode type"},
    {"HRW ", "Harwick County Libraries barcode type"},
    {"BLM ", "Bellmoor University barcode type"},
    {"KST ", "Kesterton Public Library barcode type"},
    {"ORV ", "Orvale Regional Consortium barcode type"},
    {"TNB ", "Tanbury College barcode type"},
}};

// Codes for MarcFormat. The captions fill the combo box in this order and SaveOptions indexes the
// table with the box position, so reordering is harmless while changing a code alters what stored
// rows mean.
constexpr std::array<TCodeEntry, 4> marcFormats = {
    {{0, "MARC21"}, {1, "UNIMARC"}, {5, "CATMARC"}, {9, "Multiple"}}};
// These codes go into MarcVersion, not MarcFormat: under UNIMARC that one field holds the
// authority format, under the other formats an entry of marcVersions.
constexpr std::array<TCodeEntry, 2> authFormats = {{{0, "MARC21 Authorities"}, {7, "Unimarc Authorities"}}};
// Code 7 is absent because authFormats uses it in the same field, so position and code part at the
// end: KIV is item 7 but is stored as 8. A new entry needs a code other than 7 to stay distinct.
constexpr std::array<TCodeEntry, 8> marcVersions = {{{0, "MARC21"},
                                                     {1, "Swiss Version"},
                                                     {2, "HEBREW Version"},
                                                     {3, "Swedish alternate 1 (HML)"},
                                                     {4, "Swedish alternate 2 (Tessby)"},
                                                     {5, "Swedish alternate 3 (Brisslo)"},
                                                     {6, "ISSN Version"},
                                                     {8, "KIV"}}};

// The stored code of UNIMARC, not a list position, although both happen to be 1. Comparisons with
// a combo box go through MarcFormatIndex.
constexpr int Unimarc = 1;

// Keeps the order of the table, which lets a combo box position serve directly as a table index
// when saving.
template <size_t N> QStringList captions(const std::array<TCodeEntry, N> &table)
{
  QStringList items;
  for (const TCodeEntry &entry : table)
    items << QString::fromUtf8(entry.Caption);
  return items;
}

// The entry of the code; a code the table lacks selects the first entry.
template <size_t N> int indexOf(const std::array<TCodeEntry, N> &table, int code)
{
  // The first match wins. Falling back to 0 means an unlisted code looks the same as the first
  // entry: format 3 shows as MARC21. SaveOptions therefore compares positions with the loaded ones
  // before it overwrites a code.
  for (size_t i = 0; i < N; ++i)
    if (table[i].Code == code)
      return int(i);
  return 0;
}

// The list of barcode types, each keeping its code.
QComboBox *barcodeTypeBox(QWidget *parent)
{
  // The code is kept as item data apart from the shown text, so the caption can change without
  // touching what is stored. The blank in the code shows too: "HRW " gives "HRW  - " with two
  // blanks before the dash.
  QComboBox *box = ui::Combo(parent, "BarcodeTypeBox", {});
  for (const TBarcodeType &type : barcodeTypes)
    box->addItem(QString::fromLatin1(type.Code) + QStringLiteral(" - ") + QString::fromUtf8(type.Description),
                 QString::fromLatin1(type.Code));
  return box;
}

// A combo box that also accepts typed text. The text need not name an item, so a reader of the box
// has to look it up, as SaveOptions does with findText.
QComboBox *editableCombo(QWidget *parent, const char *name, const QStringList &items)
{
  QComboBox *combo = ui::Named(new QComboBox(parent), name);
  combo->setEditable(true);
  // Without this, pressing Enter on a typed text would add it as a new item. findText could then
  // return position 2, past the end of the two-entry authFormats table that SaveOptions indexes.
  combo->setInsertPolicy(QComboBox::NoInsert);
  combo->addItems(items);
  return combo;
}

// A check box with the rest of its caption in a label under it.
QWidget *withSecondLine(QCheckBox *box, const char *secondLine)
{
  // The panel takes the place of the check box under its old parent, and the box then moves into
  // the panel. Callers must add the returned panel to their layout, not the box. The label is
  // plain text, so clicking it does not toggle the box.
  auto *panel = new QWidget(box->parentWidget());
  auto *layout = new QVBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  box->setParent(panel);
  layout->addWidget(box);
  auto *label = new QLabel(QString::fromUtf8(secondLine), panel);
  label->setContentsMargins(20, 0, 0, 0);
  layout->addWidget(label);
  return panel;
}

// Moves the given widgets into a new titled box, stacked from top to bottom in list order. The
// widgets already exist as children of the dialog; from here on the group box is their parent.
QGroupBox *group(QWidget *parent, const char *name, const char *caption, const QList<QWidget *> &widgets)
{
  QGroupBox *box = ui::Named(new QGroupBox(QString::fromUtf8(caption), parent), name);
  auto *layout = new QVBoxLayout(box);
  for (QWidget *widget : widgets) {
    widget->setParent(box);
    layout->addWidget(widget);
  }
  return box;
}

} // namespace

// Unlike the index functions below, this returns -1 for an unknown code, so a missing barcode type
// can be told apart from the first one. The comparison is exact, blanks and case included.
int TCatBasicOptionsDlg::BarcodeTypeIndex(const QString &code)
{
  int found = -1;
  for (size_t i = 0; i < barcodeTypes.size(); ++i)
    if (QString::fromLatin1(barcodeTypes[i].Code) == code)
      found = int(i);
  return found;
}

int TCatBasicOptionsDlg::MarcFormatIndex(int code)
{
  return indexOf(marcFormats, code);
}

// Takes the value of MarcVersion: 7 gives 1, and everything else, such as 0 or 4, gives 0.
int TCatBasicOptionsDlg::AuthFormatIndex(int code)
{
  return indexOf(authFormats, code);
}

// A MarcVersion of 7, the UNIMARC authority code, is not in this table and gives 0, while 8 gives
// 7.
int TCatBasicOptionsDlg::MarcVersionIndex(int code)
{
  return indexOf(marcVersions, code);
}

// Creates the controls, lays them out and connects the handlers, but reads no option values.
// Options is filled by LoadOptions, so that must have run before a save or a click on the barcode
// history box, which both dereference it.
TCatBasicOptionsDlg::TCatBasicOptionsDlg(QWidget *owner)
    : TQuarnellForm(owner), BarcodeTypeBox(barcodeTypeBox(this)),
      ValueFor003Edit(ui::Edit(this, "ValueFor003Edit")), ItemBarcodeEdit(ui::Edit(this, "ItemBarcodeEdit")),
      MARCFormatComboBox(ui::Combo(this, "MARCFormatComboBox", captions(marcFormats))),
      MARCAltFormatComboBox(editableCombo(this, "MARCAltFormatComboBox", captions(authFormats))),
      MARCVersionComboBox(ui::Combo(this, "MARCVersionComboBox", captions(marcVersions))),
      Bib035Edit(ui::Edit(this, "Bib035Edit", 91)), Auth035Edit(ui::Edit(this, "Auth035Edit", 91)),
      DuplicateLCCNCheckBox(ui::Check(this, "DuplicateLCCNCheckBox", "Index Duplicate LCCN")),
      IndexControlNumbersCheckBox(ui::Check(this, "IndexControlNumbersCheckBox", "Index Control Numbers")),
      IndexDuplicateASNCheckBox(ui::Check(this, "IndexDuplicateASNCheckBox", "Index Duplicate ASN")),
      CheckForNewDuplicatePatronsCheckBox(
          ui::Check(this, "CheckForNewDuplicatePatronsCheckBox", "Check for new duplicate patrons")),
      PastedTagPlacementComboBox(ui::Named(new TDruxComboBox(this), "PastedTagPlacementComboBox")),
      PromptUserForPastedTagPlacementCheckBox(
          ui::Check(this, "PromptUserForPastedTagPlacementCheckBox", "Prompt User")),
      IndexNationalBibNumberCheckBox(
          ui::Check(this, "IndexNationalBibNumberCheckBox", "Index National Bibliography Number")),
      IndexSubfieldECheckBox(ui::Check(this, "IndexSubfieldECheckBox",
                                       "Index $e in 100, 400, 600, 700, and 800 tags for MARC 21.")),
      IndexOtherStandardIdentifierCheckBox(
          ui::Check(this, "IndexOtherStandardIdentifierCheckBox", "Index Other Standard Identifier")),
      IndexPublisherNumberCheckBox(ui::Check(this, "IndexPublisherNumberCheckBox", "Index Publisher Number")),
      IndexSubfieldECorporateNamesCheckbox(
          ui::Check(this, "IndexSubfieldECorporateNamesCheckbox",
                    "Index $e in 110, 410, 610, 710, and 810 tags for MARC 21.")),
      IndexPublisherForBrowseCheckBox(
          ui::Check(this, "IndexPublisherForBrowseCheckBox", "Index publisher for browse")),
      UndeleteMARCRecordsCheckBox(
          ui::Check(this, "UndeleteMARCRecordsCheckBox", "Allow undelete for MARC records")),
      AuthorityRecordUpdateCheckBox(ui::Check(this, "AuthorityRecordUpdateCheckBox",
                                              "Update tag and indicator numbers of bibliographic")),
      Allow005UpdateCheckBox(
          ui::Check(this, "Allow005UpdateCheckBox", "Always use the incoming 005 tag when")),
      KeepItemCallNumberCheckBox(
          ui::Check(this, "KeepItemCallNumberCheckBox", "For items with no item-level call number,")),
      DoNotSupportSingleAuthorityRecordCheckBox(ui::Check(this, "DoNotSupportSingleAuthorityRecordCheckBox",
                                                          "Do Not Support Single Authority Record")),
      RequireUnitsForItems(
          ui::Check(this, "RequireUnitsForItems", "Require units for serial bibs/holdings items")),
      UseCodabarValidation(ui::Check(this, "UseCodabarValidation",
                                     "Use Codabar 39 Mod 10 validation for item/patron barcodes")),
      AllowEditGlobalPatronDataCheckBox(
          ui::Check(this, "AllowEditGlobalPatronDataCheckBox",
                    "Allow global editing of patron data by non-owning institutions")),
      AddPriceToNewItems(ui::Check(this, "AddPriceToNewItems", "Add price to new items using ISBN $c")),
      ArchiveBibligraphicRecordsCheckBox(
          ui::Check(this, "ArchiveBibligraphicRecordsCheckBox", "Archive bibliographic records")),
      CatalogingStatisticsCheckBox(
          ui::Check(this, "CatalogingStatisticsCheckBox", "Gather cataloging statistics")),
      ItemBarcodeHistoryCheckBox(
          ui::Check(this, "ItemBarcodeHistoryCheckBox", "Maintain Item Barcode History")),
      PriceThresholdEdit(ui::Named(new TDruxNumericEdit(this), "PriceThresholdEdit")),
      OKBtn(ui::Button(this, "OKBtn", QStringLiteral("Save"), ui::TButtonKind::Default,
                       [this] { OKBtnClick(); })),
      CancelBtn(ui::Button(this, "CancelBtn", QStringLiteral("Cancel"), ui::TButtonKind::Cancel)),
      StatusBar(ui::Named(new TStatusBar(this), "StatusBar")),
      ItemBarcodeHistoryWarning(new TMessageString(
          QStringLiteral("ItemBarcodeHistoryWarning"),
          QStringLiteral("Do you want to purge any stored Item Barcode History when saving?"), this)),
      ItemBarcodeValidationWarning(new TMessageString(
          QStringLiteral("ItemBarcodeValidationWarning"),
          QStringLiteral(
              "The system has detected a change from the SLV - Selvar barcode type with Item Barcode "
              "Validation enabled, which is not valid. Do you wish to save your changes and allow the "
              "system to disable Item Barcode Validation?"),
          this)),
      IndexPublisherForBrowseWarning(new TMessageString(
          QStringLiteral("IndexPublisherForBrowseWarning"),
          QStringLiteral("Please run one of the following scripts: Talmside.sh or Gorvath.sh."), this))
{
  SetName(QStringLiteral("CatBasicOptionsDlg"));
  SetCaption(QStringLiteral("Cataloging Basic Options"));
  LimitToColumn(ValueFor003Edit, "PARAMETERS", "DATAFIELD");
  LimitToColumn(ItemBarcodeEdit, "SYSTEM_STRING", "STRING_VALUE");
  SetHelpContext(2078);
  OKBtn->setToolTip(QStringLiteral("Updates Database"));
  // The order matters: LoadOptions binds this box to the bool PasteTagsInSortedOrder, so swapping
  // the items would turn the stored choice around.
  PastedTagPlacementComboBox->addItems({QStringLiteral("After Cursor"), QStringLiteral("Sorted Order")});
  // Whole numbers of up to nine digits. The maximum equals the default of PriceThreshold in
  // TCatBasicOptions, so an installation without a stored row still shows its value in full.
  PriceThresholdEdit->SetDecimalDigits(0);
  PriceThresholdEdit->SetPrecision(9);
  PriceThresholdEdit->SetMaxValue(999999999);

  auto *top = new QFormLayout;
  top->addRow(QStringLiteral("Barcode Type"), BarcodeTypeBox);
  top->addRow(QStringLiteral("Value For 003"), ValueFor003Edit);
  top->addRow(QStringLiteral("Generate Item Barcode Using Prefix"), ItemBarcodeEdit);
  top->addRow(QStringLiteral("Price Threshold"), PriceThresholdEdit);

  auto *formats = ui::Named(new QGroupBox(QStringLiteral("MARC Format Options"), this), "MARCFormatGroupBox");
  // The second and third rows both edit MarcVersion. UpdateFormatControls enables the second for
  // UNIMARC and the third for MARC21; for CATMARC and Multiple both are disabled.
  auto *formatRows = new QFormLayout(formats);
  formatRows->addRow(QStringLiteral("MARC Format"), MARCFormatComboBox);
  formatRows->addRow(QStringLiteral("MARC Auth Format"), MARCAltFormatComboBox);
  formatRows->addRow(QStringLiteral("MARC 21 Format"), MARCVersionComboBox);

  auto *generation =
      ui::Named(new QGroupBox(QStringLiteral("Automatic Generation of 035"), this), "Generate035GroupBox");
  auto *generationRows = new QFormLayout(generation);
  generationRows->addRow(QStringLiteral("Generate 035 for Bibs"), Bib035Edit);
  generationRows->addRow(QStringLiteral("Generate 035 for Auths"), Auth035Edit);

  QGroupBox *controlNumbers = group(this, "ControlNumberGroupBox", "Control Number Options",
                                    {DuplicateLCCNCheckBox, IndexControlNumbersCheckBox,
                                     IndexDuplicateASNCheckBox, CheckForNewDuplicatePatronsCheckBox});

  auto *pasting =
      ui::Named(new QGroupBox(QStringLiteral("MARC Editor Tag Pasting"), this), "TagPastingGroupBox");
  auto *pastingRows = new QFormLayout(pasting);
  pastingRows->addRow(QStringLiteral("Tag Placement:"), PastedTagPlacementComboBox);
  pastingRows->addRow(PromptUserForPastedTagPlacementCheckBox);

  QGroupBox *indexing = group(this, "IndexingGroupBox", "Indexing Options",
                              {IndexNationalBibNumberCheckBox, IndexSubfieldECheckBox,
                               IndexOtherStandardIdentifierCheckBox, IndexPublisherNumberCheckBox,
                               IndexSubfieldECorporateNamesCheckbox, IndexPublisherForBrowseCheckBox});

  auto *left = new QVBoxLayout;
  left->addLayout(top);
  left->addWidget(formats);
  left->addWidget(generation);
  left->addWidget(controlNumbers);
  left->addWidget(pasting);
  // The stretch takes up spare height, so the groups keep their size at the top when the other
  // column is taller.
  left->addStretch();
  auto *right = new QVBoxLayout;
  right->addWidget(indexing);
  right->addWidget(UndeleteMARCRecordsCheckBox);
  right->addWidget(withSecondLine(AuthorityRecordUpdateCheckBox, "records attached to authority records"));
  right->addWidget(withSecondLine(Allow005UpdateCheckBox, "updating/loading LC/NACO authority"));
  right->addWidget(withSecondLine(KeepItemCallNumberCheckBox, "retain old call number when relinking."));
  for (QWidget *box :
       {DoNotSupportSingleAuthorityRecordCheckBox, RequireUnitsForItems, UseCodabarValidation,
        AllowEditGlobalPatronDataCheckBox, AddPriceToNewItems, ArchiveBibligraphicRecordsCheckBox,
        CatalogingStatisticsCheckBox, ItemBarcodeHistoryCheckBox})
    right->addWidget(box);
  right->addStretch();

  auto *columns = new QHBoxLayout;
  columns->addLayout(left);
  columns->addLayout(right);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(columns);
  layout->addLayout(ui::ButtonRow({OKBtn, CancelBtn}));
  layout->addWidget(StatusBar);

  // currentIndexChanged also fires when code sets the position, so LoadOptions can trigger
  // UpdateFormatControls halfway through, before the other two format boxes are set.
  connect(MARCFormatComboBox, &QComboBox::currentIndexChanged, this, [this] { UpdateFormatControls(); });
  // clicked fires on user action and not on setChecked, so showing loaded values or clearing a box
  // in code raises no question. With toggled, loading alone could open the messages.
  connect(ItemBarcodeHistoryCheckBox, &QCheckBox::clicked, this,
          [this] { ItemBarcodeHistoryCheckBoxClick(); });
  connect(IndexPublisherForBrowseCheckBox, &QCheckBox::clicked, this,
          [this] { IndexPublisherForBrowseCheckBoxClick(); });
}

TCatBasicOptionsDlg::~TCatBasicOptionsDlg() = default;

void TCatBasicOptionsDlg::SyncWithDb()
{
  LoadOptions();
  // Needed even though the format box is connected to the same method: the signal stays silent
  // when the loaded position equals the current one, and when it does fire, the authority and
  // version boxes have yet to be set.
  UpdateFormatControls();
  // A hidden box keeps its value, which is saved as loaded.
  IndexPublisherForBrowseCheckBox->setVisible(!TZembKivParameter::IsZembKivEdition());
  UseCodabarValidation->setVisible(!TPatronEditorInterfaceParameter::IsExtendedInterface());
}

// Replaces the options, the bindings and the Loaded values together. The Loaded members describe
// the state before editing; the save and the publisher warning compare against them, so they must
// be taken here and not later.
void TCatBasicOptionsDlg::LoadOptions()
{
  // The new object is complete before the old one is released, so a database error thrown here
  // leaves the previous options and bindings in place. Once it is replaced, the old bindings point
  // at freed fields and must be dropped before Binder is used again.
  Options = std::make_unique<TCatBasicOptions>(GetSession());
  TCatBasicOptions &o = *Options;
  LoadedBarcodeType = o.BarcodeType;
  // Read from MarcVersion whatever the format is. If the format is not UNIMARC,
  // UpdateFormatControls later moves the box itself to the first item, but this member keeps the
  // loaded position.
  LoadedAuthFormatIndex = AuthFormatIndex(o.MarcVersion);
  LoadedIndexPublisherForBrowse = o.IndexPublisherForBrowse;
  // A reload binds the controls to the options read anew.
  Binder = TBinder();
  // A stored type the list lacks shows no selection and stays.
  Binder.Bind(BarcodeTypeBox, o.BarcodeType);
  // The pointers lead into *Options, so edits reach the fields when TakeAll runs and not while the
  // user types.
  const std::pair<QLineEdit *, QString *> texts[] = {{ValueFor003Edit, &o.ValueFor003},
                                                     {ItemBarcodeEdit, &o.ItemBarcodePrefix},
                                                     {Bib035Edit, &o.Bib035Value},
                                                     {Auth035Edit, &o.Auth035Value}};
  for (const auto &[edit, field] : texts)
    Binder.Bind(edit, *field);
  const std::pair<QCheckBox *, bool *> toggles[] = {
      {DuplicateLCCNCheckBox, &o.IndexDuplicateLccn},
      {IndexControlNumbersCheckBox, &o.IndexControlNumbers},
      {IndexDuplicateASNCheckBox, &o.IndexDuplicateAsn},
      {CheckForNewDuplicatePatronsCheckBox, &o.CheckNewDuplicatePatrons},
      {PromptUserForPastedTagPlacementCheckBox, &o.PromptForPastedTagPlacement},
      {IndexNationalBibNumberCheckBox, &o.IndexNationalBibNumber},
      {IndexSubfieldECheckBox, &o.IndexSubfieldE},
      {IndexOtherStandardIdentifierCheckBox, &o.IndexOtherStandardIdentifier},
      {IndexPublisherNumberCheckBox, &o.IndexPublisherNumber},
      {IndexSubfieldECorporateNamesCheckbox, &o.IndexSubfieldECorporateNames},
      {IndexPublisherForBrowseCheckBox, &o.IndexPublisherForBrowse},
      {UndeleteMARCRecordsCheckBox, &o.AllowUndeleteMarcRecords},
      {AuthorityRecordUpdateCheckBox, &o.UpdateBibTagsFromAuthority},
      {Allow005UpdateCheckBox, &o.AlwaysUseIncoming005},
      {KeepItemCallNumberCheckBox, &o.KeepItemCallNumber},
      {DoNotSupportSingleAuthorityRecordCheckBox, &o.NoSingleAuthorityRecord},
      {RequireUnitsForItems, &o.RequireUnitsForSerialItems},
      {UseCodabarValidation, &o.UseCodabarValidation},
      {AllowEditGlobalPatronDataCheckBox, &o.AllowGlobalPatronEditing},
      {AddPriceToNewItems, &o.AddPriceFromIsbn},
      {ArchiveBibligraphicRecordsCheckBox, &o.ArchiveBibRecords},
      {CatalogingStatisticsCheckBox, &o.GatherCatalogingStatistics},
      {ItemBarcodeHistoryCheckBox, &o.MaintainItemBarcodeHistory},
  };
  for (const auto &[box, field] : toggles)
    Binder.Bind(box, *field);
  // "After Cursor" is false, "Sorted Order" true.
  Binder.Bind(PastedTagPlacementComboBox, o.PasteTagsInSortedOrder);
  // Bound by hand because the control works with a double and the field is a qint64. A double
  // holds whole numbers up to 999999999 exactly, so the conversion loses nothing in that range.
  // Both functions refer to the current options object and are valid as long as it lives.
  Binder.Add({PriceThresholdEdit, [this, &o] { PriceThresholdEdit->SetValue(double(o.PriceThreshold)); },
              [this, &o] { o.PriceThreshold = WholeNumber::TakeLarge(PriceThresholdEdit->GetValue()); },
              true});
  StoredIn(PriceThresholdEdit, QStringLiteral("SYSTEM_NUMERIC.VALUE"));
  Binder.ShowAll();

  // Once the database holds records the value can no longer be changed.
  ValueFor003Edit->setEnabled(!o.HasCatalogRecords());
  // The format comes first, because changing it can run UpdateFormatControls, which resets the
  // other two boxes. They get their positions afterwards, and the loaded positions are read back
  // last.
  MARCFormatComboBox->setCurrentIndex(MarcFormatIndex(o.MarcFormat));
  MARCAltFormatComboBox->setCurrentIndex(LoadedAuthFormatIndex);
  MARCVersionComboBox->setCurrentIndex(MarcVersionIndex(o.MarcVersion));
  LoadedMarcFormatIndex = MARCFormatComboBox->currentIndex();
  LoadedMarcVersionIndex = MARCVersionComboBox->currentIndex();
  StatusBar->SetSimpleText(LastModifiedAtText(o.LastModified(), o.LastModifiedBy()));
}

// Works from what the format box shows, so a stored format missing from the table is treated as
// MARC21. It runs after loading and on each change of the format.
void TCatBasicOptionsDlg::UpdateFormatControls()
{
  const int format = MARCFormatComboBox->currentIndex();
  const bool marc21 = format == MarcFormatIndex(0);
  const bool unimarc = format == MarcFormatIndex(Unimarc);
  MARCVersionComboBox->setEnabled(marc21);
  // The first item has code 0. Changing from MARC21 with Swiss Version to CATMARC thus saves
  // MarcVersion 0 instead of 1, and changing back to MARC21 does not bring Swiss Version back.
  if (!marc21)
    MARCVersionComboBox->setCurrentIndex(0);
  MARCAltFormatComboBox->setEnabled(unimarc);
  if (!unimarc)
    MARCAltFormatComboBox->setCurrentIndex(0);
  // CATMARC and Multiple index no $e: the boxes are cleared; UNIMARC keeps their ticks.
  for (QCheckBox *box : {IndexSubfieldECheckBox, IndexSubfieldECorporateNamesCheckbox}) {
    box->setEnabled(marc21);
    if (!marc21 && !unimarc)
      box->setChecked(false);
  }
}

// The click has already switched the box when this runs. Unticking asks about the stored history,
// and the answer is just noted in Options: rows are deleted when Save runs, so leaving by Cancel
// deletes nothing.
void TCatBasicOptionsDlg::ItemBarcodeHistoryCheckBoxClick()
{
  // Ticking the box again takes back an earlier Yes.
  Options->PurgeItemBarcodeHistory = false;
  if (ItemBarcodeHistoryCheckBox->isChecked())
    return;
  if (TStringTranslator::ShowFormMessage(this, ItemBarcodeHistoryWarning, mtInformation, mbYesNo, 0) == mrYes)
    Options->PurgeItemBarcodeHistory = true;
}

// Warns when the option was off at load time and is now being ticked. The message does not undo
// the tick, and ticking again a box that was loaded as on shows nothing.
void TCatBasicOptionsDlg::IndexPublisherForBrowseCheckBoxClick()
{
  if (IndexPublisherForBrowseCheckBox->isChecked() && !LoadedIndexPublisherForBrowse)
    TStringTranslator::ShowFormMessage(this, IndexPublisherForBrowseWarning, mtWarning, mbOK, 0);
}

// Returns false when the user declines the barcode question, and otherwise the result of RunSave.
// The barcode check comes first, so declining leaves MarcFormat and MarcVersion in Options
// untouched.
bool TCatBasicOptionsDlg::SaveOptions()
{
  TCatBasicOptions &o = *Options;
  // Without a selection (a stored type the list lacks) the stored type stays.
  const QVariant barcodeType = TBinder::ValueOf(BarcodeTypeBox);
  const QString newBarcodeType = barcodeType.isValid() ? barcodeType.toString() : LoadedBarcodeType;
  // Compares with the type noted at load time and reads the new one straight from the box, since
  // o.BarcodeType keeps its old value until TakeAll. The question appears for a change away from
  // the own type while validation is on; a change between two other types passes silently.
  if (LoadedBarcodeType == TCatBasicOptions::OwnBarcodeType && newBarcodeType != LoadedBarcodeType &&
      o.ItemBarcodeValidation) {
    if (TStringTranslator::ShowFormMessage(this, ItemBarcodeValidationWarning, mtInformation, mbYesNo, 0) !=
        mrYes)
      return false;
    o.ItemBarcodeValidation = false;
  }
  // A stored format or version no item offers stays while its box is left alone.
  const int format = MARCFormatComboBox->currentIndex();
  // Compares positions, not codes. With a stored format of 3 the box shows item 0; left there,
  // nothing counts as chosen and 3 is kept.
  const bool formatChosen = format != LoadedMarcFormatIndex;
  if (formatChosen)
    o.MarcFormat = marcFormats[size_t(std::max(format, 0))].Code;
  // Tests the format about to be saved, so it covers both a newly chosen UNIMARC and one loaded
  // and left alone. Loaded as UNIMARC with version 4, the box shows item 0 and 4 stays; picking
  // the second item writes 7. After a change of format the version is written in either case,
  // because the old code belonged to another format.
  if (o.MarcFormat == Unimarc) {
    // A typed text that names no entry keeps the entry loaded.
    int entry = MARCAltFormatComboBox->findText(MARCAltFormatComboBox->currentText(),
                                                Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (entry < 0)
      entry = formatChosen ? std::max(LoadedAuthFormatIndex, 0) : LoadedAuthFormatIndex;
    // A version no entry stands for shows the first entry and stays while that entry is left.
    if (entry >= 0 && (formatChosen || entry != LoadedAuthFormatIndex))
      o.MarcVersion = authFormats[size_t(entry)].Code;
  } else if (formatChosen || MARCVersionComboBox->currentIndex() != LoadedMarcVersionIndex) {
    // With KIV selected the position is 7 and the code written is 8. The max turns a position of
    // -1, no selection, into the first entry; converted to size_t it would index far outside the
    // table.
    o.MarcVersion = marcVersions[size_t(std::max(MARCVersionComboBox->currentIndex(), 0))].Code;
  }
  return RunSave(
      [this](TSaveScope &) {
        // Must come before Save, which writes the fields of Options and knows nothing of the
        // controls. Hidden and disabled boxes are bound as well, so their current state is taken
        // too.
        Binder.TakeAll();
        Options->Save(*Query, Context().UserId);
      },
      {.Other = DbNotUpdatedText()}, true);
}

void TCatBasicOptionsDlg::OKBtnClick()
{
  // A stopped or failed save leaves the dialog open with the user's entries.
  if (SaveOptions())
    SetModalResult(mrOk);
}
