// A main window on a copy of the demo database (schema and demo rows), for tests of what happens
// around and after the log-on.
#pragma once

#include "shell/MainForm.h"
#include "shell/core/MainDataModule.h"
#include "shell/core/TreeStrings.h"

#include <QPointer>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class TDemoMainWindowTest : public testing::Test {
public:
  static const QString DbPassword;
  static const QString StaffPassword;

protected:
  // The administrator "admin" gets StaffPassword and a valid account; the mapping file is in the
  // test's own folder, which is made current.
  TDemoMainWindowTest();
  ~TDemoMainWindowTest() override;

  // Runs a statement on a session of its own and commits it; :Password, when the text has it,
  // is bound to the given password.
  void exec(const QString &sql, const QString &password = QString());

  // File > Connect with the log-on form answered: OK with the entries, then Cancel when the form
  // is still open (a refused staff user). `messages` boxes are answered OK on the way, and
  // `messagesAfter` once the form has closed.
  void connect(const QString &staffUser, const QString &password, int messages = 0, int messagesAfter = 0);

  QTemporaryDir FDir;
  QString FPath;
  QString FSavedCurrent;
  TMainDM Module;
  TTreeStringsDataModule Strings;
  QPointer<TMainForm> Form;
};
