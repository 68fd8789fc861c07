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

void RegisterUsersSubsystem()
{
  TUserManagerFactory::Register();
  RegisterPermissionImportCreator([] { return std::make_unique<TPermissionImport>(); });
  TDialogRegistry::Instance().Register(NodeKey::GlobalPermissionsDefault,
                                       FormClassOf<TPermissionsDefaultForm>("TPermissionsDefaultForm"));
  TDialogRegistry::Instance().Register(NodeKey::GlobalPasswordManagement,
                                       FormClassOf<TPasswordManagementForm>("TPasswordManagementForm"));
  TDialogRegistry::Instance().Register(NodeKey::GroupRecord, FormClassOf<TSysGroupsDlg>("TSysGroupsDlg"));
  TDialogRegistry::Instance().Register(
      NodeKey::UserRecord,
      FormClassOf<TSysUserGeneralDlg>("TSysUserGeneralDlg", {{"UserId", &TSysUserGeneralDlg::SetUserId}}));
  TDialogRegistry::Instance().Register(NodeKey::GlobalLDAPOptions, FormClassOf<TLDAPOptions>("TLDAPOptions"));
  TDialogRegistry::Instance().Register(NodeKey::GlobalUserList, FormClassOf<TUserList>("TUserList"));
}
