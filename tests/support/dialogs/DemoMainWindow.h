// A main window on a copy of the demo database (schema and demo rows), for tests of what happens
// around and after the log-on, and for opening dialogs from their tree nodes as a person does.
#pragma once

#include "core/MainDataModule.h"
#include "core/TreeStrings.h"
#include "shell/MainForm.h"
#include "tests/support/db/TestDatabase.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace testsupport {
struct Request;
// How a person who leaves a dialog storing nothing answers its question: Yes to exit without saving
// his changes, No where No is offered (do not save, do not go on), else OK. For the checks that close
// every dialog they opened.
TModalResult LeaveUnsaved(const Request &request);
} // namespace testsupport

class TDemoMainWindowTest : public testing::Test {
public:
  static const QString DbPassword;
  static const QString StaffPassword;

protected:
  // The administrator "admin" gets StaffPassword and a valid account; the mapping file is in the
  // test's own folder, which is made current.
  // `testSchemaFiles` add tables that only tests use (paths below the source folder).
  explicit TDemoMainWindowTest(const QStringList &testSchemaFiles = {});
  // The same on a database of another kind made from the demo (the edge database).
  explicit TDemoMainWindowTest(testsupport::TTestDatabase::TKind kind, const QStringList &testSchemaFiles = {});
  ~TDemoMainWindowTest() override;

  // Runs a statement on a session of its own and commits it; :Password, when the text has it,
  // is bound to the given password.
  void exec(const QString &sql, const QString &password = QString());
  // The rows of a query as the test database's Rows gives them (committed work only).
  QStringList Rows(const QString &sql) const { return Database.Rows(sql); }

  // File > Connect with the log-on form answered: OK with the entries, then Cancel when the form
  // is still open (a refused staff user). `messages` boxes are answered OK on the way, and
  // `messagesAfter` once the form has closed.
  void connect(const QString &staffUser, const QString &password, int messages = 0, int messagesAfter = 0);
  // Connects as the administrator "admin".
  void connectAdmin() { connect(QStringLiteral("admin"), StaffPassword); }
  // File > Connect as "admin" to another database, by its path: a copy of Database.Template(),
  // where he has the same password.
  void connectAdminTo(const QString &database);
  // Adds "wide", a staff user with id 0 in the demo group who logs on where the administrator
  // does, with StaffPassword: he works for every institution. His row is the same in every run (a
  // fault sweep compares the rows).
  void addInstitutionWideUser();
  // Logs the main session off, makes the database a fresh copy and connects as "admin" again:
  // every run of a fault sweep starts from the same rows and sequences.
  void reconnectToFreshDatabase();
  // The same without connecting again.
  void freshDatabase();

  // The node of the six trees whose kind is `key` and whose record id is `id` (for a static node
  // the key itself); null when no tree shows it.
  TTreeNode *findNode(const QString &key, const QString &id = QString()) const;
  // Selects that node and runs its tree's dispatcher; `drive` gets the dialog it shows modally
  // and must close it. Answers whether a dialog was shown. A node no tree shows fails the test.
  bool openNode(const QString &key, const QString &id, std::function<void(TForm &)> drive);
  // The same with the tree's Add command (the Add entry of its popup) instead of its dispatcher.
  bool addOnNode(const QString &key, const QString &id, std::function<void(TForm &)> drive);

  // Connects as "admin" when not connected, opens the dialog of the node (`key`, record `id`) as
  // openNode does and gives it to `drive` as T; closes it when `drive` left it open, as the person
  // who means to drop what he changed: Yes to "exit without saving", the one question that close may
  // ask. No dialog, or one of another class, fails the test.
  template <class T> void Open(const QString &key, const std::function<void(T &)> &drive)
  {
    Open<T>(key, QString(), drive);
  }
  template <class T> void Open(const QString &key, const QString &id, const std::function<void(T &)> &drive)
  {
    runDialog<T>(key, id, false, drive);
  }
  // The same with the tree's Add command.
  template <class T> void Add(const QString &key, const QString &id, const std::function<void(T &)> &drive)
  {
    runDialog<T>(key, id, true, drive);
  }

  testsupport::TTestDatabase Database;
  const QString &FPath = Database.Path();
  QTemporaryDir FDir;
  QString FSavedCurrent;
  TMainDM Module;
  TTreeStringsDataModule Strings;
  QPointer<TMainForm> Form;

private:
  void connectTo(const QString &database, const QString &staffUser, const QString &password, int messages,
                 int messagesAfter);
  bool runOnNode(const QString &key, const QString &id, bool add, std::function<void(TForm &)> drive);
  template <class T>
  void runDialog(const QString &key, const QString &id, bool add, const std::function<void(T &)> &drive)
  {
    if (!MainDM->AppLoggedOn)
      connectAdmin();
    ASSERT_TRUE(runOnNode(key, id, add, [&](TForm &form) {
      if (T *dialog = dynamic_cast<T *>(&form))
        drive(*dialog);
      else
        ADD_FAILURE() << "the node opened a " << form.metaObject()->className();
      if (form.isVisible())
        closeLeftOpen(form);
    }));
  }
  static void closeLeftOpen(TForm &form);
};
