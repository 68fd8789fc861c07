// Copy and paste of a category's content in the Circulation tree: the days of a closed-date
// category, or the first-week open periods of a library-hours category. A copy command holds no
// data: it reads its source when asked, so a paste takes the source's content at that moment.
#pragma once

#include "foundation/StdContainers.h"

#include <QString>
#include <memory>

class ICopyCommand : public IInterface {
public:
  // The node key of the copied kind.
  virtual QString GetNodeKey() const = 0;
  // The copied items, read now. Read errors pass to the caller.
  virtual IListPtr GetData() = 0;
};
using ICopyCommandPtr = std::shared_ptr<ICopyCommand>;

class IPasteCommand : public IInterface {
public:
  // Replaces the target's content by the data and saves it; a failed save is undone and reported
  // by the category managers.
  virtual void Execute() = 0;
};
using IPasteCommandPtr = std::shared_ptr<IPasteCommand>;

class TCopyCommandFactory {
public:
  // A command for a closed-date or library-hours category key; null for any other key.
  static ICopyCommandPtr CreateCopyCommand(const QString &nodeKey, int categoryId);
};

class TPasteCommandFactory {
public:
  // A command for a closed-date or library-hours category key; null for any other key.
  static IPasteCommandPtr CreatePasteCommand(const QString &nodeKey, int targetCategoryId,
                                             const IListPtr &data);
};
