// What an action of a dialog tells: its message box answered OK, the texts it showed.
#pragma once

#include "tests/support/ui/ScriptedInteraction.h"

#include <QStringList>
#include <functional>

inline QStringList Told(const std::function<void()> &action)
{
  testsupport::Scripted().ClearRequests();
  testsupport::Scripted().AnswerMessage(mrOk);
  action();
  const QStringList messages = testsupport::Scripted().Messages();
  testsupport::Scripted().ClearRequests();
  testsupport::Scripted().EndTest();
  return messages;
}
