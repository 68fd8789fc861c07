// The four code lists that describe the binding of copies in a Wyn database (types, attributes,
// sizes and colours): named entries with an id from a sequence of their own and a deleted flag.
// An entry is never removed, only flagged deleted. Types carry a default for the Wyn library and
// one for the participants, sizes and colours one default, attributes none.
#pragma once

#include "core/ListPane.h"

#include <QStringList>

class TOracleSession;

// What one list is: its table's id column, its default flags and its statements, as issued.
struct TBindingList {
  QString IdField;
  // The default flags' fields, with the bind each is written through.
  QStringList DefaultFields;
  QStringList DefaultBinds;
  QString Select;
  QString Save;
  QString Delete;
  QString NextId;
};

namespace BindingLists {
extern const TBindingList Types;
extern const TBindingList Attributes;
extern const TBindingList Sizes;
extern const TBindingList Colors;
} // namespace BindingLists

// The entries of one list as rows: the id field, NAME and the default flags (1 or 0).
class TBindingManager : public IListSource {
public:
  TBindingManager(TOracleSession *session, const TBindingList &list);

  const TBindingList &List() const { return FList; }

  // The entries not deleted, by upper-case name: read on the first call, then the same list.
  std::vector<TListRow> &GetList();
  // The next id of the list's sequence; an error passes on.
  int NextId();
  // Flags the entry deleted; no commit.
  void Delete(int id);
  // Writes every entry, updating its row or inserting it; no commit. `current` is the entry being
  // written.
  void Save(const std::vector<TListRow> &entries, int &current);

  // The list as the pane's source: its rows are the cached list's, and a save makes them the
  // cached list. A new entry is named "Default" with no flag set; without an id it is refused
  // and told.
  std::vector<TListRow> Load() override { return GetList(); }
  // Read anew; the cached list stays.
  std::vector<TListRow> Stored() override { return read(); }
  bool StoredReadsTables() const override { return true; }
  std::optional<TListRow> NewRow() override;
  bool Delete(const TListRow &entry) override;
  void Save(const std::vector<TListRow> &entries, TSaveScope &scope, int &current) override;

private:
  std::vector<TListRow> read();

  TOracleSession *FSession;
  const TBindingList &FList;
  std::optional<std::vector<TListRow>> FEntries;
};

// Clears the flag on every entry whose id is not `id`.
void ClearOtherDefaults(std::vector<TListRow> &entries, const QString &idField, const QString &flagField,
                        int id);

// What keeps a list from being saved, the first in this order: a blank name, a duplicate name (the
// same upper-cased in a to z, without surrounding blanks and control characters), a name over 80
// characters, a default flag that no entry has (NoDefault + the flag's index).
enum TBindingListFault { BindingListValid = -1, BlankName, DuplicateName, NameTooLong, NoDefault };
int BindingListFault(const std::vector<TListRow> &entries, const QStringList &defaultFields);
// The name without leading and trailing blanks and control characters.
QString TrimmedBindingName(const QString &name);
