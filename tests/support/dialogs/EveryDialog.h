// Opening every built dialog from its node: the keys the main window's dispatchers open a built
// dialog on, and a fixture that finds each key's node on the demo database or on a variant of it
// that shows the node (another edition, the extended patron editor, the institution-wide user).
// The checks that run over every dialog stand on it.
#pragma once

#include "tests/support/dialogs/DemoMainWindow.h"

#include <QStringList>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// The keys the six dispatch tables open a built dialog on (the Add variants open the same classes);
// with `staffDialogs` the keys of the staff user and group dialogs too.
std::vector<std::string> BuiltDialogKeys(bool staffDialogs = false);
// The same keys by the tree whose dispatch table opens them ("Global", "Opac", "Cataloging",
// "Circulation", "Acquisitions", "Asr"); a key of several tables belongs to the first. With
// `staffDialogs` the keys of the staff user and group dialogs too, which the main window opens
// after checking the user's rights to them.
std::vector<std::pair<std::string, std::vector<std::string>>>
BuiltDialogKeysByTree(bool staffDialogs = false);
// The messages the scripted user was told since the test's last start, questions left out.
QStringList ToldMessages();

} // namespace testsupport

class TEveryDialogTest : public TDemoMainWindowTest {
protected:
  using TDemoMainWindowTest::TDemoMainWindowTest;

  // Connects as the administrator and answers the id of a node of kind `key` on the demo (see
  // nodeIdOf), else on a fresh copy under the first variant that shows it, which is left
  // connected; "" when none does.
  QString nodeIdOnSomeVariant(const QString &key);
  // The same on a fresh copy of the database: for a check of several dialogs in one test, each on
  // the rows it would meet alone.
  QString freshNodeIdOnSomeVariant(const QString &key);
  // The variant the last of these found its node on: -1 for the demo itself.
  int nodeVariant() const { return FVariant; }
  // A fresh copy under that variant, connected as nodeIdOnSomeVariant leaves it, and the id of the
  // key's node there (the trees clicked as nodeIdOf does): each run of a fault sweep on the node
  // starts from the same rows without looking for the variant again.
  QString freshNodeIdOnVariant(const QString &key, int variant);
  // Runs `check` on the node of each key on a fresh copy (freshNodeIdOnSomeVariant), under a trace
  // of the key; a key no variant shows fails.
  void forEachFreshNode(const std::vector<std::string> &keys,
                        const std::function<void(const QString &key, const QString &id)> &check);
  // A node of the trees whose kind is the key, a record before the static node (the rows of a
  // record open the dialog with the record): its id. The trees' nodes are clicked, as a person
  // unfolds them, until one shows; "" when none does.
  QString nodeIdOf(const QString &key);

private:
  // Makes the database a fresh copy under the variant and connects.
  void freshVariant(int variant);

  int FVariant = -1;
};
