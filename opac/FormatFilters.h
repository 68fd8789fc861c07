// The web catalogue's format filters: each a name and the record types, bibliographic levels, item
// forms and material types that belong to it. All of them live in one MARC record, kept whole as
// ISO 2709 text in one row of ISO_2709_LONG_PARAMS (ID 8000, IDTYPE 300); each occurrence of tag
// 100 is one filter, its codes run together in $a to $d and its name in $e.
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TMARCRec;
class TMARCTag;
class TOracleSession;
class TRowsRead;

class TFormatFilterRecord {
public:
  // A filter with an empty name and no codes.
  TFormatFilterRecord() = default;
  // The filter of one tag: its first $e is the name, its first $a to $d the codes, one character
  // each.
  explicit TFormatFilterRecord(const TMARCTag &tag);

  QString GetName() const { return FName; }
  void SetName(const QString &name) { FName = name; }
  // The filter's own code lists, one code per line, changed in place by the caller.
  QStringList &GetRecordTypes() { return FRecordTypes; }
  QStringList &GetBibLevels() { return FBibLevels; }
  QStringList &GetItemForms() { return FItemForms; }
  QStringList &GetMaterialTypes() { return FMaterialTypes; }

  // Writes the filter onto a tag 100 that has no subfields yet: $a to $d, then $e.
  void WriteTo(TMARCTag &tag) const;

private:
  QString FName;
  QStringList FRecordTypes;
  QStringList FBibLevels;
  QStringList FItemForms;
  QStringList FMaterialTypes;
};

// The filters in the order of their tags; the dialogs and the list share each filter.
using TFormatFilterList = std::vector<std::shared_ptr<TFormatFilterRecord>>;

class TFormatFiltersManager {
public:
  // Until Load finds the row, a save starts from an empty record and writes these with it.
  static constexpr int NewFieldSequence = 1;
  static constexpr int NewSubfieldSequence = 1;
  static inline const QString NewFieldTag = QStringLiteral("100");

  // With `read` the manager reads the stored row into it at each load, and a save compares the row
  // stored then with it first: another workstation's change stops the save before it writes.
  explicit TFormatFiltersManager(TOracleSession *session, TRowsRead *read = nullptr);
  TFormatFiltersManager(const TFormatFiltersManager &) = delete;
  TFormatFiltersManager &operator=(const TFormatFiltersManager &) = delete;
  ~TFormatFiltersManager();

  // The filters of the stored record (the first row when there are several); none without a row.
  // The record and the row's sequences and tag are kept for the save.
  TFormatFilterList Load();
  // Replaces the kept record's filters by those of the list that have a name, keeps its other tags,
  // and writes it as the only row of its ID and IDTYPE. A failure is undone and told ("Database
  // was not updated"); answers whether the filters were stored.
  bool Save(const TFormatFilterList &filters);
  // Whether the last save was stopped by another workstation's change (told as such).
  bool ChangedElsewhere() const { return FChangedElsewhere; }

private:
  // The statements of the save.
  void write(const TFormatFilterList &filters);

  TOracleSession *FSession;
  TRowsRead *FRead;
  bool FChangedElsewhere = false;
  std::unique_ptr<TMARCRec> FRecord;
  qint64 FFieldSequence = NewFieldSequence; // NUMBER(10), as the subfield sequence
  qint64 FSubfieldSequence = NewSubfieldSequence;
  QString FFieldTag = NewFieldTag;
  // What the row's subfield code holds, written back as read; a new row's is a blank.
  QString FSubfieldCode = QStringLiteral(" ");
  // The row's columns read empty: a save that leaves them keeps them empty (the record, while it
  // holds no field).
  QSet<QString> FEmptyColumns;
};

// The codes a filter's lists are chosen from, "*" first: the UNIMARC set when the global MARC
// format says UNIMARC at the time of the call, else the MARC 21 set.
namespace TFormatFilterValueFactory {
QStringList RecordTypes();
QStringList BibLevels();
QStringList ItemForms();
QStringList MaterialTypes();
} // namespace TFormatFilterValueFactory
