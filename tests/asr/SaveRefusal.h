// A list of names whose Save refuses what was added (blank, equal to another), as the seats and the
// request slip codes refuse it.
#pragma once

#include "platform/rtl/Beep.h"
#include "platform/ui/VirtualTree.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QLineEdit>
#include <QStringList>
#include <gtest/gtest.h>

namespace asrtest {

struct TRefusal {
  const char *name;
  QStringList added;
  QString told;
};

// Adds the case's texts through the edit, clicks Save and checks the refusal: one beep, the case's
// warning alone, the dialog still open and the list showing the added texts after its `before` rows.
template <class TDlg>
void ExpectSaveRefused(TDlg &dlg, QLineEdit *edit, TVirtualStringTree *list, const TRefusal &refusal,
                       int before)
{
  using testsupport::Scripted;
  for (const QString &text : refusal.added) {
    edit->setText(text);
    dlg.AddButton->click();
  }
  Scripted().AnswerMessage(mrOk);
  TBeepCounter beeps;
  dlg.SaveButton->click();
  EXPECT_EQ(Scripted().Messages(), QStringList({refusal.told}));
  EXPECT_EQ(Scripted().Requests(testsupport::Request::Message)[0].type, mtWarning);
  EXPECT_EQ(beeps.Count(), 1);
  EXPECT_TRUE(dlg.isVisible());
  EXPECT_EQ(testsupport::TListDriver(list).Column().mid(before), refusal.added);
  Scripted().ClearRequests();
}

} // namespace asrtest
