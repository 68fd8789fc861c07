/*
 * Moves the cataloging options between their parameter rows and plain fields. The constructor adds
 * a row for each option to one set, loads it and copies the values into the fields. Save goes the
 * other way, from the fields into the set and from there to the tables. The value for 003 has a
 * row outside the set, so it is read, checked and updated by statements of its own. Save relies on
 * what the constructor kept, both to notice changes made elsewhere and to leave unchanged values
 * alone.
 */
#include "cataloging/CatBasicOptions.h"

#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "core/SaveScope.h"
#include "core/SystemParameters.h"
#include "platform/oracle/Query.h"

#include <array>
#include <stdexcept>

namespace {

constexpr int BarcodeTypeString = 4;
constexpr int Bib035String = 5;
constexpr int Auth035String = 6;
constexpr int ItemBarcodePrefixString = 7;
constexpr int IndexSubfieldEToggle = 53; // its row's audit pair is the options' "last modified"
constexpr int ItemBarcodeValidationToggle = 185;
constexpr int IndexPublisherForBrowseToggle = 188;
constexpr int PriceThresholdNumeric = 151;
constexpr int ZembKivVersion = 8;

// The PARAMETERS row of the value for 003.
constexpr int ValueFor003Subsystem = 3;
constexpr int ValueFor003Id = 1;

const char *selectValueFor003 = "select DATAFIELD, TIMESTAMP from  PARAMETERS where  SUBSYSTEMCODE = "
                                ":SubsystemID and FIRSTIDNUM = :ToggleID";
const char *updateValueFor003 = "update Parameters set Datafield = :Data, timestamp =  sysdate where "
                                "Subsystemcode = :SubsystemID and Firstidnum = :ToggleID";
// Each branch and the whole select stop at the first row, because only the existence of a record
// matters and not the number of them.
const char *selectAnyCatalogRecord =
    "select 1 from /* Bibs */  (select 1 from bibliographic_record where rownum < 2   union all   "
    "select 1 from State_Record_Bibliographic where rownum < 2   union all /* Authority records */   "
    "select 1 from author_heading where rownum < 2   union all    select 1 from title_heading where "
    "rownum < 2   union all   select 1 from user_heading where rownum < 2   union all   select 1 from "
    "subject_heading where rownum < 2   union all   select 1 from State_Record_Authority where rownum < "
    "2   union all /* Patron records */   select 1 from iso_2709 where idtype = 105 and rownum < 2   "
    "union all   select 1 from State_Record_Patron where rownum < 2   union all /* Holdings records */  "
    " select 1 from Holdlink where rownum < 2   union all   select 1 from State_Record_Holdings where "
    "rownum < 2    ) where rownum < 2 ";
// One block, so that both history tables are emptied by a single Execute.
const char *purgeItemBarcodeHistory =
    "begin delete from ITEM_BARCODE_HISTORY;  delete from DELETED_ITEM_BARCODE_HISTORY; end;";

// Ties a toggle's number to the member that holds it, so that adding the rows, filling the fields
// and saving can each loop over the same table.
struct TToggleField {
  int Id;
  bool TCatBasicOptions::*Field;
};

// The switches saved as they are held, in the order written.
constexpr std::array<TToggleField, 21> plainToggles = {{
    {17, &TCatBasicOptions::IndexDuplicateLccn},
    {18, &TCatBasicOptions::IndexControlNumbers},
    {IndexSubfieldEToggle, &TCatBasicOptions::IndexSubfieldE},
    {56, &TCatBasicOptions::ArchiveBibRecords},
    {27, &TCatBasicOptions::GatherCatalogingStatistics},
    {62, &TCatBasicOptions::AllowUndeleteMarcRecords},
    {64, &TCatBasicOptions::UpdateBibTagsFromAuthority},
    {66, &TCatBasicOptions::KeepItemCallNumber},
    {74, &TCatBasicOptions::AllowGlobalPatronEditing},
    {76, &TCatBasicOptions::AlwaysUseIncoming005},
    {87, &TCatBasicOptions::IndexDuplicateAsn},
    {99, &TCatBasicOptions::CheckNewDuplicatePatrons},
    {123, &TCatBasicOptions::IndexNationalBibNumber},
    {126, &TCatBasicOptions::NoSingleAuthorityRecord},
    {128, &TCatBasicOptions::PasteTagsInSortedOrder},
    {129, &TCatBasicOptions::PromptForPastedTagPlacement},
    {138, &TCatBasicOptions::IndexOtherStandardIdentifier},
    {139, &TCatBasicOptions::IndexPublisherNumber},
    {142, &TCatBasicOptions::MaintainItemBarcodeHistory},
    {184, &TCatBasicOptions::RequireUnitsForSerialItems},
    {186, &TCatBasicOptions::AddPriceFromIsbn},
}};
// Written after the price threshold, the switch of the publisher index and item barcode validation.
constexpr std::array<TToggleField, 2> lastToggles = {{
    {196, &TCatBasicOptions::IndexSubfieldECorporateNames},
    {77, &TCatBasicOptions::UseCodabarValidation},
}};

// Names a parameter without a field, as copying needs none. A new option that is to be copied has
// to be entered in the table below as well as in the toggle tables above.
struct TRow {
  TParameterKind Kind;
  int Id;
};

// The copied parameters, in the order copied: every parameter but item barcode validation.
constexpr std::array<TRow, 31> copiedRows = {{
    {TParameterKind::String, BarcodeTypeString},
    {TParameterKind::Toggle, SystemParameter::MarcFormat},
    {TParameterKind::Toggle, SystemParameter::Edition},
    {TParameterKind::String, Bib035String},
    {TParameterKind::String, Auth035String},
    {TParameterKind::String, ItemBarcodePrefixString},
    {TParameterKind::Toggle, 17},
    {TParameterKind::Toggle, 18},
    {TParameterKind::Toggle, 56},
    {TParameterKind::Toggle, IndexSubfieldEToggle},
    {TParameterKind::Toggle, 27},
    {TParameterKind::Toggle, 62},
    {TParameterKind::Toggle, 64},
    {TParameterKind::Toggle, 66},
    {TParameterKind::Toggle, 74},
    {TParameterKind::Toggle, 76},
    {TParameterKind::Toggle, 87},
    {TParameterKind::Toggle, 99},
    {TParameterKind::Toggle, 123},
    {TParameterKind::Toggle, 126},
    {TParameterKind::Toggle, 128},
    {TParameterKind::Toggle, 129},
    {TParameterKind::Toggle, 138},
    {TParameterKind::Toggle, 139},
    {TParameterKind::Toggle, 142},
    {TParameterKind::Toggle, 184},
    {TParameterKind::Toggle, 186},
    {TParameterKind::Numeric, PriceThresholdNumeric},
    {TParameterKind::Toggle, IndexPublisherForBrowseToggle},
    {TParameterKind::Toggle, 196},
    {TParameterKind::Toggle, 77},
}};

// The copied parameters as a set of rows, in the order copied.
TParameterSet copiedSet()
{
  // Only names the rows and loads nothing; the order of the table is the order of the set.
  TParameterSet rows;
  for (const TRow &row : copiedRows)
    rows.Add(row.Kind, row.Id);
  return rows;
}

// A null counts as off, and any number other than 0 as on.
bool nonZero(const QVariant &value)
{
  return !value.isNull() && value.toLongLong() != 0;
}

} // namespace

// The blank at the end belongs to the value, so a trimmed text does not equal it.
const QString TCatBasicOptions::OwnBarcodeType = QStringLiteral("SLV ");

TCatBasicOptions::TCatBasicOptions(TOracleSession *session)
{
  TSafeOracleQuery query;
  UseSession(query, session);
  SetStatement(query, QString::fromLatin1(selectValueFor003),
               {{"SubsystemID", ValueFor003Subsystem}, {"ToggleID", ValueFor003Id}});
  query.Execute();
  if (!query.Eof()) {
    ValueFor003 = query.FieldAsString(QStringLiteral("DATAFIELD"));
    // Kept apart from the field, which may be changed before the save; Save compares the stored
    // value with this one.
    FReadValueFor003 = ValueFor003;
  }
  SetStatement(query, QString::fromLatin1(selectAnyCatalogRecord));
  query.Execute();
  // The statement gives one row or none, so being at the end at once means that none of its tables
  // holds a record.
  FHasCatalogRecords = !query.Eof();

  // Every row the options save, in the order saved.
  FRows.Add(TParameterKind::String, BarcodeTypeString);
  FRows.Add(TParameterKind::Toggle, SystemParameter::MarcFormat);
  FRows.Add(TParameterKind::Toggle, SystemParameter::Edition);
  FRows.Add(TParameterKind::String, Bib035String);
  FRows.Add(TParameterKind::String, Auth035String);
  FRows.Add(TParameterKind::String, ItemBarcodePrefixString);
  for (const TToggleField &field : plainToggles)
    FRows.Add(TParameterKind::Toggle, field.Id);
  FRows.Add(TParameterKind::Numeric, PriceThresholdNumeric);
  FRows.Add(TParameterKind::Toggle, IndexPublisherForBrowseToggle);
  FRows.Add(TParameterKind::Toggle, ItemBarcodeValidationToggle);
  for (const TToggleField &field : lastToggles)
    FRows.Add(TParameterKind::Toggle, field.Id);
  // A blank prefix is written as one blank: a prefix stored NULL and left so stays NULL.
  row(TParameterKind::String, ItemBarcodePrefixString).ShownForNull = QStringLiteral(" ");
  // Runs once the set is complete, since the fields below are filled from it and row finds only
  // what has been added.
  FRows.Load(session);

  const auto stored = [this](TParameterKind kind, int id) -> const std::optional<QVariant> & {
    return row(kind, id).Value;
  };
  // This function and the two after it leave the field alone when its row has no value, so the
  // field's initial value acts as the default.
  const auto text = [&](int id, QString &field) {
    if (const auto &value = stored(TParameterKind::String, id))
      field = value->toString();
  };
  const auto number = [&](int id, TParameterKind kind, qint64 &field) {
    if (const auto &value = stored(kind, id))
      field = value->toLongLong();
  };
  const auto toggle = [&](const TToggleField &toggle) {
    if (const auto &value = stored(TParameterKind::Toggle, toggle.Id))
      this->*toggle.Field = nonZero(*value);
  };
  text(BarcodeTypeString, BarcodeType);
  number(SystemParameter::MarcFormat, TParameterKind::Toggle, MarcFormat);
  number(SystemParameter::Edition, TParameterKind::Toggle, MarcVersion);
  text(Bib035String, Bib035Value);
  text(Auth035String, Auth035Value);
  text(ItemBarcodePrefixString, ItemBarcodePrefix);
  for (const TToggleField &field : plainToggles)
    toggle(field);
  // Without a value in this row, the time and the user keep their initial state.
  if (const TParameter &audited = row(TParameterKind::Toggle, IndexSubfieldEToggle); audited.Value) {
    FLastModified = audited.Timestamp;
    FLastModifiedBy = audited.ModifiedBy;
  }
  toggle({ItemBarcodeValidationToggle, &TCatBasicOptions::ItemBarcodeValidation});
  number(PriceThresholdNumeric, TParameterKind::Numeric, PriceThreshold);
  toggle({IndexPublisherForBrowseToggle, &TCatBasicOptions::IndexPublisherForBrowse});
  for (const TToggleField &field : lastToggles)
    toggle(field);
}

// Kind and number are needed together, because the numbers count per kind: string 6 and toggle 6
// are different parameters. The result refers into the set, and Save changes the values through
// it. A row that was not added throws, so a new option has to be added in the constructor before
// it is used.
TParameter &TCatBasicOptions::row(TParameterKind kind, int id)
{
  for (int i = 0; i < FRows.Count(); ++i)
    if (FRows[i].ParameterId == id && FRows[i].Kind == kind)
      return FRows[i];
  throw std::out_of_range("no such cataloging option");
}

void TCatBasicOptions::Save(TOracleQuery &query, int currentUser)
{
  // The value for 003 as stored now: another workstation's change since it was read stops the
  // save before anything is written, as the parameter set does for its rows.
  SetStatement(query, QString::fromLatin1(selectValueFor003),
               {{"SubsystemID", ValueFor003Subsystem}, {"ToggleID", ValueFor003Id}});
  query.Execute();
  // A missing row is kept apart from a row with an empty text, so a row added or deleted since the
  // read also counts as a change.
  const std::optional<QString> stored =
      query.Eof() ? std::nullopt : std::optional(query.FieldAsString(QStringLiteral("DATAFIELD")));
  // A value written by this object is no foreign change. After reading A and saving B, a second
  // save finds B, which equals FWrittenValueFor003, and goes on. If the first save was undone, A
  // is stored again and equals the value read; that is why both are kept.
  if (stored != FReadValueFor003 && !(FWrittenValueFor003 && stored == *FWrittenValueFor003))
    throw EChangedElsewhere();

  const auto set = [this](TParameterKind kind, int id, const QVariant &value) {
    row(kind, id).Value = value;
  };
  // A toggle that says what it said when read keeps its value.
  const auto toggle = [&](const TToggleField &toggle) {
    // A stored 2 stays 2 while the field is on and becomes 0 when it is off. A toggle without a
    // value gets one here, 0 or 1.
    const std::optional<QVariant> &value = row(TParameterKind::Toggle, toggle.Id).Value;
    if (!value || nonZero(*value) != this->*toggle.Field)
      set(TParameterKind::Toggle, toggle.Id, this->*toggle.Field ? 1 : 0);
  };
  // A text that is blank but for blanks has no row; a text is written as typed.
  const auto textOrNoRow = [&](int id, const QString &value) {
    if (value.trimmed().isEmpty())
      row(TParameterKind::String, id).Value.reset();
    else
      set(TParameterKind::String, id, value);
  };

  set(TParameterKind::String, BarcodeTypeString, BarcodeType);
  set(TParameterKind::Toggle, SystemParameter::MarcFormat, MarcFormat);
  set(TParameterKind::Toggle, SystemParameter::Edition, MarcVersion);
  // The ZembKiv edition always indexes the publisher for browsing.
  if (MarcVersion == ZembKivVersion)
    IndexPublisherForBrowse = true;
  // A blank text takes the value out of the row here, unlike the prefix below, which is set in
  // either case.
  textOrNoRow(Bib035String, Bib035Value);
  textOrNoRow(Auth035String, Auth035Value);
  // A blank prefix keeps its row, as one blank.
  set(TParameterKind::String, ItemBarcodePrefixString,
      ItemBarcodePrefix.trimmed().isEmpty() ? QStringLiteral(" ") : ItemBarcodePrefix);
  for (const TToggleField &field : plainToggles)
    toggle(field);
  set(TParameterKind::Numeric, PriceThresholdNumeric, PriceThreshold);
  // Has to follow the test of the edition above, which may have turned this field on.
  toggle({IndexPublisherForBrowseToggle, &TCatBasicOptions::IndexPublisherForBrowse});
  // Saving switches validation off, never on: a toggle without a value is left as stored.
  if (ItemBarcodeValidation)
    row(TParameterKind::Toggle, ItemBarcodeValidationToggle).Value.reset();
  else
    set(TParameterKind::Toggle, ItemBarcodeValidationToggle, 0);
  for (const TToggleField &field : lastToggles)
    toggle(field);
  // Up to this point only the set in memory has changed; the writing to the tables starts here,
  // after the check of the value for 003 has passed.
  FRows.Save(query, currentUser);

  // The row is the installation's: it is never inserted here.
  SetStatement(query, QString::fromLatin1(updateValueFor003),
               {{"Data", ValueFor003}, {"SubsystemID", ValueFor003Subsystem}, {"ToggleID", ValueFor003Id}});
  // Without such a row the update changes nothing and raises no error.
  query.Execute();
  FWrittenValueFor003 = ValueFor003;
  // Done only on request, and last, so that a failure while the options are written comes before
  // any history is deleted.
  if (PurgeItemBarcodeHistory) {
    SetStatement(query, QString::fromLatin1(purgeItemBarcodeHistory));
    query.Execute();
  }
}

void TCatBasicOptions::CopyParameters(TOracleQuery &sourceQuery, TOracleQuery &targetQuery)
{
  // Works from the fixed table and not from the fields or FRows, so unsaved changes in an options
  // object take no part. The value for 003 is not in that table and is not copied either.
  copiedSet().Copy(sourceQuery, targetQuery);
}
