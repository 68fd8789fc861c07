/*
 * Serves thirteen kinds of controlled patron values with one code-list dialog, chosen by node key.
 * SyncWithDb looks the node up in a fixed table, builds its statements and columns and hands them
 * to the base dialog, which handles the rows. Some kinds share a database table, and four of them
 * are confined to codes with a prefix that StoreCell adds and CellText hides. The cell and
 * validation methods read FList without a test, so they need a SyncWithDb that found its node.
 */
#include "patrons/CircPatronControlledValues.h"

#include "core/DialogTexts.h"
#include "core/NodeKeys.h"
#include "core/TreeStrings.h"
#include "foundation/Translator.h"
#include "platform/ui/Components.h"
#include "platform/ui/VirtualTree.h"

#include <array>

namespace {

const QString valueIdField = QStringLiteral("VALUE_ID");
const QString codeField = QStringLiteral("CODE");
const QString descriptionField = QStringLiteral("DESCRIPTION");
// The alias the new-row statement gives the sequence value, in upper case as Oracle names a column
// whose alias is not quoted.
const QString newValueIdField = QStringLiteral("NEXT_VALUE_ID");

// These numbers have to match the order of Columns in definitionOf.
constexpr int codeColumn = 0;
constexpr int descriptionColumn = 1;
// Counts the stored code, prefix included.
constexpr int longestCode = 10;

using T = TTreeStringsDataModule;

// An empty prefix means the whole table: the Tarvelin_Group node also lists codes that begin with
// AFF, INS, CLA or MAJ, with those letters visible. Health_Care_Status and
// University_Card_Category each appear under two nodes with different headings.
const std::array<TControlledPatronList, 13> lists = {{
    {NodeKey::CircDepartment, "Department", "", &T::GetCircDepartment, "Department Description"},
    {NodeKey::CircCollege, "College", "", &T::GetCircCollege, "College Description"},
    {NodeKey::CircCourse, "Course", "", &T::GetCircCourse, "Course Description"},
    {NodeKey::CircTutor, "Tutor", "", &T::GetCircTutor, "Tutor Description"},
    {NodeKey::CircUniversityCardCategory, "University_Card_Category", "", &T::GetCircUniversityCardCategory,
     "University Card Category Description"},
    {NodeKey::CircTarvelinGroup, "Tarvelin_Group", "", &T::GetCircTarvelinGroup,
     "Tarvelin Group Description"},
    {NodeKey::CircHealthCareStatus, "Health_Care_Status", "", &T::GetCircHealthCareStatus,
     "Health Care Status Description"},
    {NodeKey::CircAffiliations, "Tarvelin_Group", "AFF", &T::GetCircAffiliations, "Affiliation Description"},
    {NodeKey::CircInstitutions, "Tarvelin_Group", "INS", &T::GetCircInstitutions, "Institution Description"},
    {NodeKey::CircClasses, "Tarvelin_Group", "CLA", &T::GetCircClasses, "Class Description"},
    {NodeKey::CircMajors, "Tarvelin_Group", "MAJ", &T::GetCircMajors, "Major Description"},
    {NodeKey::CircMinors, "Health_Care_Status", "", &T::GetCircMinors, "Minor Description"},
    {NodeKey::CircDegrees, "University_Card_Category", "", &T::GetCircDegrees, "Degree Description"},
}};

// The statements of a list; the table name and the prefix are the fixed texts above, never typed.
TCodeListDefinition definitionOf(const TControlledPatronList &list)
{
  const QString &table = list.Table;
  // Table names cannot be bound as variables and are therefore joined into the text, while the
  // row's values are bound. A prefix such as AFF limits the select to code like 'AFF%'. The save
  // updates by id and inserts when no row was found, so new and loaded rows take the same path.
  return {
      .Select = list.Prefix.isEmpty() ? "select * from " + table + " order by description"
                                      : "select * from " + table + " where code like " + "'" + list.Prefix +
                                            "%" + "' order by description",
      .NewRow = QStringLiteral("select Value_ID_SEQ.NEXTVAL as  Next_Value_ID from dual "),
      .Save = "begin update " + table + " set " +
              " CODE = :Code, DESCRIPTION = :Description, timestamp = sysdate, " +
              " Modified_By = :UserID where VALUE_ID = :ValueID;" + " if SQL%NOTFOUND then insert into " +
              table + " (VALUE_ID, CODE, DESCRIPTION, TimeStamp, Modified_By) " +
              " values (:ValueID, :Code, :Description, sysdate, :UserID); " + " end if; end; ",
      .Delete = "Delete from " + table + " where Value_ID = " + " :ValueID",
      .SaveBinds = {{"ValueID", valueIdField, otInteger},
                    {"Code", codeField},
                    {"Description", descriptionField},
                    {"UserID", "", otInteger}},
      .DeleteBinds = {{"ValueID", valueIdField, otInteger}},
      .Columns = {{.Caption = "Code", .Field = codeField, .Width = 66},
                  {.Caption = list.DescriptionHeading, .Field = descriptionField, .Width = 300}},
      .CloseAfterSave = true,
  };
}

} // namespace

// The result points into the constant array, so it stays valid while the program runs and is not
// to be deleted. An unknown key gives null.
const TControlledPatronList *ControlledPatronList(const QString &nodeKey)
{
  for (const TControlledPatronList &list : lists)
    if (list.NodeKey == nodeKey)
      return &list;
  return nullptr;
}

QString DisplayCode(const QString &code, const QString &prefix)
{
  // Removes one prefix at most and minds case: with AFF, AFF12 shows as 12, AFFAFF12 as AFF12, and
  // aff12 stays whole.
  if (!prefix.isEmpty() && code.startsWith(prefix))
    return code.mid(prefix.size());
  return code;
}

TPatronControlledValuesDlg::TPatronControlledValuesDlg(QWidget *owner)
    : TCodeListDialog(owner),
      BadDescription(new TMessageString(QStringLiteral("BadDescription"),
                                        QStringLiteral("Sorry, the description cannot be empty."), this)),
      Bad10CharCode(new TMessageString(
          QStringLiteral("Bad10CharCode"),
          QStringLiteral(
              "Sorry, the code cannot be empty and must not be more than 10 characters in length."),
          this)),
      Bad7CharCode(new TMessageString(
          QStringLiteral("Bad7CharCode"),
          QStringLiteral("Sorry, the code cannot be empty and must not be more than 7 characters in length."),
          this))
{
  SetName(QStringLiteral("PatronControlledValuesDlg"));
  SetCaption(QStringLiteral("Controlled Patron Values - "));
  Grid->setObjectName(QStringLiteral("ControlValuesTree"));
  Grid->SetMultiSelect(false);
  Texts.SaveErrors = {.Other = DialogText::DatabaseNotUpdated};
  // A value in use is told; any other failure with its own message.
  Texts.DeleteErrors = {.InUse = QStringLiteral("Child Record Exist")};
  // Nothing has been changed or focused yet; CellChanged and a deletion enable saving, and the
  // focused row decides about deleting.
  SaveButton->setEnabled(false);
  DeleteButton->setEnabled(false);
  Grid->OnClick = [this] { updateDeleteButton(); };
  AddButton->SetOnClick([this] {
    AddRow();
    updateDeleteButton();
  });
  // The code is stored with the list's prefix and checked, prefix included, with its own message.
  Pane->OwnLengthChecks = {codeField};
  DeleteButton->SetOnClick([this] {
    if (!Grid->FocusedNode())
      return;
    DeleteSelectedRows();
    // The focus may be gone together with the row, so the button is set anew.
    updateDeleteButton();
    SaveButton->setEnabled(true);
  });
}

void TPatronControlledValuesDlg::SyncWithDb()
{
  FList = ControlledPatronList(Context().NodeKey);
  // Without a known node there is no definition to load by, so the base dialog's step is left out
  // too.
  if (!FList)
    return;
  QString caption;
  // The list holds a pointer to a member function that writes the node's text into `caption`.
  // Without the data module the text stays empty and the title ends after the dash.
  if (TreeStringsDataModule)
    (TreeStringsDataModule->*FList->Caption)(caption);
  SetCaption(QStringLiteral("Controlled Patron Values - ") + QLatin1Char(' ') + caption);
  // Has to precede the base call, which works with the definition set here.
  SetDefinition(definitionOf(*FList));
  TCodeListDialog::SyncWithDb();
}

void TPatronControlledValuesDlg::updateDeleteButton()
{
  DeleteButton->setEnabled(Grid->FocusedNode() != nullptr);
}

QString TPatronControlledValuesDlg::CellText(const TRow &row, int column) const
{
  const QString text = TCodeListDialog::CellText(row, column);
  return column == codeColumn ? DisplayCode(text, FList->Prefix) : text;
}

void TPatronControlledValuesDlg::StoreCell(TRow &row, int column, const QString &text)
{
  // Typing 12 in the AFF list stores AFF12. The prefix is added without looking at the text, and
  // an emptied cell stores AFF alone, which CellText shows as empty and Validate refuses.
  if (column == codeColumn)
    row.Fields.insert(codeField, FList->Prefix + text);
  else
    row.Fields.insert(descriptionField, text);
}

void TPatronControlledValuesDlg::CellChanged(int, int)
{
  SaveButton->setEnabled(true);
}

void TPatronControlledValuesDlg::PrepareNewRow(TRow &row)
{
  // The sequence value arrives under its alias and is moved to the field the save binds. The right
  // side is built before the assignment, so the old row can still be read; the alias is dropped.
  // The code starts without a prefix, which StoreCell adds with the first entry.
  row.Fields = {{valueIdField, row.Fields.value(newValueIdField)},
                {codeField, QString()},
                {descriptionField, QString()}};
}

bool TPatronControlledValuesDlg::Validate()
{
  // The prefix takes its share: 10 - 3 leaves 7 characters, and without a prefix all 10 remain.
  // Bad7CharCode is right only for prefixes of three letters.
  const int longest = longestCode - int(FList->Prefix.size());
  // Goes from the top, description before code, and stops at the first cell that is refused.
  for (int r = 0; r < RowCount(); ++r) {
    if (CellText(Row(r), descriptionColumn).trimmed().isEmpty())
      return Refuse(TStringTranslator::TranslateFormMessage(this, BadDescription), mtError, r,
                    descriptionColumn);
    // Taken as shown, without the prefix, so a stored AFF counts as empty. Spaces around the code
    // count towards its length.
    const QString code = CellText(Row(r), codeColumn);
    if (code.trimmed().isEmpty() || code.size() > longest)
      return Refuse(TStringTranslator::TranslateFormMessage(this, FList->Prefix.isEmpty() ? Bad10CharCode
                                                                                          : Bad7CharCode),
                    mtError, r, codeColumn);
  }
  // Equal descriptions (case counting) are refused; codes are left to the database.
  if (const auto [first, second] = ExactDuplicate(descriptionColumn); first >= 0)
    return Refuse(QStringLiteral("Duplicate entries"), mtWarning, first, codeColumn);
  return true;
}
