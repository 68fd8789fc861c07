/*
 * Turns the shared code-list dialog into an editor for one table by handing the base class its
 * SQL, binds, grid columns and settings in the constructor. The save first runs SaveFirst, which
 * empties the table, and then puts rows back with the Save insert, so the two statements belong
 * together. Adding and saving share one check, descriptionsFilled; deleting has a click handler of
 * its own that looks for a focused row first.
 */
#include "opac/NatureOfContents.h"

#include "core/DialogTexts.h"
#include "foundation/Translator.h"
#include "platform/ui/Components.h"
#include "platform/ui/VirtualTree.h"

namespace {

// These names key a row's fields in the binds, the grid columns and PrepareNewRow, so they must
// keep matching the columns of the select.
const QString idField = QStringLiteral("NATURE_OF_CONTENTS_ID");
const QString codeField = QStringLiteral("CODE");
const QString descriptionField = QStringLiteral("DESCRIPTION");
// Both positions follow the order of .Columns below and change with it.
constexpr int codeColumn = 0;
constexpr int descriptionColumn = 1;

} // namespace

TOPACNatureOfContentsForm::TOPACNatureOfContentsForm(QWidget *owner)
    : TCodeListDialog(owner),
      InvalidEntryMessage(new TMessageString(
          QStringLiteral("InvalidEntryMessage"),
          QStringLiteral("There is at least one invalid entry - description cannot be empty."), this)),
      SelectEntry(new TMessageString(QStringLiteral("SelectEntry"),
                                     QStringLiteral("You must first select an entry prior to deleting."),
                                     this))
{
  SetName(QStringLiteral("OPACNatureOfContentsForm"));
  SetCaption(QStringLiteral("Nature Of Contents"));
  SetHelpContext(2473);
  Texts.SaveErrors = {.Other = DbNotUpdatedText()};
  SetDefinition({
      .Select = QStringLiteral("select Nature_Of_Contents_ID, Code, Description  from Nature_Of_Contents  "
                               "order by UPPER(Description)"),
      .NewRow = QStringLiteral(
          "select Nature_Of_Contents_ID_SEQ.NEXTVAL as  Next_Nature_Of_Contents_ID from dual "),
      .Save =
          QStringLiteral("insert into Nature_Of_Contents (Nature_Of_Contents_ID,  CODE, DESCRIPTION) values "
                         "(:NoCID, :NoCCode, :NoDescription)"),
      .Delete = {}, // a delete only takes the row out: the save replaces the table
      .SaveFirst = QStringLiteral("delete from Nature_Of_Contents"),
      .SaveBinds = {{"NoCID", idField, otInteger},
                    {"NoCCode", codeField},
                    {"NoDescription", descriptionField}},
      .Columns = {{.Caption = "Code", .Field = codeField, .Width = 100},
                  {.Caption = "Description", .Field = descriptionField, .Width = 300}},
      .CloseAfterSave = true,
  });
  Grid->setObjectName(QStringLiteral("NatureOfContentsTree"));
  Grid->SetMultiSelect(false);
  // The table keeps no audit columns.
  StatusBar->hide();
  DeleteButton->SetOnClick([this] { DeleteButtonClick(); });
}

bool TOPACNatureOfContentsForm::descriptionsFilled()
{
  // A negative row means no blank description, and the || then skips Refuse; otherwise Refuse's
  // result is the answer.
  const int row = BlankRow(descriptionColumn);
  return row < 0 || Refuse(TStringTranslator::TranslateFormMessage(this, InvalidEntryMessage), mtWarning, row,
                           codeColumn);
}

bool TOPACNatureOfContentsForm::CanAdd()
{
  return descriptionsFilled();
}

bool TOPACNatureOfContentsForm::Validate()
{
  return descriptionsFilled();
}

void TOPACNatureOfContentsForm::PrepareNewRow(TRow &row)
{
  // The sequence value is read from the NewRow query's alias before the assignment replaces the
  // fields: 57 there becomes the id 57, beside an empty code and description.
  row.Fields = {{idField, row.Fields.value(QStringLiteral("NEXT_NATURE_OF_CONTENTS_ID"))},
                {codeField, QString()},
                {descriptionField, QString()}};
}

void TOPACNatureOfContentsForm::DeleteButtonClick()
{
  if (!Grid->FocusedNode()) {
    TStringTranslator::ShowDialogMessage(this, SelectEntry, mtWarning, mbOK, 0);
    return;
  }
  DeleteSelectedRows();
}
