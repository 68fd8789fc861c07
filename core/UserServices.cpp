/*
 * Keeps one creator of user managers for the whole program: a later registration replaces the
 * earlier one, and asking for a manager while none is installed throws.
 */
#include "core/UserServices.h"

#include "platform/rtl/Exception.h"

namespace {

TUserManagerCreator &creator()
{
  // Built on first use, so a registration made while another source file's globals are being
  // initialised still finds it constructed.
  static TUserManagerCreator installed;
  return installed;
}

} // namespace

void RegisterUserManagerCreator(TUserManagerCreator value)
{
  creator() = std::move(value);
}

std::shared_ptr<IUserManager> CreateUserManager(TOracleSession *session)
{
  if (!creator())
    throw Exception(QStringLiteral("No user manager is installed."));
  return creator()(session);
}
