// The rules of TAGS_TO_BE_ADDED: MARC fields the system adds to records, each a tag number, the
// field's ISO 2709 text (without its terminator) and whether the rule is active. A rule keeps its
// field as a MARC tag, so that its indicators and subfields can be shown and edited apart while
// the table keeps one text.
#pragma once

#include "core/ListPane.h"

#include <QByteArray>
#include <QString>
#include <memory>

class TMARCTag;
class TOracleSession;

class TAddedTag {
public:
  // The field read from its data text: a control field (tag below 10) is its data alone.
  TAddedTag(bool active, int tagNumber, const QByteArray &data);
  TAddedTag(TAddedTag &&) noexcept;
  ~TAddedTag();

  bool GetActive() const { return FActive; }
  int GetTagNumber() const;
  // The first and second character of the indicators; empty when there is none (trailing blanks
  // are not kept, so a blank second indicator shows empty).
  QString GetIndicatorOne() const;
  QString GetIndicatorTwo() const;
  // The editable form: "\a Title \b Sub", or a control field's data.
  QByteArray GetSubfieldText() const;
  // The data text: the indicators padded to two characters and the subfields after their
  // delimiters, or a control field's data alone.
  QByteArray GetData() const;

  void SetActive(bool active) { FActive = active; }
  void SetTagNumber(int number);
  // Empty sets a blank.
  void SetIndicatorOne(const QString &value);
  void SetIndicatorTwo(const QString &value);
  void SetSubfieldText(const QByteArray &text);

private:
  std::unique_ptr<TMARCTag> FField;
  bool FActive;
};

// The fields of a rule's row.
namespace AddedTagField {
inline const QString Active = QStringLiteral("ACTIVE_FLAG");
inline const QString Tag = QStringLiteral("TAG_VALUE");
inline const QString Data = QStringLiteral("DATA");
} // namespace AddedTagField

// The rule a row holds, and the row of a rule: a column the row holds empty (a null value, as read)
// stays empty while the rule holds what empty reads as, and is saved empty.
TAddedTag AddedTagOf(const TListRow &row);
void StoreAddedTag(TListRow &row, const TAddedTag &tag);

// The table's rows; the save replaces the table.
class TAddedTagsManager : public IListSource {
public:
  explicit TAddedTagsManager(TOracleSession *session);

  std::vector<TListRow> Load() override;
  // Loading keeps nothing for the save: the stored rows are read the same way.
  std::vector<TListRow> Stored() override { return Load(); }
  // An active rule for tag 999 with no data.
  std::optional<TListRow> NewRow() override;
  bool DeleteWrites() const override { return false; }
  bool Delete(const TListRow &) override { return false; }
  void Save(const std::vector<TListRow> &rules, TSaveScope &scope, int &current) override;
  QString Table() const override { return QStringLiteral("TAGS_TO_BE_ADDED"); }

private:
  TOracleSession *FSession;
};
