// Shared helpers of the test programs.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace testsupport {

// The configuration folder of this test program (a fresh temporary folder, also in
// QUARNELL_CONFIG_DIR).
QString configFolder();

// Makes `folder` the documents folder the system names (through the desktop's user folders in the
// test program's private XDG_CONFIG_HOME).
void setDocumentsFolder(const QString &folder);

// The repository's source folder (for schema files and fixtures).
QString sourceFolder();

// Deletes the objects whose deleteLater() ran (released forms).
void processDeferredDeletes();

// Shows the widget as the active window, for tests of focus behaviour. False when the window
// manager did not activate it.
bool showActive(QWidget *widget);

// Called after each test with the top-level modal widgets that were still open, or that were
// opened outside the scripted interaction. The GUI stand-in installs the check that fails the
// test and closes them; until then nothing is checked.
using ModalGuard = std::function<void()>;
void setModalGuard(ModalGuard guard);
void runModalGuard();

}  // namespace testsupport
