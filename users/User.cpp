#include "users/User.h"

std::shared_ptr<IUser> TUserFactory::Create()
{
  return std::make_shared<TUser>();
}
