#include "acquisitions/POTypes.h"

#include "foundation/Translator.h"
#include "platform/ui/Components.h"

#include <QCoreApplication>

TPOTypesModule *POTypesModule = nullptr;

namespace {

constexpr int typeCount = 6;

} // namespace

TPOTypesModule::TPOTypesModule(QObject *owner)
    : TDataModule(owner), POTypeMonograph(new TMessageString(QStringLiteral("POTypeMonograph"),
                                                             QStringLiteral("Monograph"), this)),
      POTypeSerial(new TMessageString(QStringLiteral("POTypeSerial"), QStringLiteral("Serial"), this)),
      POTypeStandingOrder(
          new TMessageString(QStringLiteral("POTypeStandingOrder"), QStringLiteral("Standing Order"), this)),
      POTypeMonographSet(
          new TMessageString(QStringLiteral("POTypeMonographSet"), QStringLiteral("Monographic Set"), this)),
      POTypePlannedOrder(
          new TMessageString(QStringLiteral("POTypePlannedOrder"), QStringLiteral("Planned Order"), this)),
      POTypeMultiVolume(
          new TMessageString(QStringLiteral("POTypeMultiVolume"), QStringLiteral("Multi-volume Set"), this))
{
  SetName(QStringLiteral("POTypesModule"));
  POTypesModule = this;
}

TPOTypesModule::~TPOTypesModule()
{
  if (POTypesModule == this)
    POTypesModule = nullptr;
}

void TPOTypesModule::Create()
{
  if (!POTypesModule)
    new TPOTypesModule(QCoreApplication::instance());
}

const TMessageString *TPOTypesModule::message(int orderType) const
{
  const TMessageString *const messages[typeCount] = {POTypeMonograph,     POTypeSerial,
                                                     POTypeStandingOrder, POTypeMonographSet,
                                                     POTypePlannedOrder,  POTypeMultiVolume};
  return orderType >= 0 && orderType < typeCount ? messages[orderType] : nullptr;
}

bool TPOTypesModule::GetPOTypeName(int orderType, QString &name) const
{
  const TMessageString *caption = message(orderType);
  if (caption)
    name = TStringTranslator::TranslateModuleMessage(this, caption);
  return caption;
}

void TPOTypesModule::FillPOTypes(std::vector<std::pair<int, QString>> &list) const
{
  for (int type = 0; type < typeCount; ++type)
    list.emplace_back(type, TStringTranslator::TranslateModuleMessage(this, message(type)));
}
