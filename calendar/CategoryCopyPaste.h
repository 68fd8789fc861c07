// Copy and paste of closed-date and library-hours categories in the Circulation tree: a copy
// command names the copied kind and reads its source's content when asked (so what is pasted is
// the source as it is at paste time); a paste command writes that content onto a target category
// of the same kind. A copy keeps the database it was taken from: pasted into another database,
// where its category id names another record or none, it gives its source's content as read at
// the copy.
#pragma once

#include "foundation/StdContainers.h"

#include <QString>
#include <memory>

class ICopyCommand : public IInterface {
public:
  // The node key of the copied kind.
  virtual QString GetNodeKey() const = 0;
  // The copied items: read now while the main session is on the database they were copied from,
  // else as they were read at the copy. Null when the copied category no longer exists (on another
  // database: did not exist at the copy). Database errors pass to the caller.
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
  // The copy command of a closed-date or library-hours category node, which reads its source on
  // the main session now; null for any other key. Database errors pass to the caller.
  static ICopyCommandPtr CreateCopyCommand(const QString &nodeKey, int categoryId);
};

class TPasteCommandFactory {
public:
  // The paste command of a closed-date or library-hours category node, writing as the user
  // `userId`; null for any other key.
  static IPasteCommandPtr CreatePasteCommand(const QString &nodeKey, int targetCategoryId,
                                             const IListPtr &data, int userId);
};
