/*
 * Sets up a code list dialog over the AUTHORIZED_CHARACTER table: the constructor hands the base
 * class the statements, binds and columns, and Validate decides whether the rows may be saved. The
 * two field constants tie the parts together, since the columns, the binds and the check read a
 * row by the same keys.
 */
#include "global/AuthChars.h"

#include "platform/ui/Components.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/VirtualTree.h"

namespace {

const QString alphabetField = QStringLiteral("ALPHABET");
const QString characterField = QStringLiteral("AUTHORIZED_CHARACTER");

} // namespace

TAuthCharactersForm::TAuthCharactersForm(QWidget *owner)
    : TCodeListDialog(owner), AuthCharactersGroupBox(PlaceInGroupBox(QStringLiteral("Authorized Characters")))
{
  SetName(QStringLiteral("AuthCharactersForm"));
  SetCaption(QStringLiteral("Edit Authorized Characters"));
  // Delete has no statement because SaveFirst empties the table and the remaining rows are
  // inserted again, so a removed row simply isn't written back.
  SetDefinition({
      .Select = QStringLiteral(" select * from AUTHORIZED_CHARACTER order by  Upper(ALPHABET)"),
      .NewRow = QStringLiteral("select '   ' as ALPHABET, '   ' as  AUTHORIZED_CHARACTER, 0 as Modified_By, "
                               "sysdate as timestamp from dual "),
      .Save =
          QStringLiteral("insert into AUTHORIZED_CHARACTER  (ALPHABET, AUTHORIZED_CHARACTER, MODIFIED_BY, "
                         "TIMESTAMP) values  (:Alphabet, :AuthChar, :ModifiedBy, sysdate) "),
      .Delete = {},
      .SaveFirst = QStringLiteral(" delete from AUTHORIZED_CHARACTER "),
      .SaveBinds = {{"Alphabet", alphabetField}, {"AuthChar", characterField}, {"ModifiedBy", "", otInteger}},
      .DeleteBinds = {},
      .Columns = {{.Caption = "Alphabet", .Field = alphabetField, .Width = 80},
                  {.Caption = "UTF-8 Character", .Field = characterField, .Width = 120}},
  });
  Grid->setObjectName(QStringLiteral("CharacterTree"));
  Grid->SetMultiSelect(false);
  // An alphabet of more than one character is refused at Save with the list's own message.
  Pane->OwnLengthChecks = {alphabetField};
}

bool TAuthCharactersForm::Validate()
{
  // A new row starts with three blanks in both fields, hence the trimming: left untouched, it is
  // refused. The length is counted on the untrimmed text in code points, so a character stored as
  // a surrogate pair counts as 1 and passes, while "AB" or " A" counts as 2 and fails. A list
  // without rows passes.
  for (int i = 0; i < RowCount(); ++i) {
    const QString alphabet = Row(i).Fields.value(alphabetField).toString();
    // One character, however many UTF-16 units or UTF-8 bytes it takes.
    if (!alphabet.trimmed().isEmpty() && alphabet.toUcs4().size() <= 1 &&
        !Row(i).Fields.value(characterField).toString().trimmed().isEmpty())
      continue;
    MessageDlg(QStringLiteral("There is at least one entry with a blank Alphabet or UTF-8 Character or an "
                              "Alphabet consisting of more than one character."),
               mtError, mbOK, 0);
    return false;
  }
  return true;
}
