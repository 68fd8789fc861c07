// The dialogs of the subsystem opened from their tree nodes in the main window on a copy of the
// demo database, with the general data module whose messages they show.
#pragma once

#include "foundation/GeneralModule.h"
#include "tests/support/dialogs/DemoMainWindow.h"

#include <QStringList>
#include <functional>

class TGlobalDialogTest : public TDemoMainWindowTest {
protected:
  explicit TGlobalDialogTest(const QStringList &testSchemaFiles = {}) : TDemoMainWindowTest(testSchemaFiles)
  {}

  // Connects when not connected, opens the node's dialog and gives it to `drive` as T; closes it
  // when `drive` left it open.
  template <class T> void open(const QString &key, const std::function<void(T &)> &drive)
  {
    if (!MainDM->AppLoggedOn)
      connectAdmin();
    ASSERT_TRUE(openNode(key, {}, [&](TForm &form) {
      T *dialog = dynamic_cast<T *>(&form);
      ASSERT_NE(dialog, nullptr) << form.metaObject()->className();
      drive(*dialog);
      if (form.isVisible())
        form.Close();
    }));
  }

  // The committed rows of the query, each as its fields joined by ":".
  QStringList rows(const QString &sql) const;

  TGeneralDataModule General;
};
