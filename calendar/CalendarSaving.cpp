#include "calendar/CalendarSaving.h"

#include "platform/rtl/Beep.h"
#include "platform/ui/Interaction.h"
#include "core/MainDataModule.h"
#include "core/SaveScope.h"

namespace calendarsaving {

void UseMainSession(TSafeOracleQuery &query)
{
  query.SetSession(MainDM->MainSession);
  query.SetConnectOnExecute(true);
}

void RunAndCommit(const std::function<void()> &write)
{
  TSafeOracleQuery check;
  UseMainSession(check);
  if (!check.EnsureSession())
    throw ESessionNotConnected();
  TSaveScope scope(MainDM->MainSession);
  write();
  scope.Commit();
}

bool SaveAndCommit(const std::function<void()> &write)
{
  try {
    RunAndCommit(write);
    return true;
  } catch (const std::exception &) {
    // The scope has undone the work; nothing of it stays pending on the main session.
  }
  Beep();
  MessageDlg(SaveFailedText, mtError, mbOK, 0);
  return false;
}

} // namespace calendarsaving
