#include "circulation/Registration.h"

#include "circulation/CircBasicOptionsDlg.h"
#include "circulation/CircBlockAlertMtx.h"
#include "circulation/CircBlockCodesDlg.h"
#include "circulation/CircCalendarApplySettings.h"
#include "circulation/CircCheckOutLimits.h"
#include "circulation/CircFineCodes.h"
#include "circulation/CircItemClassDefDlg.h"
#include "circulation/CircItemClassGroupsDlg.h"
#include "circulation/CircItemLocMtrxDlg.h"
#include "circulation/CircLocItmUsrMtx.h"
#include "circulation/CircLocUserMatrixDlg.h"
#include "circulation/CircRequestGroupsDlg.h"
#include "circulation/ItemClass.h"
#include "circulation/ItemDataConfiguration.h"
#include "circulation/RequestGroup.h"
#include "circulation/RequestLocationRouting.h"
#include "core/DialogRegistry.h"
#include "core/ItemClassServices.h"
#include "core/LocationListServices.h"
#include "core/NodeKeys.h"
#include "foundation/StdTypedList.h"

namespace {

// The item classes for the subsystems below this one, read through the item class manager.
class TItemClassNames : public IItemClassNames {
public:
  std::vector<TItemClassEntry> GetItemClasses(int institutionId) override
  {
    const IListPtr list = TItemClassManagerFactory::CreateManager()->GetItemClasses(institutionId);
    std::vector<TItemClassEntry> result;
    for (int i = 0; i < list->Count(); ++i) {
      const IItemClassPtr itemClass = ItemAs<IItemClass>(list->IteratorAt(i));
      result.push_back({itemClass->GetId(), itemClass->GetName()});
    }
    return result;
  }
};

class TRequestGroupNames : public IRequestGroupNames {
public:
  std::vector<TNamedId> RequestGroupNames(int institutionId) override
  {
    std::vector<TNamedId> names;
    for (const IRequestGroup &group : TypedItems<IRequestGroup>(
             TRequestGroupManagerFactory::CreateManager()->GetRequestGroups(institutionId)))
      names.push_back({group.GetId(), group.GetName()});
    return names;
  }
};

} // namespace

void RegisterCirculationSubsystem()
{
  InstallService<IItemClassNames>(std::make_shared<TItemClassNames>());
  InstallService<IRequestGroupNames>(std::make_shared<TRequestGroupNames>());
  TDialogRegistry &registry = TDialogRegistry::Instance();
  registry.Register(NodeKey::CircItemClassInstitution, FormClassOf<TCircItemClassDefDlg>());
  const TFormClass groups = FormClassOf<TCircItemClassGroupsDlg>();
  registry.Register(NodeKey::CircItemClassGroupInstitution, groups);
  registry.Register(NodeKey::CircItemClassGroupRecord, groups);
  const TFormClass requestGroups = FormClassOf<TCircRequestGroupsDlg>();
  registry.Register(NodeKey::CircRequestGroupInstitution, requestGroups);
  registry.Register(NodeKey::CircRequestGroupRecord, requestGroups);
  registry.Register(NodeKey::CircRequestLocationRouting, FormClassOf<TRequestLocationRoutingForm>());
  registry.RegisterClass(FormClassOf<TCircCalendarApplySettingsDlg>(
      {{"CalendarId", &TCircCalendarApplySettingsDlg::CalendarId}}));
  // The Edit Location dialog opens the item data of its location by class name.
  registry.RegisterClass(FormClassOf<TItemDataConfigurationForm>());
  registry.Register(NodeKey::CircFineCodeDefinitions, FormClassOf<TCircFineCodesDlg>());
  // Block and alert thresholds, check-out limits.
  registry.Register(NodeKey::CircAlertsBlocksRecord, FormClassOf<TBlockAlertMatrixDlg>());
  registry.Register(NodeKey::CircCheckoutLimits, FormClassOf<TCheckOutLimits>());
  registry.Register(NodeKey::CircLocationPatronItemRecord, FormClassOf<TCircLocItemUsrMatrixDlg>());
  registry.Register(NodeKey::CircBlockCodeDefinitions, FormClassOf<TCircBlockCodesDlg>());
  registry.Register(NodeKey::CircCirculationBasicOptions, FormClassOf<TCircBasicOptionsDlg>());
  // The Location + Item and Location + Patron rules.
  registry.Register(NodeKey::CircLocationItemRecord, FormClassOf<TCircItemLocMtrxDlg>());
  registry.Register(NodeKey::CircLocationPatronRecord, FormClassOf<TCircLocUserMatrixDlg>());
}
