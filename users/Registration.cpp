#include "users/Registration.h"

#include "core/DialogRegistry.h"
#include "core/NodeKeys.h"
#include "users/LDAPOptions.h"
#include "users/PasswordManagement.h"
#include "users/PermissionImport.h"
#include "users/PermissionsDefault.h"
#include "users/SysGroupsDlg.h"
#include "users/SysUserGeneral.h"
#include "users/UserList.h"
#include "users/UserManager.h"

namespace {

class TPermissionImportMaker : public IPermissionImportMaker {
public:
  std::unique_ptr<IPermissionImport> Create() override { return std::make_unique<TPermissionImport>(); }
};

} // namespace

void RegisterUsersSubsystem()
{
  TUserManagerFactory::Register();
  InstallService<IPermissionImportMaker>(std::make_shared<TPermissionImportMaker>());
  TDialogRegistry::Instance().Register(NodeKey::GlobalPermissionsDefault,
                                       FormClassOf<TPermissionsDefaultForm>());
  TDialogRegistry::Instance().Register(NodeKey::GlobalPasswordManagement,
                                       FormClassOf<TPasswordManagementForm>());
  TDialogRegistry::Instance().Register(NodeKey::GroupRecord, FormClassOf<TSysGroupsDlg>());
  TDialogRegistry::Instance().Register(
      NodeKey::UserRecord, FormClassOf<TSysUserGeneralDlg>({{"UserId", &TSysUserGeneralDlg::SetUserId}}));
  TDialogRegistry::Instance().Register(NodeKey::GlobalLDAPOptions, FormClassOf<TLDAPOptions>());
  TDialogRegistry::Instance().Register(NodeKey::GlobalUserList, FormClassOf<TUserList>());
}
