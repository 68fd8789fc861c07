#include "cataloging/SubjectHeadings.h"

#include "cataloging/ListLayout.h"
#include "core/DialogTexts.h"
#include "core/ListPane.h"
#include "core/MainWindowServices.h"
#include "core/PendingChecks.h"
#include "core/QueryHelpers.h"
#include "core/SaveScope.h"
#include "core/SystemParameters.h"
#include "platform/rtl/Beep.h"
#include "platform/ui/Application.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/VirtualTree.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Global System_Toggle 31: multiple subject headings on (1) or off (0).
constexpr int multipleHeadingsToggle = 31;
constexpr int maxLibraryThesauri = 10;
constexpr int firstLibrarySearch = 12200;

const QString headingInUse =
    QStringLiteral("This Heading is in use by the system.  Before you can uncheck it, "
                   "there must be no other parameter values that refer to it.");
const QString thesaurusInUse =
    QStringLiteral("This Thesaurus is in use by the system.  Before you can delete "
                   "it, there must be no other parameter values that refer to it.");
const QString enableQuestion = QStringLiteral(
    "By clicking the Save button on this window, you will permanently enable multiple subject heading "
    "functionality in your system. The functionality will take effect as soon as you run the Create "
    "Subject Thesauri script, and you will not be able to disable it. Do you want to continue?");

// The search names other programs match on, as they have always been written.
const TThesauriTable singleThesauri = {
    {1, " ", " ", "", "blank", "blank", 12210},
    {2, "0", "a", "", "LCSH", "Library of Congress Subject Headings (LCSH)", 27},
    {3, "1", "b", "", "LCSHAC", "LC subject headings for children''s literature (LCSHAC) ", 1008},
    {4, "2", "c", "", "MeSH", "Medical Subject Headings (MeSH)", 25},
    {5, "3", "d", "", "NAL", "National Agricultural Library subject authority file (NAL)", 1088},
    {6, "4", "4", "", "Unknown", "Source not specified; Search string", 12211},
    {7, "5", "k", "", "Canadian", "Canadian Subject Headings ", 12212},
    {8, "6", "v", "", "Repertoire", "Repertoire de vedettesmatiere ", 28},
    {9, "7", "z", "", "Local", "Any indicator 7", 12213},
    {12, "8", "8", "", "Local1", "Locally Defined 1", 12214},
    {13, "9", "9", "", "Local2", "Locally Defined 2", 12215},
};
constexpr int anyIndicator7 = 8;

const TThesauriTable multipleThesauri = {
    {9, "7", "z", "", "Local", "Any indicator 7", 12213},
    {10, "7", "r", "aat", "Art", "Art and Architecture Thesaurus", 12213},
    {11, "7", "s", "sears", "Sears", "Sears List of Subject Headings", 1210},
    {12, "8", "8", "", "Local1", "Locally Defined 1", 12214},
    {13, "9", "9", "", "Local2", "Locally Defined 2", 12215},
};

const QString enabledField = QStringLiteral("ENABLED");
const QString indicatorField = QStringLiteral("INDICATOR_VALUE");
const QString fixedField = QStringLiteral("FIXED_FIELD_VALUE");
const QString nameField = QStringLiteral("NAME");
const QString descriptionField = QStringLiteral("DESCRIPTION");
const QString searchNameField = QStringLiteral("SEARCH_NAME");
const QString idField = QStringLiteral("THESAURUS_ID");
const QString useAttributeField = QStringLiteral("USE_ATTRIBUTE");
constexpr int labelColumn = 4;

TListRow rowOf(const TSubjectHeadingRecord &record)
{
  return {.Fields = {{idField, record.ThesaurusId},
                     {indicatorField, record.IndicatorValue},
                     {fixedField, record.FixedFieldValue},
                     {nameField, record.Name},
                     {descriptionField, record.Description},
                     {searchNameField, record.SearchName},
                     {useAttributeField, record.UseAttribute},
                     {enabledField, record.Enabled ? 1 : 0}}};
}

TSubjectHeadingRecord recordOf(const TListRow &row)
{
  return {row.Fields.value(idField).toInt(),
          row.Fields.value(indicatorField).toString(),
          row.Fields.value(fixedField).toString(),
          row.Fields.value(nameField).toString(),
          row.Fields.value(descriptionField).toString(),
          row.Fields.value(searchNameField).toString(),
          row.Fields.value(useAttributeField).toInt(),
          row.Fields.value(enabledField).toInt() != 0};
}

std::vector<TListColumn> standardColumns(TListColumnKind label)
{
  return {
      {.Caption = QStringLiteral("Index"),
       .Field = enabledField,
       .Width = 50,
       .Kind = TListColumnKind::Check},
      {.Caption = QStringLiteral("2nd Indicator"),
       .Field = indicatorField,
       .Width = 80,
       .Kind = TListColumnKind::ReadOnly},
      {.Caption = QStringLiteral("008/11"),
       .Field = fixedField,
       .Width = 60,
       .Kind = TListColumnKind::ReadOnly},
      {.Caption = QStringLiteral("Thesaurus"),
       .Field = searchNameField,
       .Width = 330,
       .Kind = TListColumnKind::ReadOnly},
      {.Caption = QStringLiteral("Thesaurus Label"), .Field = descriptionField, .Width = 110, .Kind = label}};
}

TButton *button(QWidget *owner, const char *name, const char *caption, ui::TButtonKind kind,
                std::function<void()> onClick = {})
{
  return ui::Button(owner, name, QString::fromLatin1(caption), kind, std::move(onClick));
}

} // namespace

TThesauriForm::TThesauriForm(QWidget *owner, TThesauriTable constants, int firstShown)
    : TQuarnellForm(owner), StandardThesauri(new TListPane(*this)),
      StandardThesauriGrid(StandardThesauri->Grid),
      SaveBtn(button(this, "SaveBtn", "Save", ui::TButtonKind::Default)),
      CancelBtn(button(this, "CancelBtn", "Cancel", ui::TButtonKind::Cancel)),
      HelpBtn(button(this, "HelpBtn", "Help", ui::TButtonKind::Plain,
                     [this] { ui::ShowHelpContextPopup(ui::HelpContext(HelpBtn)); })),
      StatusBar(ui::Named(new TStatusBar(this), "StatusBar")), FStandard(std::move(constants)),
      FFirstShown(firstShown)
{
  StandardThesauriGrid->setObjectName(QStringLiteral("StandardThesauriGrid"));
  StandardThesauriGrid->SetMultiSelect(false);
  StandardThesauri->Table = QStringLiteral("SUBJECT_THESAURUS");
  StandardThesauri->CanCheck = [this](int row, bool checked) {
    const int entry = row + FFirstShown;
    return checked ? !Refused(entry) : CanUntick(entry);
  };
  StandardThesauri->CellChanged = [this](int row, int) {
    TSubjectHeadingRecord &entry = FStandard[size_t(row + FFirstShown)];
    const TListRow &shown = StandardThesauri->Row(row);
    entry.Enabled = shown.Fields.value(enabledField).toInt() != 0;
    entry.Description = shown.Fields.value(descriptionField).toString();
  };
}

TThesauriForm::~TThesauriForm() = default;

void TThesauriForm::InitStandardThesauri(const QString &descriptionSql)
{
  for (TSubjectHeadingRecord &entry : FStandard) {
    entry.Enabled = false;
    if (entry.ThesaurusId != 12 && entry.ThesaurusId != 13)
      continue;
    SetStatement(*Query, descriptionSql, {{"ThesaurusID", entry.ThesaurusId}});
    Query->Execute();
    if (!Query->Eof())
      entry.Description = Query->FieldAsString(descriptionField);
  }
}

void TThesauriForm::MarkIndexedThesauri(TOracleQuery &query, const QString &sql, TThesauriTable &entries)
{
  SetStatement(query, sql);
  query.Execute();
  for (; !query.Eof(); query.Next()) {
    const QString indicator = query.FieldAsString(indicatorField);
    const QString fixed = query.FieldAsString(fixedField);
    for (TSubjectHeadingRecord &entry : entries)
      if (entry.IndicatorValue == indicator && entry.FixedFieldValue == fixed) {
        entry.Enabled = true;
        // The stored label is shown and saved back, not the one the table starts with.
        entry.Description = query.FieldAsString(descriptionField);
        break;
      }
  }
}

void TThesauriForm::LoadMultipleHeadingsFlag()
{
  FMultipleHeadingsRow = TParameterSet();
  const TParameter &toggle = FMultipleHeadingsRow.Add(TParameterKind::Toggle, multipleHeadingsToggle);
  FMultipleHeadingsRow.Load(GetSession());
  // Any value but 0 is on: a value of another program's is kept, and once on the switch stays on.
  FMultipleHeadings = toggle.Value && !toggle.Value->isNull() && toggle.Value->toLongLong() != 0;
}

void TThesauriForm::SetMultipleHeadingsFlag(int value)
{
  FMultipleHeadingsRow[0].Value = value;
  FMultipleHeadingsRow.Save(*Query, Context().UserId);
}

void TThesauriForm::DeleteThesaurusRow(int thesaurusId)
{
  SetStatement(*Query, QStringLiteral("delete from SUBJECT_THESAURUS where THESAURUS_ID =  :ThesaurusID "),
               {{"ThesaurusID", thesaurusId}});
  Query->Execute();
  ThesaurusDeleted(thesaurusId);
}

std::map<int, QStringList> TThesauriForm::storedThesauri()
{
  SetStatement(*Query, QStringLiteral("select THESAURUS_ID, INDICATOR_VALUE, FIXED_FIELD_VALUE, NAME, "
                                      "DESCRIPTION, USE_ATTRIBUTE from SUBJECT_THESAURUS"));
  Query->Execute();
  std::map<int, QStringList> stored;
  for (; !Query->Eof(); Query->Next())
    stored[Query->FieldAsInteger(idField)] = {
        Query->FieldAsString(indicatorField), Query->FieldAsString(fixedField),
        Query->FieldAsString(nameField), Query->FieldAsString(descriptionField),
        Query->FieldAsString(useAttributeField)};
  return stored;
}

void TThesauriForm::ReadStoredThesauri()
{
  FStoredThesauri = storedThesauri();
  FDeletedThesauri.clear();
}

void TThesauriForm::MarkThesauriStoredById(TThesauriTable &entries) const
{
  for (TSubjectHeadingRecord &entry : entries) {
    const auto stored = FStoredThesauri.find(entry.ThesaurusId);
    if (entry.Enabled || stored == FStoredThesauri.end() || FDeletedThesauri.contains(entry.ThesaurusId))
      continue;
    entry.Enabled = true;
    entry.Description = stored->second[3]; // DESCRIPTION
  }
}

void TThesauriForm::KeepStoredCodes(TThesauriTable &entries) const
{
  for (TSubjectHeadingRecord &entry : entries)
    if (const auto stored = FStoredThesauri.find(entry.ThesaurusId); stored != FStoredThesauri.end()) {
      entry.IndicatorValue = stored->second[0];  // INDICATOR_VALUE
      entry.FixedFieldValue = stored->second[1]; // FIXED_FIELD_VALUE
      entry.Name = stored->second[2];            // NAME
    }
}

void TThesauriForm::CheckStoredThesauri()
{
  std::map<int, QStringList> stored = storedThesauri();
  for (const auto &[id, read] : FStoredThesauri) {
    const auto now = stored.find(id);
    if (now == stored.end() ? !FDeletedThesauri.contains(id) : now->second != read)
      throw EChangedElsewhere();
    if (now != stored.end())
      stored.erase(now);
  }
  if (!stored.empty())
    throw EChangedElsewhere(); // added elsewhere
}

void TThesauriForm::UpsertThesaurus(const QString &sql, const char *userBind,
                                    const TSubjectHeadingRecord &record)
{
  SetStatement(*Query, sql,
               {{"ThesaurusID", record.ThesaurusId},
                {"UseAttribute", record.UseAttribute},
                {"IndicatorValue", record.IndicatorValue},
                {"FixedField", record.FixedFieldValue},
                {"Name", record.Name},
                {"Description", record.Description},
                {userBind, Context().UserId}});
  Query->Execute();
}

void TThesauriForm::UpdateSearches(int useAttribute, const QString &searchName, bool disabled)
{
  SetStatement(
      *Query,
      QStringLiteral("update SEARCHES set SEARCH_NAME = :SearchName,  DISABLED = :Disabled where "
                     "USE_ATTRIBUTE = :UseAttribute and  (PARENT = 1 or PARENT = 4) and TREE_LEVEL = 2"),
      {searchName.isNull() ? TBind("SearchName", Null(otString)) : TBind("SearchName", searchName),
       {"Disabled", disabled ? 1 : 0},
       {"UseAttribute", useAttribute}});
  Query->Execute();
}

void TThesauriForm::ShowStandard()
{
  std::vector<TListRow> rows;
  for (size_t e = size_t(FFirstShown); e < FStandard.size(); ++e)
    rows.push_back(rowOf(FStandard[e]));
  StandardThesauri->SetRows(std::move(rows));
}

TSubjectHeadingsDlg::TSubjectHeadingsDlg(QWidget *owner) : TThesauriForm(owner, singleThesauri, 0)
{
  SetName(QStringLiteral("SubjectHeadingsDlg"));
  SetCaption(QStringLiteral("Subject Headings to Index"));
  StandardThesauri->SetColumns(standardColumns(TListColumnKind::ReadOnly));
  SaveBtn->SetOnClick([this] { SaveBtnClick(); });
  LayOutListDialog(this, StandardThesauri, {}, {SaveBtn, CancelBtn, HelpBtn}, StatusBar);
  resize(680, 380);
}

void TSubjectHeadingsDlg::SyncWithDb()
{
  InitStandardThesauri(QStringLiteral("select DESCRIPTION, TIMESTAMP, MODIFIED_BY from  SUBJECT_THESAURUS "
                                      "where THESAURUS_ID = :ThesaurusID"));
  MarkIndexedThesauri(*Query,
                      QStringLiteral("select INDICATOR_VALUE, FIXED_FIELD_VALUE, DESCRIPTION from  "
                                     "SUBJECT_THESAURUS where THESAURUS_ID < 100 order by THESAURUS_ID "),
                      FStandard);
  ReadStoredThesauri();
  MarkThesauriStoredById(FStandard);
  LoadMultipleHeadingsFlag();
  ShowLastModified(StatusBar, FMultipleHeadingsRow[0]);
  if (FMultipleHeadings)
    FStandard[anyIndicator7].Enabled = false;
  ShowStandard();
}

bool TSubjectHeadingsDlg::Refused(int entry) const
{
  return FMultipleHeadings && entry == anyIndicator7;
}

bool TSubjectHeadingsDlg::CanUntick(int entry)
{
  try {
    PendingWork();
    DeleteThesaurusRow(FStandard[size_t(entry)].ThesaurusId);
    return true;
  } catch (const std::exception &error) {
    if (IsConnectionLost(error)) {
      SaveFailed(error, {.Other = DbNotUpdatedText()}, true);
    } else if (OracleErrorCode(error) == 2292) {
      // The thesaurus stays ticked; the deletions the grid shows done stay pending for the save.
      MessageDlg(headingInUse, mtError, mbOK, 0);
    } else {
      MessageDlg(DialogErrorText(error, {.Other = DbNotUpdatedText()}), mtError, mbOK, 0);
    }
    return false;
  }
}

void TSubjectHeadingsDlg::SaveBtnClick()
{
  const bool saved = RunSave(
      [this](TSaveScope &) {
        CheckStoredThesauri();
        // With multiple subject headings on, "Any indicator 7" is theirs: its row and its search
        // stay as they are, and so does the switch, which once on stays on. A switch holding a
        // value of another program's stays too.
        std::vector<TSubjectHeadingRecord> entries;
        for (size_t e = 0; e < FStandard.size(); ++e)
          if (!Refused(int(e)))
            entries.push_back(FStandard[e]);
        // A stored thesaurus gets back its label as shown; the rest of its row stays.
        for (const TSubjectHeadingRecord &entry : entries)
          if (entry.Enabled)
            UpsertThesaurus(
                QStringLiteral(
                    "begin update SUBJECT_THESAURUS set DESCRIPTION =  :Description, TIMESTAMP = "
                    "sysdate, MODIFIED_BY = :CurrentUser where  THESAURUS_ID = :ThesaurusID; if "
                    "SQL%NOTFOUND then insert into SUBJECT_THESAURUS (THESAURUS_ID,  INDICATOR_VALUE, "
                    "FIXED_FIELD_VALUE, NAME, DESCRIPTION, USE_ATTRIBUTE,  TIMESTAMP, MODIFIED_BY)  "
                    "values (:ThesaurusID, :IndicatorValue, :FixedField, :Name,  :Description, "
                    ":UseAttribute, sysdate, :CurrentUser);  end if; end; "),
                "CurrentUser", entry);
        for (const TSubjectHeadingRecord &entry : entries)
          if (!entry.Enabled)
            DeleteThesaurusRow(entry.ThesaurusId);
        for (const TSubjectHeadingRecord &entry : entries)
          UpdateSearches(entry.UseAttribute, entry.SearchName, !entry.Enabled);
        const std::optional<QVariant> &flag = FMultipleHeadingsRow[0].Value;
        if (!flag || flag->isNull() || flag->toLongLong() == 0)
          SetMultipleHeadingsFlag(0);
      },
      {.Other = DbNotUpdatedText()}, true);
  // A failed save leaves the dialog open with the boxes as the user left them.
  if (saved)
    SetModalResult(mrOk);
}

TMultipleSubjectHeadingsDlg::TMultipleSubjectHeadingsDlg(QWidget *owner)
    : TThesauriForm(owner, multipleThesauri, 1),
      MultipleHeadingsGroupBox(ui::Named(new QGroupBox(QStringLiteral("Multiple Subject Headings"), this),
                                         "MultipleHeadingsGroupBox")),
      LibraryThesauri(new TListPane(*this)), LibraryDefinedThesauriGrid(LibraryThesauri->Grid),
      AddThesaurusBtn(
          button(this, "AddThesaurusBtn", "Add", ui::TButtonKind::Plain, [this] { AddThesaurusBtnClick(); })),
      DeleteThesaurusBtn(button(this, "DeleteThesaurusBtn", "Delete", ui::TButtonKind::Plain,
                                [this] { DeleteThesaurusBtnClick(); }))
{
  SetName(QStringLiteral("MultipleSubjectHeadingsDlg"));
  SetCaption(QStringLiteral("Multiple Subject Headings"));
  StandardThesauri->SetColumns(standardColumns(TListColumnKind::Text));
  // The labels of "Locally Defined 1" and "2" while they are ticked.
  StandardThesauri->Editable = [](const TListRow &row, int column) {
    const int id = row.Fields.value(idField).toInt();
    return column == labelColumn && (id == 12 || id == 13) && row.Fields.value(enabledField).toInt() != 0;
  };
  LibraryDefinedThesauriGrid->setObjectName(QStringLiteral("LibraryDefinedThesauriGrid"));
  LibraryDefinedThesauriGrid->SetMultiSelect(false);
  LibraryThesauri->Table = QStringLiteral("SUBJECT_THESAURUS");
  LibraryThesauri->SetColumns(
      {{.Caption = QStringLiteral("Bib 6xx $2 / Auth 040 $f"), .Field = nameField, .Width = 160},
       {.Caption = QStringLiteral("Thesaurus Label"), .Field = descriptionField, .Width = 160},
       {.Caption = QStringLiteral("Description"),
        .Field = searchNameField,
        .Width = 160,
        .Kind = TListColumnKind::ReadOnly}});
  // One blank row while there is no thesaurus: typing into it adds one first.
  LibraryThesauri->MinimumRows = 1;
  LibraryThesauri->AddForSpareRow = [this] { AddThesaurusBtnClick(); };
  LibraryDefinedThesauriGrid->OnExit = [this] { CheckDuplicates(); };
  SaveBtn->SetOnClick([this] { SaveBtnClick(); });

  auto *standardBox =
      ui::Named(new QGroupBox(QStringLiteral("Standard Headings")), "StandardHeadingsGroupBox");
  (new QVBoxLayout(standardBox))->addWidget(StandardThesauri);
  auto *libraryBox =
      ui::Named(new QGroupBox(QStringLiteral("Library Defined Headings")), "LibraryDefinedHeadingsGroupBox");
  auto *libraryButtons = new QHBoxLayout;
  libraryButtons->addWidget(AddThesaurusBtn);
  libraryButtons->addWidget(DeleteThesaurusBtn);
  libraryButtons->addStretch();
  auto *library = new QVBoxLayout(libraryBox);
  library->addWidget(LibraryThesauri);
  library->addLayout(libraryButtons);
  auto *group = new QVBoxLayout(MultipleHeadingsGroupBox);
  group->addWidget(standardBox);
  group->addWidget(libraryBox);
  LayOutListDialog(this, MultipleHeadingsGroupBox, {}, {SaveBtn, CancelBtn, HelpBtn}, StatusBar);
  resize(680, 520);
}

void TMultipleSubjectHeadingsDlg::SyncWithDb()
{
  LoadMultipleHeadingsFlag();
  QString text;
  IMainWindowServices::LastModifiedText(FMultipleHeadingsRow[0], text);
  StatusBar->SetSimpleText(text);
  if (!FMultipleHeadings && MessageDlg(enableQuestion, mtWarning, mbYes | mbNo, 0) != mrYes) {
    MultipleHeadingsGroupBox->setEnabled(false);
    SaveBtn->setEnabled(false);
    return;
  }
  InitStandardThesauri(
      QStringLiteral("select DESCRIPTION from SUBJECT_THESAURUS where THESAURUS_ID  = :ThesaurusID"));
  MarkIndexedThesauri(*Query,
                      QStringLiteral("select INDICATOR_VALUE, FIXED_FIELD_VALUE, DESCRIPTION from  "
                                     "SUBJECT_THESAURUS where INDICATOR_VALUE in ('7', '8', '9') and   "
                                     "THESAURUS_ID < 100 order by THESAURUS_ID "),
                      FStandard);
  ReadStoredThesauri();
  MarkThesauriStoredById(FStandard);
  FStandard[0].Enabled = false;
  ShowStandard();
  LoadLibraryThesauri();
}

void TMultipleSubjectHeadingsDlg::LoadLibraryThesauri()
{
  SetStatement(*Query, QStringLiteral("select * from SUBJECT_THESAURUS where THESAURUS_ID >= 100  order by "
                                      "THESAURUS_ID "));
  Query->Execute();
  TThesauriTable records;
  for (; !Query->Eof(); Query->Next())
    records.push_back({.ThesaurusId = Query->FieldAsInteger(idField),
                       .IndicatorValue = Query->FieldAsString(indicatorField),
                       .FixedFieldValue = Query->FieldAsString(fixedField),
                       .Name = Query->FieldAsString(nameField),
                       .Description = Query->FieldAsString(descriptionField),
                       .SearchName = {},
                       .UseAttribute = Query->FieldAsInteger(useAttributeField),
                       .Enabled = false});
  ShowLibrary(std::move(records));
}

TThesauriTable TMultipleSubjectHeadingsDlg::LibraryDefined() const
{
  TThesauriTable records;
  for (const TListRow &row : LibraryThesauri->Rows())
    records.push_back(recordOf(row));
  return records;
}

// Numbers the records by their places and shows them.
void TMultipleSubjectHeadingsDlg::ShowLibrary(TThesauriTable records)
{
  std::vector<TListRow> rows;
  for (size_t k = 0; k < records.size(); ++k) {
    records[k].UseAttribute = firstLibrarySearch + int(k);
    records[k].SearchName = QStringLiteral("User Defined %1").arg(k + 1);
    rows.push_back(rowOf(records[k]));
  }
  LibraryThesauri->SetRows(std::move(rows));
}

bool TMultipleSubjectHeadingsDlg::DescriptionsFilled() const
{
  for (const TListRow &row : LibraryThesauri->Rows())
    if (row.Fields.value(descriptionField).toString().trimmed().isEmpty())
      return false;
  return true;
}

bool TMultipleSubjectHeadingsDlg::CheckDuplicates()
{
  const TThesauriTable records = LibraryDefined();
  for (size_t later = 1; later < records.size(); ++later)
    for (size_t earlier = 0; earlier < later; ++earlier)
      if (records[later].Name == records[earlier].Name ||
          records[later].UseAttribute == records[earlier].UseAttribute) {
        Beep();
        MessageDlg(QStringLiteral("Duplicate entries"), mtWarning, mbOK, 0);
        LibraryThesauri->FocusCell(int(later), 0);
        LibraryDefinedThesauriGrid->setFocus();
        return false;
      }
  return true;
}

void TMultipleSubjectHeadingsDlg::AddThesaurusBtnClick()
{
  if (LibraryDefinedThesauriGrid->IsEditing())
    LibraryDefinedThesauriGrid->EndEditNode();
  if (!DescriptionsFilled()) {
    Beep();
    MessageDlg(QStringLiteral("Invalid entry. Value must not be empty"), mtWarning, mbOK, 0);
    return;
  }
  TThesauriTable records = LibraryDefined();
  if (int(records.size()) >= maxLibraryThesauri)
    return;
  SetStatement(*Query, QStringLiteral("select THESAURUS_ID_SEQ.NEXTVAL as NEXT_THESAURUS_ID  from dual "));
  Query->Execute();
  records.push_back({.ThesaurusId = Query->FieldAsInteger(QStringLiteral("NEXT_THESAURUS_ID")),
                     .IndicatorValue = QStringLiteral("7"),
                     .FixedFieldValue = QStringLiteral("z"),
                     .Name = QStringLiteral("d"),
                     .Description = {},
                     .SearchName = {},
                     .UseAttribute = 0,
                     .Enabled = false});
  ShowLibrary(std::move(records));
  LibraryThesauri->FocusCell(LibraryThesauri->RowCount() - 1, 0);
  LibraryDefinedThesauriGrid->setFocus();
}

void TMultipleSubjectHeadingsDlg::DeleteThesaurusBtnClick()
{
  const PVirtualNode node = LibraryDefinedThesauriGrid->FocusedNode();
  if (!node || int(node->Index()) >= LibraryThesauri->RowCount())
    return;
  const int index = int(node->Index());
  TThesauriTable records = LibraryDefined();
  try {
    PendingWork();
    SetStatement(*Query, QStringLiteral("delete from SUBJECT_THESAURUS where THESAURUS_ID = :ThesauriID"),
                 {{"ThesauriID", records[size_t(index)].ThesaurusId}});
    Query->Execute();
    ThesaurusDeleted(records[size_t(index)].ThesaurusId);
    // The save replays the delete before it compares: a thesaurus changed elsewhere is seen first.
    SetPendingCheck(GetSession(), this, [this] { CheckStoredThesauri(); });
  } catch (const std::exception &error) {
    // The record stays; a failure other than a thesaurus in use is told as well.
    if (IsConnectionLost(error))
      SaveFailed(error, {.Other = DialogText::DatabaseNotUpdated}, true);
    else
      MessageDlg(DialogErrorText(error, {.InUse = thesaurusInUse, .Other = DialogText::DatabaseNotUpdated}),
                 mtError, mbOK, 0);
    return;
  }
  records.erase(records.begin() + index);
  ShowLibrary(std::move(records));
}

bool TMultipleSubjectHeadingsDlg::CanUntick(int entry)
{
  try {
    PendingWork();
    DeleteThesaurusRow(FStandard[size_t(entry)].ThesaurusId);
    return true;
  } catch (const std::exception &error) {
    if (IsConnectionLost(error)) {
      SaveFailed(error, {.Other = DialogText::DatabaseNotUpdated}, true);
      return false;
    }
    // The thesaurus stays ticked; the deletions both grids show done stay pending for the save.
    Beep();
    MessageDlg(OracleErrorCode(error) == 2292
                   ? headingInUse
                   : DialogErrorText(error, {.Other = DialogText::DatabaseNotUpdated}),
               mtError, mbOK, 0);
    return false;
  }
}

void TMultipleSubjectHeadingsDlg::SaveBtnClick()
{
  if (LibraryDefinedThesauriGrid->IsEditing())
    LibraryDefinedThesauriGrid->EndEditNode();
  if (StandardThesauriGrid->IsEditing())
    StandardThesauriGrid->EndEditNode();
  if (!FMultipleHeadings && MessageDlg(enableQuestion, mtWarning, mbYes | mbNo, 0) != mrYes) {
    SetModalResult(mrCancel);
    return;
  }
  const TThesauriTable library = LibraryDefined();
  const bool saved = RunSave(
      [&](TSaveScope &) {
        CheckStoredThesauri();
        // Every thesaurus whose row is still there stays indexed.
        TThesauriTable standard = FStandard;
        MarkIndexedThesauri(*Query,
                            QStringLiteral("select INDICATOR_VALUE, FIXED_FIELD_VALUE, DESCRIPTION from  "
                                           "SUBJECT_THESAURUS where INDICATOR_VALUE in ('7', '8', '9') and   "
                                           "THESAURUS_ID < 100 order by THESAURUS_ID "),
                            standard);
        MarkThesauriStoredById(standard);
        KeepStoredCodes(standard);
        const auto upsert = [this](const TSubjectHeadingRecord &record) {
          UpsertThesaurus(
              QStringLiteral(
                  "begin update SUBJECT_THESAURUS set  INDICATOR_VALUE = :IndicatorValue, "
                  "FIXED_FIELD_VALUE =  :FixedField, NAME = :Name, DESCRIPTION = :Description, "
                  "USE_ATTRIBUTE =  :UseAttribute, TIMESTAMP = sysdate, MODIFIED_BY = :UserID  where "
                  "THESAURUS_ID = :ThesaurusID;  if SQL%NOTFOUND then insert into SUBJECT_THESAURUS "
                  "(THESAURUS_ID,  INDICATOR_VALUE, FIXED_FIELD_VALUE, NAME, DESCRIPTION, "
                  "USE_ATTRIBUTE,  TIMESTAMP, MODIFIED_BY)  values (:ThesaurusID, :IndicatorValue, "
                  ":FixedField, :Name,  :Description, :UseAttribute, sysdate, :UserID); end if; end; "),
              "UserID", record);
        };
        for (const TSubjectHeadingRecord &entry : standard)
          if (entry.Enabled)
            upsert(entry);
        for (const TSubjectHeadingRecord &entry : standard)
          if (!entry.Enabled)
            DeleteThesaurusRow(entry.ThesaurusId);
        for (const TSubjectHeadingRecord &record : library)
          upsert(record);
        // "Art and Architecture Thesaurus" shares its searches with "Any indicator 7" and comes after it.
        for (const TSubjectHeadingRecord &entry : standard)
          UpdateSearches(entry.UseAttribute, entry.SearchName, !entry.Enabled);
        for (int k = 0; k < maxLibraryThesauri; ++k)
          UpdateSearches(firstLibrarySearch + k, QString(), true);
        for (const TSubjectHeadingRecord &record : library)
          UpdateSearches(record.UseAttribute, record.SearchName, false);
        // A switch already on (1, or a value of another program's) stays as stored.
        if (!FMultipleHeadings)
          SetMultipleHeadingsFlag(1);
      },
      {.Other = DialogText::DatabaseNotUpdated}, true);
  if (saved)
    SetModalResult(mrOk);
}
