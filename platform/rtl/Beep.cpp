/*
 * Passes every beep to one process-wide sink, or to the desktop's bell while that sink is empty.
 */
#include "platform/rtl/Beep.h"

#include <QApplication>

namespace {

TBeepSink &currentSink()
{
  static TBeepSink sink;
  return sink;
}

} // namespace

TBeepSink SetBeepSink(TBeepSink sink)
{
  TBeepSink previous = std::move(currentSink());
  currentSink() = std::move(sink);
  return previous;
}

bool MessageBeep(unsigned type)
{
  if (currentSink())
    currentSink()(type);
  else
    QApplication::beep();
  return true;
}

void Beep()
{
  MessageBeep(0);
}

TBeepCounter::TBeepCounter()
{
  // The sink holds this object's address, so nested counters must end in reverse order.
  FPrevious = SetBeepSink([this](unsigned type) {
    ++FCount;
    FLastType = type;
  });
}

TBeepCounter::~TBeepCounter()
{
  SetBeepSink(std::move(FPrevious));
}
