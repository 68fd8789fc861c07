// The heading switches: Authority Message (the global toggle 11), Heading Replacement Flag (20),
// MARC Heading Conflict Flag (19) and Additional Access Points (12 to 16), each toggle the position
// of its list's entry.
#pragma once

#include "cataloging/ToggleChoice.h"

class QGroupBox;

class TAuthorityMessageDlg : public TToggleChoiceDlg {
  Q_OBJECT

public:
  explicit TAuthorityMessageDlg(QWidget *owner = nullptr);
};

class THeadingReplacementFlagDlg : public TToggleChoiceDlg {
  Q_OBJECT

public:
  explicit THeadingReplacementFlagDlg(QWidget *owner = nullptr);
};

class TMARCHeadingConflictFlagDlg : public TToggleChoiceDlg {
  Q_OBJECT

public:
  explicit TMARCHeadingConflictFlagDlg(QWidget *owner = nullptr);
};

// Five toggles; without a row each indexes (1). The status bar tells when the first was set.
class TAdditionalAccessPointsDlg : public TSwitchDialog {
  Q_OBJECT

public:
  explicit TAdditionalAccessPointsDlg(QWidget *owner = nullptr);

  QComboBox *const Tag1xx240AAPComboBox;
  QComboBox *const UniformTitleAAPComboBox;
  QGroupBox *const AuthorTitleGroupBox;
  QComboBox *const Tag1xxComboBox;
  QComboBox *const Tag7xxComboBox;
  QComboBox *const Tag4xx8xxComboBox;
  TButton *const SaveBtn;
  TButton *const CancelBtn;
  TStatusBar *const StatusBar;
};
