// "Add IP Hosts": one IP range entered either as a first and a last address or as a single
// address or pattern whose "*" octets stand for every value. It answers the range as two dotted
// texts and writes nothing; the caller converts and stores them.
#pragma once

#include "core/QuarnellForm.h"

#include <QString>
#include <QtGlobal>
#include <array>
#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class TButton;

class TAddIPHostsDlg : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TAddIPHostsDlg(QWidget *owner = nullptr);

  // The range's first and last address, set by Save (equal for a single address; in a pattern a
  // "*" octet is 0 in StartIP and 255 in EndIP).
  QString StartIP;
  QString EndIP;
  // Whether Save asks ConflictCheck about the range; True when the form is created. Callers
  // that check the range themselves clear it.
  bool CheckConflicts = true;
  // The check against the ranges of others: answers whether the range may be taken, after telling
  // the user why not. A refused range keeps the dialog open. It is CheckStaffUserRanges unless a
  // caller installs another.
  std::function<bool(quint32 startIP, quint32 endIP)> ConflictCheck;

  // Refuses a range that touches a range of any staff user (both ends included), with a warning
  // naming the first such user.
  bool CheckStaffUserRanges(quint32 startIP, quint32 endIP);
  // The check of the callers that store the range: a range whose first address comes after its
  // last matches no address and escapes the overlap checks, so it is refused with a warning.
  static bool RangeInOrder(quint32 startIP, quint32 endIP);

  QRadioButton *const GroupRadioButton;
  QGroupBox *const GroupGropBox;
  QLabel *const FirstLabel;
  QLabel *const LastLabel;
  std::array<QLineEdit *, 4> FirstOctets;
  std::array<QLineEdit *, 4> LastOctets;
  QRadioButton *const PatternRadioButton;
  QGroupBox *const PatternGroupBox;
  std::array<QLineEdit *, 4> PatternOctets;
  TButton *const SaveButton;
  TButton *const CancelButton;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void ModeChanged();
  void UpdateSaveButton();
  // A key typed in an octet edit: answers whether it is dropped.
  bool OctetKeyPress(QLineEdit *edit, const QString &text);
  // Whether the octet's value is in its range; else it is told and the focus returns to it.
  bool OctetValid(QLineEdit *edit);
  // Leaving an octet edit: a value out of range is refused and the focus returns.
  void OctetExit(QLineEdit *edit);
  void FocusNextOctet(QLineEdit *edit);
  void SaveButtonClick();

  bool IsPattern(const QLineEdit *edit) const;
  int FourthOctetOf(const QLineEdit *edit) const;
};
