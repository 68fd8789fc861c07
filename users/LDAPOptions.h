// The LDAP directory against which staff users with LDAP authentication are checked, for the
// current institution: its server URL, the base DN under which users are searched and the
// attribute that holds the user name (SYSTEM_STRING rows 12, 13 and 14).
#pragma once

#include "core/QuarnellForm.h"
#include "users/ParameterIds.h"

class QLineEdit;
class TButton;
class TStatusBar;

class TLDAPOptions : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TLDAPOptions(QWidget *owner = nullptr);
  ~TLDAPOptions() override;

  QLineEdit *HostUrlEdit;
  QLineEdit *BaseDnEdit;
  QLineEdit *UserAttributeEdit;
  TButton *SaveButton;
  TButton *CancelButton;
  TStatusBar *StatusBar;

  void SyncWithDb() override { LoadOptions(); }
  void LoadOptions();
  void SaveOptions();
  // Save is possible only with all three settings.
  void UpdateSaveButton();
};
