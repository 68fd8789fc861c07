#include "asr/Registration.h"

#include "asr/ASRGlobal.h"
#include "asr/RequestSlipCodes.h"
#include "core/DialogRegistry.h"
#include "core/LocationListServices.h"
#include "core/NodeKeys.h"

namespace {

class TRequestSlipCodes : public IRequestSlipCodes {
public:
  std::vector<TNamedId> RequestSlipCodes(TOracleSession *session) override
  {
    std::vector<TNamedId> codes;
    for (const TListRow &row : TASRRequestSlipCodeList(session, 0).Load())
      codes.push_back({row.Fields.value(QStringLiteral("CODE_ID")).toInt(),
                       row.Fields.value(QStringLiteral("CODE_TEXT")).toString()});
    return codes;
  }
};

} // namespace

void RegisterAsrSubsystem()
{
  InstallService<IRequestSlipCodes>(std::make_shared<TRequestSlipCodes>());
  TDialogRegistry &registry = TDialogRegistry::Instance();
  registry.Register(NodeKey::ASRGlobalParameters, FormClassOf<TASRGlobalDlg>());
  registry.Register(NodeKey::ASRRequestSlipCodes, FormClassOf<TASRRequestSlipCodeForm>());
}
