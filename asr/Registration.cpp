#include "asr/Registration.h"

#include "asr/ASRGlobal.h"
#include "asr/ASRJourneyLegConfig.h"
#include "asr/ASRLocationMatrixDlg.h"
#include "asr/ASRRouteConfig.h"
#include "asr/CancelReasons.h"
#include "asr/PrinterSetup.h"
#include "asr/ProcessPatternConfig.h"
#include "asr/ReadingRoomSeats.h"
#include "asr/RequestSlipCodes.h"
#include "core/DialogRegistry.h"
#include "core/LocationListServices.h"
#include "core/NodeKeys.h"

namespace {

class TRequestSlipCodes : public IRequestSlipCodes {
public:
  std::vector<TNamedId> RequestSlipCodes(TOracleSession *session) override
  {
    return TASRRequestSlipCodeList(session, 0).Codes();
  }
};

} // namespace

void RegisterAsrSubsystem()
{
  InstallService<IRequestSlipCodes>(std::make_shared<TRequestSlipCodes>());
  TDialogRegistry &registry = TDialogRegistry::Instance();
  registry.Register(NodeKey::ASRGlobalParameters, FormClassOf<TASRGlobalDlg>());
  registry.Register(NodeKey::ASRRequestSlipCodes, FormClassOf<TASRRequestSlipCodeForm>());
  registry.Register(NodeKey::AsrRouteReadingRoomRecord, FormClassOf<TASRRouteConfigForm>());
  registry.Register(NodeKey::ASRProcessingPatternConfiguration, FormClassOf<TASRProcessPatternConfigForm>());
  registry.Register(NodeKey::ASRPrinterConfiguration, FormClassOf<TPrinterSetupDlg>());
  registry.Register(NodeKey::ASRJourneyLegConfiguration, FormClassOf<TASRJourneyLegConfigForm>());
  registry.Register(NodeKey::AsrReadingRoomSeatsRecord, FormClassOf<TASRReadingRoomDlg>());
  registry.Register(NodeKey::ASRCancelReasons, FormClassOf<TASRCancelReasonsDlg>());
  registry.Register(NodeKey::AsrPatronTypeRecord, FormClassOf<TASRLocationPatronDlg>());
  registry.Register(NodeKey::AsrItemClassRecord, FormClassOf<TASRLocationPatronItemDlg>());
}
