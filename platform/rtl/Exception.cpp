#include "platform/rtl/Exception.h"

#include <cxxabi.h>
#include <cstdlib>
#include <typeinfo>

Exception::Exception(const QString &message) : FMessage(message), FUtf8(message.toUtf8()) {}

QString Exception::ClassName() const
{
  const char *mangled = typeid(*this).name();
  int status = 0;
  char *demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  QString name = QString::fromLatin1(status == 0 && demangled ? demangled : mangled);
  std::free(demangled);
  // Only the class itself, as the original names it: no namespace.
  return name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
}
