#include "platform/nls/CodePage.h"

#include <atomic>

namespace {

std::atomic<unsigned> ansiCodePage{1252};

} // namespace

unsigned GetACP()
{
  return ansiCodePage;
}

void SetAnsiCodePage(unsigned codePage)
{
  ansiCodePage = codePage;
}
