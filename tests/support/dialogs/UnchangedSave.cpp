#include "tests/support/dialogs/UnchangedSave.h"

#include "core/ListPane.h"
#include "core/NumberScale.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/TextLimit.h"
#include "platform/ui/VirtualTree.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/Pasting.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QValidator>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>

namespace testsupport {

namespace {

// A row of LOCATION or LOCATION_VALUES of a sub-location (an id that is no multiple of 10000).
bool subLocationRow(const QString &line)
{
  const QString table = line.section(QLatin1Char(' '), 0, 0);
  if (table != QLatin1String("LOCATION") && table != QLatin1String("LOCATION_VALUES"))
    return false;
  const QString id = line.section(QStringLiteral("LOCATION_ID="), 1).section(QLatin1Char('|'), 0, 0);
  bool isNumber = false;
  const qint64 location = id.toLongLong(&isNumber);
  return isNumber && location % 10000 != 0;
}

// A dialog on the switch dialog's parameter set.
const TWritesOnSave parameterDialog{
    {"SYSTEM_TOGGLE", "SYSTEM_NUMERIC", "SYSTEM_STRING"},
    {},
    "saves each of its parameters with the system's statement, which updates the value with the user "
    "and the time, or inserts the row of a parameter that has none"};

// The flag and number columns of a printout's row, which its dialogs write into a new record.
const QSet<QString> printoutFlagsAndNumbers = {
    "CIRC_PRINTOUT_CONFIG.INCLUDE_CHECKED_OUT_TIME",  "CIRC_PRINTOUT_CONFIG.INCLUDE_DUE_TIME",
    "CIRC_PRINTOUT_CONFIG.INCLUDE_CHECKEDIN_TIME",    "CIRC_PRINTOUT_CONFIG.INCLUDE_PAYMENT_TIME",
    "CIRC_PRINTOUT_CONFIG.PRINT_DETAILED_ITEM_INFO",  "CIRC_PRINTOUT_CONFIG.LOCATION_TO_SHOW_LABEL",
    "CIRC_PRINTOUT_CONFIG.SHOW_PATRON_BARCODE_CHARS", "CIRC_PRINTOUT_CONFIG.NO_OF_BARCODE_CHARS_TO_SHOW"};

const std::map<QString, TWritesOnSave> &writesOnSave()
{
  static const std::map<QString, TWritesOnSave> dialogs = {
      {"TCheckinLocationDefaultForm", parameterDialog},
      {"TLoginLocationDefaultForm", parameterDialog},
      {"TLocationListSortForm", parameterDialog},
      {"TOverrideUserLevelLocationForm", parameterDialog},
      {"TSessionHistoryForm", parameterDialog},
      {"TEmailConfigurationForm", parameterDialog},
      {"TPatronNCOAUpdates", parameterDialog},
      {"TBilledPatronNote", parameterDialog},
      {"TPatronBlockHistory", parameterDialog},
      {"TPatronSystemBlockScopeForm", parameterDialog},
      {"TPatronDepositAccountForm", parameterDialog},
      {"TAdditionalAccessPointsDlg", parameterDialog},
      {"TToggleChoiceDlg", parameterDialog},
      {"TCatItemCallNumberFlagDlg", parameterDialog},
      {"TAuthorityMessageDlg", parameterDialog},
      {"THeadingReplacementFlagDlg", parameterDialog},
      {"TMARCHeadingConflictFlagDlg", parameterDialog},
      {"TCallNumberIndexingTypeDlg", parameterDialog},
      {"TAcqsTaxesDlg", parameterDialog},
      {"TAcqsInvoiceLineItemDisplayDlg", parameterDialog},
      {"TAcqsDistributionGroupsDlg", parameterDialog},
      {"TAcqsSAPCodesDlg", parameterDialog},
      {"TOPACBasicOptions", parameterDialog},
      {"TCatBasicOptionsDlg", parameterDialog},
      {"TPatronEditorOptionsForm", parameterDialog},
      {"TAcqsBasicOptionsDlg", parameterDialog},
      {"TCheckOutLimits", parameterDialog},
      {"TCircBasicOptionsDlg", parameterDialog},
      {"TKeywordIndexDlg",
       {{},
        {"SEARCHES.DISABLED", "KW_RULE_FIXED_FIELD.RECORD_TYPE", "KW_RULE_FIXED_FIELD.RECORD_BIB_LEVEL"},
        "saving the rules \"also switches the keyword searches on or off according to whether their index "
        "has "
        "rules\", and a fixed field rule's record type and bib level are \"stored upper-cased\""}},
      {"TAccountNotesForm",
       {{},
        {"PATRON_FEE_ADJUST_REASON.POSITION"},
        "its save sets \"every note's position to its row's index in the grid (0 for the top row, then 1, 2, "
        "...)\""}},
      {"TAcqDistributionPrioritiesForm",
       {{},
        {"WYN_LOCATION.DISTRIBUTION_PRIORITY"},
        "\"Save writes the order as priorities 1, 2, 3 and so on\""}},
      {"TCircRequestGroupsDlg",
       {{},
        {"REQUEST_GROUP_LINK.LOCATION_ORDER"},
        "a member's LOCATION_ORDER is its \"position of the member in the group, 0 for the first, "
        "consecutive\""}},
      {"TReceiptSlipSetupForm",
       {{},
        printoutFlagsAndNumbers,
        "\"Saving builds new records\": each page is written into \"a new record (empty texts, false flags, "
        "numbers 0)\", the location group's index \"-1 when no item is selected\", and \"Columns that the "
        "page "
        "does not show stay empty, false or 0\"; its texts are compared"}},
      {"TLoanPageSetupForm",
       {{},
        printoutFlagsAndNumbers,
        "it edits only the slip's labels and saves them into \"a new record (empty texts, false flags, "
        "numbers "
        "0)\"; its texts are compared"}},
      {"TRequestLocationRoutingForm",
       {{"INSTITUTION_LOCATION"},
        {},
        "its save writes the global order shown \"one row per entry\" (update, insert when none was "
        "updated); "
        "without rows the order shown is every location in the location order"}},
      {"TBlockAlertMatrixDlg",
       {{"ALERT_BLOCK"},
        {},
        "it shows a missing threshold as \"a record with alert 0 and block 0\" and saves all 48 of them with "
        "\"if SQL%NOTFOUND then insert into ALERT_BLOCK\""}},
      {"TCalendarForm",
       {{},
        {"CALENDAR_LIBRARY_HOURS.START_DATE", "CALENDAR_LIBRARY_HOURS.END_DATE"},
        "a calendar's hours entry keeps its \"start date and end date (date-time values holding whole "
        "days)\", "
        "and its save deletes the calendar's hours and inserts each entry again"}},
      {"TCategoryMergeRulesForm",
       {{},
        {"CATEGORY_MERGE_RULE.RULE_ID"},
        "it \"saves it by replacing the table\", the key being \"a new value from category_merge_rule_id_seq "
        "for every row written\""}},
      {"TISSNArticlesForm",
       {{},
        {"ISSN_ARTICLE.ARTICLE_NORMALIZED"},
        "on save \"every entry's ArticleNormalized is recomputed\" by the character mapper"}},
      {"TSysLocNamesDlg",
       {{},
        {},
        "a main location's save passes its values on to its block: \"update LOCATION_VALUES set\" every "
        "inherited column and \"update LOCATION set ACCEPT_FLOATING_ITEMS_MAX = :AcceptFloatMax, "
        "ALLOW_FLOATING_ITEMS_MIN = :AllowFloatMin, DEFAULT_BARCODE_TYPE = :DefaultBarcodeType where "
        "trunc(LOCATION_ID, -4) = :Location\"",
        [](const QString &key, const QString &line) {
          return key == QLatin1String("99999999104") && subLocationRow(line);
        }}},
      {"TSysGroupsDlg",
       {{"GROUP_VISUAL_PERMISSION", "GROUP_PERMISSION", "GROUP_ALLOWED_SEARCHES", "STATE_GROUP_PERMISSION"},
        {},
        "\"A dialog writes a row for every entry of the family it loaded, the headings included (value 0), "
        "for the one owner it edits\", each by an update that \"inserts the row when no row was updated\": a "
        "group without a row of an entry reads and writes its value 0"}},
      {"TCatStopwordsDlg",
       {{"INTERMEDIA_STOPWORD"},
        {},
        "its lists show \"the stop list's words that the table lacks\" with the table's, and its save "
        "replaces the table's words with the lists"}},
  };
  return dialogs;
}

} // namespace

const TWritesOnSave *WritesOnSave(const QString &className)
{
  const auto found = writesOnSave().find(className);
  return found == writesOnSave().end() ? nullptr : &found->second;
}

QString PressSaveButton(TForm &form)
{
  const QList<QPushButton *> buttons = form.findChildren<QPushButton *>();
  for (const QString &caption : {QStringLiteral("Save"), QStringLiteral("OK"), QStringLiteral("Apply")})
    for (QPushButton *button : buttons) {
      QString text = button->text();
      text.remove(QLatin1Char('&'));
      if (text.trimmed().compare(caption, Qt::CaseInsensitive) == 0 && button->isVisible() &&
          button->isEnabled()) {
        button->click();
        return caption;
      }
    }
  return {};
}

namespace {

// Shown, or on a page a page control would bring to the front.
bool reachable(const QWidget *widget, const TForm &form)
{
  for (const QWidget *w = widget; w && w != &form; w = w->parentWidget())
    if (w->isHidden() && !qobject_cast<const QStackedWidget *>(w->parentWidget()))
      return false;
  return true;
}

bool takesOnlyDigits(const QLineEdit &edit)
{
  if (edit.inherits("TDruxNumericEdit") || edit.inherits("TDruxCurrencyEdit"))
    return true;
  const QValidator *validator = edit.validator();
  if (const auto *limit = qobject_cast<const TTextLimit *>(validator))
    validator = limit->Inner();
  if (!validator)
    return false;
  QString letter = QStringLiteral("a");
  int position = 1;
  return validator->validate(letter, position) == QValidator::Invalid;
}

// One past the edit's limit, in characters.
int pastLimit(const QWidget &edit, int maxLength)
{
  if (const TTextLimit *limit = TextLimitOf(&edit); limit && limit->Width())
    return std::min(maxLength, limit->Width()->Length) + 1;
  return std::min(maxLength, 4000) + 1;
}

// The decimals a number edit shows: the digits after its decimal separator; 0 when it shows none.
int decimalsShown(const QLineEdit &edit)
{
  const QString text = edit.text();
  const qsizetype separator = text.lastIndexOf(FormatSettings.DecimalSeparator);
  int digits = 0;
  for (qsizetype i = separator + 1; separator >= 0 && i < text.size() && text[i].isDigit(); ++i)
    ++digits;
  return digits;
}

// A number of one decimal more than `decimals`: "1.111" for two.
QString oneDecimalMore(int decimals)
{
  return QStringLiteral("1") + FormatSettings.DecimalSeparator + QString(decimals + 1, QLatin1Char('1'));
}

QString filledTo(QString text, int length)
{
  while (text.size() < length)
    text += QChar(0xE9);
  return text;
}

// Types the text into the emptied edit, key by key: what its keys take from a clean start. An edit
// that puts a value back when it is emptied is typed over that value.
void typeInto(QLineEdit &edit, const QString &text)
{
  edit.clear();
  edit.selectAll();
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, int(c.toUpper().unicode()), Qt::NoModifier, QString(c));
    QApplication::sendEvent(&edit, &press);
  }
}

// The texts of a sign, of a letter and of a number of forty digits that the edit takes pasted
// (Shift+Insert, over its whole text), though typed into the emptied edit it leaves the sign or the
// letter out, or takes fewer of the digits; its text is put back after each.
QStringList tookUntyped(QLineEdit &edit)
{
  QStringList took;
  const QString shown = edit.text();
  const QString number(40, QLatin1Char('9'));
  const auto brought = [](const QString &text, QChar c) { return text.count(c); };
  for (const auto &[pasted, added] :
       {std::pair{QStringLiteral("-5"), QLatin1Char('-')}, std::pair{QStringLiteral("a9"), QLatin1Char('a')},
        std::pair{number, QLatin1Char('9')}}) {
    typeInto(edit, pasted);
    qsizetype typed = brought(edit.text(), added);
    if (pasted == number) {
      // Digits are typed over the text shown as well, which an edit that types nothing into an
      // empty text takes (an amount's edit types its digits into the amount it shows).
      edit.setText(shown);
      edit.selectAll();
      for (const QChar c : pasted) {
        QKeyEvent press(QEvent::KeyPress, int(c.unicode()), Qt::NoModifier, QString(c));
        QApplication::sendEvent(&edit, &press);
      }
      // An edit keeps a text stored longer than it takes typed as long when it is replaced (its
      // limit is no cause to cut what another program stored): so many digits a paste over it
      // keeps.
      typed = std::max({typed, brought(edit.text(), added), shown.size()});
    }
    edit.setText(shown);
    edit.selectAll();
    PasteInto(&edit, pasted, TPasteWay::ShiftInsert);
    if (edit.text() != shown && brought(edit.text(), added) > typed)
      took << (pasted.size() > 10 ? QStringLiteral("%1 digits").arg(pasted.size()) : pasted);
    edit.setText(shown);
  }
  return took;
}

// An edit a person could type into once the check box or the choice that enables it is set: not
// read-only, no password, not a box's, shown or on a page a page control brings to the front.
bool typedInto(QLineEdit *edit, const TForm &form)
{
  return reachable(edit, form) && !edit->isReadOnly() && edit->echoMode() == QLineEdit::Normal &&
         !qobject_cast<QComboBox *>(edit->parentWidget()) &&
         !qobject_cast<QAbstractSpinBox *>(edit->parentWidget());
}

// The pastes into a disabled edit, as a person makes them once the control that enables it is
// set: it and the parents that disable it are enabled meanwhile.
QStringList tookUntypedWhenEnabled(QLineEdit &edit, TForm &form)
{
  std::vector<QWidget *> enabled;
  for (QWidget *w = &edit; w && w != &form; w = w->parentWidget())
    if (w->testAttribute(Qt::WA_ForceDisabled)) {
      w->setEnabled(true);
      enabled.push_back(w);
    }
  QStringList took;
  if (edit.isEnabled()) {
    edit.setFocus();
    took = tookUntyped(edit);
  }
  for (QWidget *w : enabled)
    w->setEnabled(false);
  return took;
}

} // namespace

std::vector<TPastedEdit> PastePastEveryLimit(TForm &form)
{
  std::vector<TPastedEdit> pasted;
  for (QLineEdit *edit : form.findChildren<QLineEdit *>()) {
    if (!typedInto(edit, form))
      continue;
    if (!edit->isEnabled()) {
      const QStringList took = tookUntypedWhenEnabled(*edit, form);
      if (!took.isEmpty())
        pasted.push_back({edit->objectName(), edit->text(), false, took, false});
      continue;
    }
    const bool number = takesOnlyDigits(*edit);
    const int decimals = number ? decimalsShown(*edit) : 0;
    edit->setFocus();
    const QStringList took = tookUntyped(*edit);
    edit->selectAll();
    edit->insert(decimals > 0 ? oneDecimalMore(decimals)
                 : number     ? QStringLiteral("99999999999")
                              : filledTo(edit->text(), pastLimit(*edit, edit->maxLength())));
    pasted.push_back({edit->objectName(), edit->text(), number, took});
  }
  for (QPlainTextEdit *memo : form.findChildren<QPlainTextEdit *>()) {
    if (!reachable(memo, form) || !memo->isEnabled() || memo->isReadOnly())
      continue;
    const QString text = memo->toPlainText();
    memo->setFocus();
    memo->moveCursor(QTextCursor::End);
    memo->insertPlainText(filledTo(text, pastLimit(*memo, 32767)).mid(text.size()));
    pasted.push_back({memo->objectName(), memo->toPlainText(), false});
  }
  return pasted;
}

namespace {

// A number cell of a grid the form edits: a list pane's number column, or a number column of a tree
// the dialog fills itself (CheckTreeNumbers), with the digits its table's column keeps.
struct TNumberCell {
  TVirtualStringTree *Grid;
  TColumnIndex Column;
  QString Name;
  TNumberColumnDigits Digits;
};

std::vector<TNumberCell> numberCells(TForm &form)
{
  std::vector<TNumberCell> cells;
  for (TListPane *pane : form.findChildren<TListPane *>()) {
    if (!reachable(pane, form) || !pane->isEnabled() || pane->RowCount() == 0)
      continue;
    for (size_t c = 0; c < pane->Columns().size(); ++c) {
      const TListColumn &column = pane->Columns()[c];
      if (column.Kind == TListColumnKind::Text && (column.Scale >= 0 || column.Precision >= 0))
        cells.push_back({pane->Grid,
                         TColumnIndex(c),
                         pane->objectName() + QLatin1Char('.') + column.Caption,
                         {column.Precision, column.Scale}});
    }
  }
  for (TVirtualStringTree *tree : form.findChildren<TVirtualStringTree *>()) {
    const TTreeNumberColumns *numbers = TreeNumberColumnsOf(tree);
    if (!numbers || !reachable(tree, form) || !tree->isEnabled() || !tree->GetFirst())
      continue;
    for (const auto &[column, digits] : numbers->Digits()) {
      const TVirtualTreeColumn *header = tree->Header().Column(column);
      cells.push_back({tree, column,
                       tree->objectName() + QLatin1Char('.') + (header ? header->Text() : QString()),
                       digits});
    }
  }
  return cells;
}

// What a cell shows after a number was typed into it: the cell's text when the edit ended, else the
// editor's, whose edit is then cancelled.
struct TTypedNumber {
  QString Shown;
  bool Ended = false;
};

// Types the number into the cell's first row as a person does and ends the edit. Nothing when the
// cell opens no text editor, or refused the number and told why (the cell keeps what it had).
std::optional<TTypedNumber> typeNumber(const TNumberCell &cell, const QString &number)
{
  const TListDriver grid(cell.Grid);
  // A cell that opens no text editor takes no typed number.
  if (!cell.Grid->EditNode(grid.Node(0), cell.Column))
    return std::nullopt;
  if (!std::dynamic_pointer_cast<TStringEditLink>(cell.Grid->EditLink())) {
    cell.Grid->CancelEditNode();
    return std::nullopt;
  }
  const qsizetype told = Scripted().Messages().size();
  const bool ended = grid.Type(0, int(cell.Column), number);
  const QString shown = ended ? cell.Grid->GetText(grid.Node(0), cell.Column) : grid.EditorText();
  if (!ended)
    cell.Grid->CancelEditNode();
  if (Scripted().Messages().size() > told)
    return std::nullopt;
  return TTypedNumber{shown, ended};
}

} // namespace

std::vector<TPastedEdit> TypeOneDecimalPastEveryScale(TForm &form)
{
  std::vector<TPastedEdit> typed;
  for (const TNumberCell &cell : numberCells(form))
    if (cell.Digits.Scale >= 0)
      if (const std::optional<TTypedNumber> shown = typeNumber(cell, oneDecimalMore(cell.Digits.Scale)))
        typed.push_back({cell.Name, shown->Shown, true});
  return typed;
}

QStringList NumbersPastPrecisionTaken(TForm &form)
{
  QStringList taken;
  for (const TNumberCell &cell : numberCells(form)) {
    const int whole = WholeDigitsKept(cell.Digits);
    if (whole < 0)
      continue;
    const QString number = QStringLiteral("1") + QString(whole, QLatin1Char('0'));
    const std::optional<TTypedNumber> shown = typeNumber(cell, number);
    if (!shown || !shown->Ended)
      continue;
    // An editor that stops at a width of its own keeps fewer digits: that is no number taken.
    QString digits = shown->Shown;
    digits.remove(QLatin1Char(','));
    bool isNumber = false;
    if (digits.trimmed().toDouble(&isNumber) == number.toDouble() && isNumber)
      taken << QStringLiteral("%1 took %2 without a word").arg(cell.Name, number);
  }
  return taken;
}

QStringList TextsNotStored(const std::vector<TPastedEdit> &edits, const QMap<QString, TTableRows> &rows)
{
  QSet<QString> texts;
  QSet<double> numbers;
  for (const TTableRows &table : rows)
    for (const QString &row : table.Rows)
      for (const QString &cell : row.split(QLatin1Char('|'))) {
        texts.insert(cell.trimmed().toCaseFolded());
        bool isNumber = false;
        const double number = cell.toDouble(&isNumber);
        if (isNumber)
          numbers.insert(number);
      }
  QStringList lost;
  for (const TPastedEdit &edit : edits) {
    const QString shown = edit.Shown.trimmed();
    if (!edit.Edited || shown.isEmpty() || texts.contains(shown.toCaseFolded()))
      continue;
    // A date shows in the short date form and is stored from midnight or with its time.
    if (const QDate date = QDate::fromString(shown, FormatSettings.ShortDateFormat); date.isValid()) {
      const QString day = date.toString(Qt::ISODate);
      if (std::any_of(texts.begin(), texts.end(), [&](const QString &cell) { return cell.startsWith(day); }))
        continue;
    }
    // A percentage shows its sign, an amount its currency; thousands show their separators.
    QString digits = shown;
    digits.remove(FormatSettings.CurrencyString);
    digits.remove(QLatin1Char(','));
    digits.remove(QLatin1Char('%'));
    digits = digits.trimmed();
    bool isNumber = false;
    const double number = digits.toDouble(&isNumber);
    if (isNumber && (numbers.contains(number) || numbers.contains(std::round(number * 100))))
      continue;
    lost << QStringLiteral("%1 shows \"%2\"").arg(edit.Name, shown.size() > 40 ? shown.left(40) + QStringLiteral("...") : shown);
  }
  return lost;
}

QStringList NumbersShownWrapped(TForm &form, const QMap<QString, TTableRows> &rows)
{
  // What 32 bits make of every whole number stored past them; a number that wraps onto a small one
  // is left out, as a small number shown may well be another.
  std::map<qint64, qint64> wrapped;
  constexpr qint64 past32Bits = Q_INT64_C(1) << 32;
  for (const TTableRows &table : rows)
    for (const QString &row : table.Rows)
      for (const QString &cell : row.split(QLatin1Char('|'))) {
        bool isNumber = false;
        const qint64 stored = cell.toLongLong(&isNumber);
        if (!isNumber || (stored > -past32Bits && stored < past32Bits))
          continue;
        if (const qint64 shown = qint32(quint32(quint64(stored))); std::abs(shown) >= 65536)
          wrapped.emplace(shown, stored);
      }
  QStringList found;
  const auto check = [&](const QString &control, QString shown) {
    shown.remove(QLatin1Char(','));
    bool isNumber = false;
    const qint64 number = shown.trimmed().toLongLong(&isNumber);
    if (const auto stored = wrapped.find(number); isNumber && stored != wrapped.end())
      found << QStringLiteral("%1 shows %2, %3 wrapped to 32 bits")
                   .arg(control)
                   .arg(number)
                   .arg(stored->second);
  };
  for (const QLineEdit *edit : form.findChildren<QLineEdit *>())
    check(edit->objectName().isEmpty() && edit->parentWidget() ? edit->parentWidget()->objectName()
                                                               : edit->objectName(),
          edit->text());
  for (TVirtualStringTree *tree : form.findChildren<TVirtualStringTree *>())
    for (PVirtualNode node = tree->GetFirst(); node; node = tree->GetNext(node))
      // A tree without columns tells its one column -1.
      for (int column = tree->Header().ColumnCount() > 0 ? 0 : -1; column < tree->Header().ColumnCount();
           ++column)
        check(QStringLiteral("%1 column %2").arg(tree->objectName()).arg(column),
              tree->GetText(node, column));
  return found;
}

QSet<QString> AuditColumns(const QMap<QString, TTableRows> &rows)
{
  static const QStringList times = {QStringLiteral("TIMESTAMP"), QStringLiteral("LAST_MODIFIED_DATE"),
                                    QStringLiteral("DATE_MODIFIED")};
  static const QStringList writers = {QStringLiteral("MODIFIED_BY"), QStringLiteral("MODIFY_BY"),
                                      QStringLiteral("OPERATOR_ID")};
  QSet<QString> columns;
  for (auto table = rows.begin(); table != rows.end(); ++table) {
    const QStringList &names = table->Columns;
    const bool keepsTime = std::any_of(times.begin(), times.end(), [&](const QString &c) { return names.contains(c); });
    const bool namesWriter =
        std::any_of(writers.begin(), writers.end(), [&](const QString &c) { return names.contains(c); });
    for (const QString &column : names)
      if (times.contains(column) || writers.contains(column) ||
          (column == QLatin1String("USER_ID") && keepsTime && !namesWriter))
        columns.insert(table.key() + QLatin1Char('.') + column);
  }
  return columns;
}

} // namespace testsupport
