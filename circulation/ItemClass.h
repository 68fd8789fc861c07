// Item classes as the other dialogs read them (code and name, per institution), and the fixed
// lists of class types and media types.
#pragma once

#include "foundation/StdContainers.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class IItemClass : public IInterface {
public:
  virtual int GetId() const = 0;
  virtual QString GetName() const = 0;
  virtual void SetId(int id) = 0;
  virtual void SetName(const QString &name) = 0;
};
using IItemClassPtr = std::shared_ptr<IItemClass>;

class TItemClassFactory {
public:
  static IItemClassPtr Create(int id, const QString &name);
};

// Reads the item classes afresh at every call; each list is new and belongs to the caller.
// Database errors pass to the caller.
class IItemClassManager : public IInterface {
public:
  // The institution's item classes in database order.
  virtual IListPtr GetItemClasses(int institutionId) = 0;
  // The members of the group, by name.
  virtual IListPtr GetGroupItemClasses(int groupId, int institutionId) = 0;
  // The institution's item classes that belong to no group, by name.
  virtual IListPtr GetUngroupedItemClasses(int institutionId) = 0;
};
using IItemClassManagerPtr = std::shared_ptr<IItemClassManager>;

class TItemClassManagerFactory {
public:
  static IItemClassManagerPtr CreateManager();
};

// A fixed list of codes with their names in the current language, in code order.
class TCodeNameList {
public:
  QStringList GetNames() const { return FNames; }
  // The name of the code; empty for an unknown code.
  void GetName(int code, QString &name) const;
  // The code of the first entry whose name equals the text exactly; 0 when none does.
  int GetCode(const QString &name) const;

protected:
  struct TEntry {
    const char *Component; // of the general data module
    const char *English;
  };
  // The entries for codes 0, 1, ...
  explicit TCodeNameList(const std::vector<TEntry> &entries);

private:
  QStringList FNames;
};

// Class types: 0 Regular, 1 Reserve, 2 Bookable.
class TItemClassList : public TCodeNameList {
public:
  TItemClassList();
};

// Media types 0 to 11.
class TItemClassMediaList : public TCodeNameList {
public:
  TItemClassMediaList();
};
