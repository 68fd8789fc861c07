// The global switch that decides whether the features a new permission catalogue brings stay hidden
// until an administrator grants them, and the small dialog that edits it.
#pragma once

#include "core/QuarnellForm.h"
#include "core/SystemParameters.h"
#include "users/ParameterIds.h"

#include <memory>

class QCheckBox;
class TButton;
class TOracleQuery;
class TOracleSession;

// Holds the switch, read from the global toggle row when the manager is made (no row: off).
class TPermissionsDefaultManager {
public:
  explicit TPermissionsDefaultManager(TOracleSession *session);

  bool DisableNewFeatures = false;

  // Writes the switch to the global row (update, else insert) as the given user; the caller's
  // save scope commits. A row another workstation changed after the manager read it stops the save
  // before it writes (EChangedElsewhere).
  void Save(TOracleQuery &query, int currentUser);

private:
  // The global toggle as read.
  TParameterSet FParameters;
};

class TPermissionsDefaultForm : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TPermissionsDefaultForm(QWidget *owner = nullptr);
  ~TPermissionsDefaultForm() override;

  QCheckBox *PermissionsDefaultCheckBox;
  TButton *SaveButton;
  TButton *CancelButton;

  void SyncWithDb() override;

private:
  void SaveButtonClick();

  std::unique_ptr<TPermissionsDefaultManager> FManager;
};
