// A collection code: a short code that classifies items, with its description, the call-number
// prefix and type, the guard against deleting items of the collection, and its id in another
// numbering (-1: none). Texts are held as the database stores them.
#pragma once

#include "foundation/Interface.h"

#include <QString>

class ICollectionCode : public IInterface {
public:
  virtual int GetId() const = 0;
  virtual QString GetCode() const = 0;
  virtual QString GetDescription() const = 0;
  virtual QString GetPrefix() const = 0;
  // 0 none, 1 DDC, 2 LKC, 3 BCM, 4 LCM.
  virtual int GetCallNumberType() const = 0;
  virtual bool GetCannotDeleteItem() const = 0;
  virtual int GetOtherId() const = 0;
};

using ICollectionCodePtr = std::shared_ptr<ICollectionCode>;

class TCollectionCodeFactory {
public:
  static ICollectionCodePtr Create(int id, const QString &code, const QString &description,
                                   const QString &prefix, int callNumberType, bool cannotDeleteItem,
                                   int otherId);
};
