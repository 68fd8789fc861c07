/*
 * Takes either a first and a last address or one address with "*" for whole octets, and turns the
 * entry into StartIP and EndIP. Typing and focus changes in the octet edits arrive through
 * eventFilter, which passes them to OctetKeyPress and OctetExit. SaveButtonClick checks the octets
 * of the chosen mode again, builds the two addresses and, if CheckConflicts is set, asks
 * ConflictCheck, which the constructor points at the database query of CheckStaffUserRanges. A
 * refusal sets the modal result to mrNone so that the dialog stays open.
 */
#include "global/AddIPHosts.h"

#include "core/QueryHelpers.h"
#include "global/InstitutionIPRange.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/TextLimit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <vector>

namespace {

const char *const octetNames[] = {"One", "Two", "Three", "Four"};

QLineEdit *newOctet(QWidget *parent, const char *prefix, int index, bool pattern)
{
  auto *edit = new QLineEdit(parent);
  // Prefix "First" and index 0 give "FirstIPOctetOneEdit".
  edit->setObjectName(QString::fromLatin1(prefix) + QStringLiteral("IPOctet") +
                      QString::fromLatin1(octetNames[index]) + QStringLiteral("Edit"));
  // What typing leaves in an octet, so that a paste holds no more: digits, or a pattern's "*" alone.
  edit->setValidator(new QRegularExpressionValidator(
      QRegularExpression(pattern ? QStringLiteral("[0-9]*|\\*") : QStringLiteral("[0-9]*")), edit));
  LimitText(edit, {3, TLengthUnit::Characters});
  edit->setMaximumWidth(48);
  return edit;
}

QString joined(const std::array<QLineEdit *, 4> &octets)
{
  QStringList parts;
  for (const QLineEdit *edit : octets)
    parts << edit->text();
  return parts.join(u'.');
}

// True when no octet is empty; whether the numbers are in range is left to OctetValid.
bool filled(const std::array<QLineEdit *, 4> &octets)
{
  for (const QLineEdit *edit : octets)
    if (edit->text().isEmpty())
      return false;
  return true;
}

} // namespace

// Members are initialised in the order the class declares them, not in the order written here, so
// GroupGropBox has to be declared before the two labels that take it as their parent.
TAddIPHostsDlg::TAddIPHostsDlg(QWidget *owner)
    : TQuarnellForm(owner), GroupRadioButton(new QRadioButton(QStringLiteral("Range"), this)),
      GroupGropBox(new QGroupBox(this)), FirstLabel(new QLabel(QStringLiteral("First"), GroupGropBox)),
      LastLabel(new QLabel(QStringLiteral("Last"), GroupGropBox)),
      PatternRadioButton(new QRadioButton(QStringLiteral("Single / Pattern"), this)),
      PatternGroupBox(new QGroupBox(this)),
      SaveButton(ui::Button(this, "SaveButton", QStringLiteral("Save"), ui::TButtonKind::Ok,
                            [this] { SaveButtonClick(); })),
      CancelButton(ui::Button(this, "CancelButton", QStringLiteral("Cancel"), ui::TButtonKind::Cancel))
{
  SetName(QStringLiteral("AddIPHostsDlg"));
  SetCaption(QStringLiteral("Add IP Hosts"));
  GroupRadioButton->setObjectName(QStringLiteral("GroupRadioButton"));
  GroupGropBox->setObjectName(QStringLiteral("GroupGropBox"));
  FirstLabel->setObjectName(QStringLiteral("FirstLabel"));
  LastLabel->setObjectName(QStringLiteral("LastLabel"));
  PatternRadioButton->setObjectName(QStringLiteral("PatternRadioButton"));
  PatternGroupBox->setObjectName(QStringLiteral("PatternGroupBox"));
  SaveButton->setToolTip(QStringLiteral("Updates Database"));

  auto *range = new QGridLayout(GroupGropBox);
  range->addWidget(FirstLabel, 0, 0);
  range->addWidget(LastLabel, 1, 0);
  auto *pattern = new QHBoxLayout(PatternGroupBox);
  for (int i = 0; i < 4; ++i) {
    FirstOctets[size_t(i)] = newOctet(GroupGropBox, "First", i, false);
    LastOctets[size_t(i)] = newOctet(GroupGropBox, "Last", i, false);
    PatternOctets[size_t(i)] = newOctet(PatternGroupBox, "Pattern", i, true);
    range->addWidget(FirstOctets[size_t(i)], 0, i + 1);
    range->addWidget(LastOctets[size_t(i)], 1, i + 1);
    pattern->addWidget(PatternOctets[size_t(i)]);
  }
  // Tab and "." go along an address, then to the next address: the octets were made column by column.
  QWidget *previous = GroupRadioButton;
  // Each setTabOrder call links just one pair, so previous carries the end of the chain along. The
  // pattern's radio button is slipped in between the last range octet and the first pattern octet.
  for (const auto *octets : {&FirstOctets, &LastOctets, &PatternOctets}) {
    if (octets == &PatternOctets) {
      QWidget::setTabOrder(previous, PatternRadioButton);
      previous = PatternRadioButton;
    }
    for (QLineEdit *edit : *octets) {
      QWidget::setTabOrder(previous, edit);
      previous = edit;
    }
  }
  QWidget::setTabOrder(previous, SaveButton);
  QWidget::setTabOrder(SaveButton, CancelButton);
  // textChanged also fires when code sets the text, so the Save button keeps up with the "*" that
  // OctetExit fills in.
  for (const auto *octets : {&FirstOctets, &LastOctets, &PatternOctets})
    for (QLineEdit *edit : *octets) {
      edit->installEventFilter(this);
      ui::OnEvent(edit, &QLineEdit::textChanged, this, [this] { UpdateSaveButton(); });
    }
  // Both radio buttons have the form as parent, which makes them exclusive in Qt. A switch toggles
  // both, so ModeChanged may run twice and must depend only on the current state.
  ui::OnEvent(GroupRadioButton, &QRadioButton::toggled, this, [this] { ModeChanged(); });
  ui::OnEvent(PatternRadioButton, &QRadioButton::toggled, this, [this] { ModeChanged(); });

  auto *buttons = ui::ButtonRow({SaveButton, CancelButton});
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(GroupRadioButton);
  layout->addWidget(GroupGropBox);
  layout->addWidget(PatternRadioButton);
  layout->addWidget(PatternGroupBox);
  layout->addLayout(buttons);

  GroupRadioButton->setChecked(true);
  ModeChanged();
  // The default check. It is kept as a callable, and SaveButtonClick skips it when it is empty.
  ConflictCheck = [this](quint32 startIP, quint32 endIP) { return CheckStaffUserRanges(startIP, endIP); };
}

// Disabling a group box disables the edits inside it, so only the chosen mode can be typed into;
// the other keeps its text.
void TAddIPHostsDlg::ModeChanged()
{
  GroupGropBox->setEnabled(GroupRadioButton->isChecked());
  PatternGroupBox->setEnabled(PatternRadioButton->isChecked());
  UpdateSaveButton();
}

// Looks at the octets of the chosen mode alone, so a half-filled entry in the other one does not
// hold back Save.
void TAddIPHostsDlg::UpdateSaveButton()
{
  SaveButton->setEnabled(GroupRadioButton->isChecked()
                             ? filled(FirstOctets) && filled(LastOctets)
                             : PatternRadioButton->isChecked() && filled(PatternOctets));
}

bool TAddIPHostsDlg::IsPattern(const QLineEdit *edit) const
{
  return std::find(PatternOctets.begin(), PatternOctets.end(), edit) != PatternOctets.end();
}

// Gives the position, 0 to 3, of any octet within its address, so 3 stands for the fourth; -1
// means the edit is none of this form's octets.
int TAddIPHostsDlg::FourthOctetOf(const QLineEdit *edit) const
{
  for (const auto *octets : {&FirstOctets, &LastOctets, &PatternOctets})
    for (int i = 0; i < 4; ++i)
      if ((*octets)[size_t(i)] == edit)
        return i;
  return -1;
}

bool TAddIPHostsDlg::eventFilter(QObject *watched, QEvent *event)
{
  auto *edit = qobject_cast<QLineEdit *>(watched);
  if (!edit || FourthOctetOf(edit) < 0)
    return TQuarnellForm::eventFilter(watched, event);
  if (event->type() == QEvent::KeyPress) {
    auto *key = static_cast<QKeyEvent *>(event);
    // Backspace gets a fixed text, so that it passes the test below and reaches OctetKeyPress,
    // where it may have to remove a "*".
    const QString text = key->key() == Qt::Key_Backspace ? QStringLiteral("\b") : key->text();
    // Only typed characters are filtered; moving, deleting and leaving keys work as usual.
    if (text.isEmpty() || (!text.at(0).isPrint() && text != QStringLiteral("\b")))
      return false;
    // Returning true keeps the key from the edit. It stays false unless OctetKeyPress asks for the
    // key to be dropped.
    bool dropped = false;
    ui::RunHandler([&] { dropped = OctetKeyPress(edit, text); });
    return dropped;
  }
  // Leaving the edit for another control of the form, not the window losing its activation (a
  // message box of its own among them).
  if (event->type() == QEvent::FocusOut) {
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
      ui::RunHandler([&] { OctetExit(edit); });
  }
  return false;
}

// Answers true when the key is to be dropped. On false the edit handles the key itself, after any
// change made to its text here.
bool TAddIPHostsDlg::OctetKeyPress(QLineEdit *edit, const QString &text)
{
  const QChar key = text.at(0);
  // The dot never enters an octet; it moves on instead, and the loss of focus then brings the
  // octet to OctetExit.
  if (key == u'.') {
    FocusNextOctet(edit);
    return true;
  }
  const bool digitOrBackspace = key.isDigit() || key == u'\b';
  if (!IsPattern(edit))
    return !digitOrBackspace;
  if (digitOrBackspace) {
    // The validator allows digits or "*" alone, so the "*" has to go before the digit arrives: "*"
    // followed by 5 leaves "5".
    if (edit->text().contains(u'*'))
      edit->setText(edit->text().remove(u'*'));
    return false;
  }
  if (key == u'*') {
    // Emptied first for the same reason: "12" followed by "*" becomes "*", where "12*" would be
    // refused.
    edit->clear();
    return false;
  }
  return true;
}

void TAddIPHostsDlg::FocusNextOctet(QLineEdit *edit)
{
  focusNextChild();
  // Offscreen or before the form is shown focusNextChild may do nothing; the next octet is meant.
  if (edit->hasFocus()) {
    // The inner loop stops before the fourth octet, which has no next one in its address; the
    // focus then stays where it is.
    for (const auto *octets : {&FirstOctets, &LastOctets, &PatternOctets})
      for (int i = 0; i < 3; ++i)
        if ((*octets)[size_t(i)] == edit)
          (*octets)[size_t(i) + 1]->setFocus();
  }
}

bool TAddIPHostsDlg::OctetValid(QLineEdit *edit)
{
  const QString value = edit->text();
  // An empty octet passes so that the user can leave it and come back; UpdateSaveButton keeps Save
  // disabled until it is filled. A "*" passes even as fourth octet, although it later stands for 0
  // and 255.
  if (value.isEmpty() || value == QStringLiteral("*"))
    return true;
  // At most three digits are left here, so the number lies between 0 and 999 and the first three
  // octets need only the upper bound.
  const int number = value.toInt();
  const bool fourth = FourthOctetOf(edit) == 3;
  if (fourth ? number >= 1 && number <= 254 : number <= 255)
    return true;
  MessageDlg(fourth ? QStringLiteral("IP octet is not valid. Valid values are 1 to 254.")
                    : QStringLiteral("IP octet is not valid. Valid values are 0 to 255."),
             mtError, mbOK, 0);
  edit->setFocus();
  return false;
}

void TAddIPHostsDlg::OctetExit(QLineEdit *edit)
{
  if (!OctetValid(edit))
    return;
  const QString value = edit->text();
  const int index = FourthOctetOf(edit);
  // Only the first three octets of a pattern have others to their right that depend on them.
  if (!IsPattern(edit) || index == 3)
    return;
  // A "*" covers the rest of the address: entered as second octet after 10 it gives "10.*.*.*" and
  // locks the third and fourth. Once a number replaces it they are enabled again but keep their
  // "*" until overtyped.
  const bool wildcard = value == QStringLiteral("*");
  for (int i = index + 1; i < 4; ++i) {
    if (wildcard)
      PatternOctets[size_t(i)]->setText(QStringLiteral("*"));
    PatternOctets[size_t(i)]->setEnabled(!wildcard);
  }
}

void TAddIPHostsDlg::SaveButtonClick()
{
  // Save (Enter among them) may come without the focus leaving the octet last typed: every octet of
  // the entry is checked again.
  using TOctets = std::array<QLineEdit *, 4>;
  // Pointers to the members, so that the check below works on the form's own arrays.
  const std::vector<TOctets *> checked = GroupRadioButton->isChecked()
                                             ? std::vector<TOctets *>{&FirstOctets, &LastOctets}
                                             : std::vector<TOctets *>{&PatternOctets};
  for (const TOctets *octets : checked)
    for (QLineEdit *edit : *octets)
      if (!OctetValid(edit)) {
        // Stops at the first bad octet, so there is one message, and OctetValid has already put
        // the focus there.
        SetModalResult(mrNone);
        return;
      }
  if (GroupRadioButton->isChecked()) {
    StartIP = joined(FirstOctets);
    EndIP = joined(LastOctets);
  } else {
    const QString pattern = joined(PatternOctets);
    StartIP = QString(pattern).replace(u'*', QStringLiteral("0"));
    EndIP = QString(pattern).replace(u'*', QStringLiteral("255"));
  }
  // StartIP and EndIP are already set at this point and keep the new values even when the check
  // refuses them, so the modal result decides whether they count.
  if (CheckConflicts && ConflictCheck && !ConflictCheck(IPAddressNumber(StartIP), IPAddressNumber(EndIP)))
    SetModalResult(mrNone);
}

// Equal ends pass, as a range of one address.
bool TAddIPHostsDlg::RangeInOrder(quint32 startIP, quint32 endIP)
{
  if (startIP <= endIP)
    return true;
  MessageDlg(QStringLiteral("The range was not added: its first address comes after its last address."),
             mtWarning, mbOK, 0);
  return false;
}

// Answers true when no stored range overlaps the new one. The query tests whether either new end
// lies in a stored range, or either stored end in the new range; the second pair is needed when
// the new range encloses a stored one, as 5 to 20 does 10 to 15. Ends are inclusive, so sharing a
// single address is a conflict.
bool TAddIPHostsDlg::CheckStaffUserRanges(quint32 startIP, quint32 endIP)
{
  ui::CursorScope cursor(crSQLWait);
  // As numbers of their own: addresses above 2^31 - 1 keep their unsigned value.
  SetStatement(
      *Query,
      QStringLiteral(
          "SELECT user_name, trim(prefix || ' ' || first_name || ' ' || last_name) as full_name FROM "
          "USERS, USER_IP WHERE USER_IP.user_id = USERS.user_id AND (((start_ip <= :StartIP and :StartIP "
          "<= end_ip) OR   (start_ip <= :EndIP and :EndIP <= end_ip)) OR  ((:StartIP <= start_ip and "
          "start_ip <= :EndIp) OR   (:StartIP <= end_ip and end_ip <= :EndIP)))"),
      {{"StartIP", double(startIP)}, {"EndIP", double(endIP)}});
  Query->Execute();
  if (Query->Eof())
    return true;
  // Names only the first row found; further conflicts show up on a later attempt.
  MessageDlg(QStringLiteral("The entered IP/Range conflicts with an IP for ") +
                 Query->FieldAsString(QStringLiteral("full_name")) + QStringLiteral(" (") +
                 Query->FieldAsString(QStringLiteral("user_name")) + QStringLiteral(")."),
             mtWarning, mbOK, 0);
  return false;
}
