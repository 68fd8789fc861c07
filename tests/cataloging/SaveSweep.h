// The fault sweep of a dialog's save as the folder's dialogs tell a failure: the message, a beep
// or none, and the dialog left open with what the user entered.
#pragma once

#include "tests/support/dialogs/ListDriver.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

template <class T> struct TDialogSaveSweep {
  // Makes a fresh database, opens the dialog and hands it to the drive.
  std::function<void(const std::function<void(T &)> &drive)> OpenFresh;
  std::function<void(T &)> Edit;
  std::function<void(T &)> Save;
  // What every failure but a lost connection tells; empty: the error's own message.
  QString Told = {};
  bool Beeps = true;
  // Whether a stored save closes the dialog.
  bool Closes = true;
  // Checks that a failed save left the user's entries shown.
  std::function<void(T &)> Kept = {};
};

template <class T> void SweepDialogSave(const QString &path, const TDialogSaveSweep<T> &sweep)
{
  int beeps = 0;
  testsupport::SweepListSave<T>(
      path, {.OpenFresh = sweep.OpenFresh,
             .Edit =
                 [&](T &dialog) {
                   sweep.Edit(dialog);
                   beeps = testsupport::Scripted().Beeps();
                 },
             .Save = sweep.Save,
             .After =
                 [&](T &dialog, const testsupport::TFaultPoint &point) {
                   EXPECT_EQ(dialog.isVisible(), point.Number != 0 || !sweep.Closes);
                   if (!point.Number || point.ErrorCode == 3113)
                     return;
                   if (!sweep.Told.isEmpty()) {
                     EXPECT_EQ(testsupport::Scripted().Messages(), QStringList({sweep.Told}));
                   }
                   EXPECT_EQ(testsupport::Scripted().Beeps(), beeps + (sweep.Beeps ? 1 : 0));
                   if (sweep.Kept)
                     sweep.Kept(dialog);
                 }});
}
