// A collection code group: a named set of collection codes. The members travel apart from it.
#pragma once

#include "foundation/Interface.h"

#include <QString>

class ICollectionCodeGroup : public IInterface {
public:
  virtual QString GetName() const = 0;
  virtual int GetId() const = 0;
  virtual void SetName(const QString &value) = 0;
  virtual void SetId(int value) = 0;
};

using ICollectionCodeGroupPtr = std::shared_ptr<ICollectionCodeGroup>;

class TCollectionCodeGroup : public ICollectionCodeGroup {
public:
  TCollectionCodeGroup(const QString &name, int id) : FName(name), FId(id) {}

  QString GetName() const override { return FName; }
  int GetId() const override { return FId; }
  void SetName(const QString &value) override { FName = value; }
  void SetId(int value) override { FId = value; }

private:
  QString FName;
  int FId;
};

class TCollectionCodeGroupFactory {
public:
  static ICollectionCodeGroupPtr Create(const QString &name, int id);
};
