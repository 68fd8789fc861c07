// Copy and paste of closed-date and library-hours categories in the Circulation tree: a copy
// command names the copied kind and reads its source's content when asked (so what is pasted is
// the source as it is at paste time); a paste command writes that content onto a target category
// of the same kind.
#pragma once

#include "foundation/StdContainers.h"

#include <QString>
#include <memory>

class ICopyCommand : public IInterface {
public:
  // The node key of the copied kind.
  virtual QString GetNodeKey() const = 0;
  // The copied items, read from the database now; null when the copied category no longer exists.
  // Database errors pass to the caller.
  virtual IListPtr GetData() = 0;
};
using ICopyCommandPtr = std::shared_ptr<ICopyCommand>;

class IPasteCommand : public IInterface {
public:
  // Reads the target, writes the copied items onto it and commits; a failure of either is undone
  // and reported here.
  virtual void Execute() = 0;
};
using IPasteCommandPtr = std::shared_ptr<IPasteCommand>;

class TCopyCommandFactory {
public:
  // The copy command of a closed-date or library-hours category node; null for any other key.
  static ICopyCommandPtr CreateCopyCommand(const QString &nodeKey, int categoryId);
};

class TPasteCommandFactory {
public:
  // The paste command of a closed-date or library-hours category node, writing as the user
  // `userId`; null for any other key.
  static IPasteCommandPtr CreatePasteCommand(const QString &nodeKey, int targetCategoryId,
                                             const IListPtr &data, int userId);
};
