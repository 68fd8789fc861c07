// The instructions this process executes in user space, counted by the processor through the
// kernel's perf_event_open, for the benches to print beside their times: unlike a time, the count
// of the same work stays the same on a loaded machine. A machine whose processor counters the
// kernel does not offer (a virtual machine often, or perf_event_paranoid above 2) counts nothing:
// Available() is false, Read() gives -1 and the benches print why in place of the counts.
#pragma once

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <linux/perf_event.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

class TInstructionCounter {
public:
  // Counts the instructions of the calling thread, and of the threads it starts from now on.
  TInstructionCounter()
  {
    perf_event_attr attributes{};
    attributes.type = PERF_TYPE_HARDWARE;
    attributes.size = sizeof attributes;
    attributes.config = PERF_COUNT_HW_INSTRUCTIONS;
    attributes.exclude_kernel = 1;
    attributes.exclude_hv = 1;
    attributes.inherit = 1;
    FDescriptor = int(syscall(SYS_perf_event_open, &attributes, 0, -1, -1, 0));
    if (FDescriptor < 0) {
      FUnavailable = std::string("the kernel offers no instruction counter here, perf_event_open: ") +
                     std::strerror(errno);
      return;
    }
    // A counter the kernel opened but the processor does not count reads 0 however long it ran.
    volatile unsigned sink = 0;
    for (unsigned i = 0; i < 1000; ++i)
      sink = sink + i;
    if (Read() <= 0) {
      FUnavailable = "the processor's instruction counter reads nothing here";
      close(FDescriptor);
      FDescriptor = -1;
    }
  }
  ~TInstructionCounter()
  {
    if (FDescriptor >= 0)
      close(FDescriptor);
  }
  TInstructionCounter(const TInstructionCounter &) = delete;
  TInstructionCounter &operator=(const TInstructionCounter &) = delete;

  bool Available() const { return FDescriptor >= 0; }
  // Why there are no counts, when there are none.
  const std::string &Unavailable() const { return FUnavailable; }

  // The instructions counted since the counter was made, or -1.
  std::int64_t Read() const
  {
    std::uint64_t count = 0;
    if (FDescriptor < 0 || read(FDescriptor, &count, sizeof count) != ssize_t(sizeof count))
      return -1;
    return std::int64_t(count);
  }

private:
  int FDescriptor = -1;
  std::string FUnavailable;
};

// The process's counter, made on first use.
inline const TInstructionCounter &Instructions()
{
  static const TInstructionCounter counter;
  return counter;
}
