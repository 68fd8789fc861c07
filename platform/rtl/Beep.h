// The system beep. Every beep goes through one replaceable sink: the program's sink sounds the
// desktop's bell, tests install their own to count beeps.
#pragma once

#include <functional>

// Receives the sound type of each beep (0 for the default sound, as Beep gives).
using TBeepSink = std::function<void(unsigned type)>;

// Installs the sink (an empty one restores the desktop's bell) and returns the previous one.
TBeepSink SetBeepSink(TBeepSink sink);

// The default sound.
void Beep();
// The sound of the given type (0, MB_ICONERROR ...); always succeeds.
bool MessageBeep(unsigned type);

// Counts the beeps while it lives, instead of sounding them; restores the previous sink after.
class TBeepCounter {
public:
  TBeepCounter();
  ~TBeepCounter();
  TBeepCounter(const TBeepCounter &) = delete;
  TBeepCounter &operator=(const TBeepCounter &) = delete;

  int Count() const { return FCount; }
  unsigned LastType() const { return FLastType; }

private:
  int FCount = 0;
  unsigned FLastType = 0;
  TBeepSink FPrevious;
};
