// The rules of TAGS_TO_BE_DELETED: MARC tags, with indicators and subfields, that the system
// deletes from incoming records whose field 003 names the rule's source. The manager reads them as
// the table returns them and saves them by replacing the table, every row with the saving user
// and the database time.
#pragma once

#include "core/ListPane.h"

#include <QDateTime>

class TOracleSession;

// The fields of a rule's row.
namespace DeleteTagField {
inline const QString TagId = QStringLiteral("TAG_ID");
inline const QString Tag = QStringLiteral("TAG");
inline const QString FirstIndicator = QStringLiteral("FIRST_INDICATOR");
inline const QString SecondIndicator = QStringLiteral("SECOND_INDICATOR");
inline const QString Subfields = QStringLiteral("SUBFIELDS");
inline const QString Source = QStringLiteral("INCOMING_003");
} // namespace DeleteTagField

class TDeleteTagAttributesManager : public IListSource {
public:
  // Writes as the user.
  TDeleteTagAttributesManager(TOracleSession *session, int userId);

  // The rules; NULL columns give 0 or the empty text. Notes the first row's audit values.
  std::vector<TListRow> Load() override;
  std::vector<TListRow> Stored() override { return read(false); }
  // A rule with a new id, tag 999 and nothing else.
  std::optional<TListRow> NewRow() override;
  bool DeleteWrites() const override { return false; }
  bool Delete(const TListRow &) override { return false; }
  void Save(const std::vector<TListRow> &rules, TSaveScope &scope, int &current) override;
  QString Table() const override { return QStringLiteral("TAGS_TO_BE_DELETED"); }

  // The next value of GENERIC_SEQ.
  int GetNextId();
  // Who wrote the table last; -1 when it was empty at the last load.
  int GetModifiedBy() const { return FModifiedBy; }
  // When it was written last; today when it was empty.
  QDateTime GetTimestamp() const { return FTimestamp; }

private:
  // The rules; the first row's audit values are noted when asked.
  std::vector<TListRow> read(bool noteAudit);

  TOracleSession *FSession;
  int FUserId;
  int FModifiedBy = -1;
  QDateTime FTimestamp;
};
