#include "cataloging/CollectionCode.h"

namespace {

class TCollectionCode final : public ICollectionCode {
public:
  TCollectionCode(int id, const QString &code, const QString &description, const QString &prefix,
                  int callNumberType, bool cannotDeleteItem, int otherId)
      : FId(id), FCode(code), FDescription(description), FPrefix(prefix), FCallNumberType(callNumberType),
        FCannotDeleteItem(cannotDeleteItem), FOtherId(otherId)
  {}

  int GetId() const override { return FId; }
  QString GetCode() const override { return FCode; }
  QString GetDescription() const override { return FDescription; }
  QString GetPrefix() const override { return FPrefix; }
  int GetCallNumberType() const override { return FCallNumberType; }
  bool GetCannotDeleteItem() const override { return FCannotDeleteItem; }
  int GetOtherId() const override { return FOtherId; }

private:
  int FId;
  QString FCode;
  QString FDescription;
  QString FPrefix;
  int FCallNumberType;
  bool FCannotDeleteItem;
  int FOtherId;
};

} // namespace

ICollectionCodePtr TCollectionCodeFactory::Create(int id, const QString &code, const QString &description,
                                                  const QString &prefix, int callNumberType,
                                                  bool cannotDeleteItem, int otherId)
{
  return std::make_shared<TCollectionCode>(id, code, description, prefix, callNumberType, cannotDeleteItem,
                                           otherId);
}
