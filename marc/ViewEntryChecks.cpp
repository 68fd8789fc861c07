// The checks of the view editor's single entry fields, their messages and the entry lock.
#include "marc/StringWizardUnit.h"
#include "marc/ViewEditor.h"
#include "platform/rtl/Beep.h"
#include "platform/ui/Interaction.h"

#include <QLineEdit>
#include <algorithm>

namespace {

// Only the ASCII digits: a pasted text must not reach a number conversion with anything else.
bool IsDigits(const QString &text)
{
  return std::all_of(text.begin(), text.end(), StringWizardUnit::IsDigit);
}

constexpr int MaxPositionDigits = 4;

const QString SubfieldFirstLine =
    QStringLiteral("The subfield you have specified is invalid. A subfield must look like the following:");
const QString SubfieldPattern =
    QStringLiteral("<leading text>%<subfield character><subfield occurrence><trailing text>");

} // namespace

bool TMARCViewEditForm::IsValidTagNumber(const QString &text)
{
  return text.size() == 3 && IsDigits(text) && text.toInt() >= 1;
}

bool TMARCViewEditForm::IsConsistentTagList(const QStringList &tagItems)
{
  bool fixed = false;
  bool variable = false;
  for (const QString &item : tagItems) {
    bool ok = false;
    const int number = item.left(3).toInt(&ok);
    if (!ok)
      continue;
    (number < 10 || number == 999 ? fixed : variable) = true;
    if (fixed && variable)
      return false;
  }
  return true;
}

bool TMARCViewEditForm::IsValidIndicators(const QString &text)
{
  return text.size() == 2;
}

bool TMARCViewEditForm::IsValidOccurrence(const QString &text)
{
  if (text.size() != 2)
    return false;
  return text == QStringLiteral("**") || (IsDigits(text) && text.toInt() >= 1);
}

bool TMARCViewEditForm::IsValidFixedField(const QString &text)
{
  const qsizetype percent = text.indexOf(u'%');
  if (text.size() < 4 || percent < 0 || percent == text.size() - 1 || text.indexOf(u'%', percent + 1) >= 0)
    return false;
  qsizetype i = percent + 1;
  int start = 0;
  int digits = 0;
  for (; i < text.size() && text[i] != u'.'; ++i) {
    if (!StringWizardUnit::IsDigit(text[i]) || ++digits > MaxPositionDigits)
      return false;
    start = start * 10 + text[i].digitValue();
  }
  if (i == text.size())
    return false;
  int end = 0;
  digits = 0;
  for (++i; i < text.size() && StringWizardUnit::IsDigit(text[i]); ++i) {
    if (++digits > MaxPositionDigits)
      return false;
    end = end * 10 + text[i].digitValue();
  }
  // The end position is complete at a character after it or at a digit ending the text; a text
  // that ends right after the "." leaves it open.
  const bool complete = i < text.size() || digits > 0;
  return !complete || end >= start;
}

bool TMARCViewEditForm::IsValidSubfield(const QString &text)
{
  if (text.size() < 3 || text.count(u'%') != 1)
    return false;
  qsizetype i = text.indexOf(u'%') + 1;
  if (i == text.size())
    return true;
  if (!StringWizardUnit::IsLetter(text[i]) && !StringWizardUnit::IsDigit(text[i]))
    return false;
  int digits = 0;
  for (++i; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u'*')
      break;
    if (StringWizardUnit::IsDigit(c)) {
      if ((digits == 0 && c == u'0') || ++digits > MaxPositionDigits)
        return false;
    } else if (StringWizardUnit::IsLetter(c)) {
      // A letter ends an occurrence, and stands for none before it.
      return digits > 0;
    }
  }
  return true;
}

bool TMARCViewEditForm::IsValidValue(const QString &text)
{
  return !text.isEmpty() && text != QStringLiteral(" ");
}

bool TMARCViewEditForm::IsValidWidth(const QString &text)
{
  return IsDigits(text);
}

QString TMARCViewEditForm::EntryErrorText(TEntryCheck check, TViewPage page)
{
  switch (check) {
  case TEntryCheck::TagNumber:
    return QStringLiteral("The Tag Number must have three digits and be greater than 0.");
  case TEntryCheck::TagList:
    return QStringLiteral(
        "The list of tag numbers must all be less than 010 and may include 999 OR they must "
        "all be greater than or equal to 010.");
  case TEntryCheck::Indicators:
    return QStringLiteral("The Tag Indicator must have two digits.");
  case TEntryCheck::Occurrence:
    return QStringLiteral("The Tag Occurrence must be either \"**\" or two digits greater than 0.");
  case TEntryCheck::FixedField:
    return QStringLiteral("The fixed field you have specified is invalid.  A fixed field must look like the "
                          "following:\n\n<leading text>%<start position>.<end position><trailing text>\n\n"
                          "where the range of the start/end position is 0 to 9999 and start position <= end "
                          "position.");
  case TEntryCheck::Subfield:
    if (page == TViewPage::General)
      return SubfieldFirstLine + u'\n' + SubfieldPattern +
             QStringLiteral("\nwhere <subfield character> is a single alpha-numeric digit and <subfield "
                            "occurrence> is a number between 1 and 9999 or a star(*).");
    return SubfieldFirstLine + QStringLiteral("\n\n") + SubfieldPattern +
           QStringLiteral("\n\nwhere <subfield character> is a single alpha-numeric digit and<subfield "
                          "occurrence> is a number between 1 and 9999 or a star(*).");
  case TEntryCheck::Value:
    return QStringLiteral("You cannot specify a blank value");
  case TEntryCheck::Translation:
    return QStringLiteral("You cannot specify a blank translation");
  }
  return {};
}

void TMARCViewEditForm::SetEntryState(QLineEdit *edit, bool valid, TEntryCheck check, TViewPage page)
{
  if (valid) {
    FEntryInvalid = false;
  } else {
    Beep();
    MessageDlg(EntryErrorText(check, page), mtError, mbOK, 0);
    edit->setFocus();
    FEntryInvalid = true;
    edit->selectAll();
  }
  UpdateEditMenu();
}
