// The LDAP directory against which staff users with LDAP authentication are checked, for the
// current institution: its server URL, the base DN under which users are searched and the
// attribute that holds the user name (SYSTEM_STRING rows 12, 13 and 14).
#pragma once

#include "core/QuarnellForm.h"
#include "core/SystemParameters.h"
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
  // Writes the three settings; one another workstation changed after they were loaded stops the
  // save before it writes, and the dialog shows the settings as stored.
  void SaveOptions();
  // Save is possible only with all three settings.
  void UpdateSaveButton();

private:
  // The three settings as loaded: the server URL, the base DN and the user attribute.
  TParameterSet FOptions;
};
