// Email Configuration: whether the server sends the e-mails of the staff clients (the global
// toggle 156).
#pragma once

#include "core/QuarnellForm.h"

class QCheckBox;
class TButton;
class TOracleSession;

class TEmailConfigurationManager {
public:
  // Reads the toggle on the session: on for any value but 0, off without a row.
  explicit TEmailConfigurationManager(TOracleSession *session);

  // Writes the toggle (1 or 0) as the current user; the caller commits.
  void Save();

  bool UseServerForClientEmail = false;

private:
  TOracleSession *FSession;
};

class TEmailConfigurationForm : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TEmailConfigurationForm(QWidget *owner = nullptr);
  ~TEmailConfigurationForm() override;

  void SyncWithDb() override;

  QCheckBox *const UseServerCheckBox;
  TButton *const SaveButton;
  TButton *const CancelButton;

private:
  // Saves and commits; a failure is undone and shown, and the dialog stays open.
  void SaveButtonClick();

  std::unique_ptr<TEmailConfigurationManager> Manager;
};
