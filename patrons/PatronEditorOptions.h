// The options of the staff client's patron editor: password and PIN validation, required fields,
// the tab it opens on, the default communication preference, phone number formatting and the
// support of controlled values, kept as 24 global system parameters. Loaded whole, changed in
// memory, written back whole.
#pragma once

#include "core/SystemParameters.h"

#include <QString>

class TOracleQuery;
class TOracleSession;

class TPatronEditorOptions {
public:
  // Loads the 24 rows on the session; a missing row gives its default. Database errors reach the
  // caller.
  explicit TPatronEditorOptions(TOracleSession *session);
  TPatronEditorOptions(const TPatronEditorOptions &) = delete;
  TPatronEditorOptions &operator=(const TPatronEditorOptions &) = delete;

  // Writes 23 of them (never the editor interface) on the query's session as the user; nothing is
  // committed (the caller's save scope commits or undoes it all).
  void Save(TOracleQuery &query, int currentUser) const;
  // The parameter copy: all 24 from the source session to the target session, rows as stored.
  // Nothing is committed.
  static void CopyParameters(TOracleQuery &sourceQuery, TOracleQuery &targetQuery);

  // 1: the extended interface; -1 when there is no row.
  qint64 PatronEditorInterface() const { return FPatronEditorInterface; }

  bool ValidatePatronPassword = false;
  qint64 PasswordCharacters = 0; // 0 alphanumeric, 1 alphabetic only, 2 numeric only
  qint64 MinimumPasswordLength = 0;
  qint64 DefaultEditorTab = 0;
  qint64 MaximumPasswordLength = 0; // 0 or less: no maximum
  bool RequirePrimaryPhone = false;
  bool RequirePassword = false;
  bool RequireValidBirthDate = false;
  bool KeepUnencryptedPasswords = true; // its row holds the negation
  bool SupportControlledValues = false;
  bool EditRegisteringLibrary = false;
  bool ValidatePatronPin = false;
  bool KeepUnencryptedPins = true; // its row holds the negation
  qint64 MinimumPinLength = 0;
  qint64 MaximumPinLength = 0; // 0 or less: no maximum
  bool VerifyId = false;
  qint64 DefaultCommunicationPreference = 0; // 0 Paper, 1 E-mail, 2 Text, 3 Text and E-mail
  bool SyncPasswordsByFirstPrimaryBarcode = false;
  bool RequireZipCode = false;
  bool FormatPhoneNumbers = false;
  QString PhoneNumberFormat = QStringLiteral("999-999-9999"); // a "9" requires a digit there
  bool RequireState = true;
  bool SupportAlternateControlledValues = false;

private:
  void Bind();

  // The 23 written, in the order written.
  TParameterBindings FBindings;
  qint64 FPatronEditorInterface = -1;
};
