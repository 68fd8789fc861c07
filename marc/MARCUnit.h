// The MARC record: a leader and a list of tags, read from and written as ISO 2709 text.
//
// Record text is bytes throughout (as the database and the view files hold it): positions,
// lengths and limits count bytes, and subfield data is never decoded here.
#pragma once

#include "platform/rtl/Exception.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <vector>

class TMARCRec;

// A record text that cannot be read.
class ReadError : public Exception {
public:
  using Exception::Exception;
};

namespace MARCUnit {

// ISO 2709 separators.
constexpr char SubfieldDelimiter = '\x1F';
constexpr char FieldTerminator = '\x1E';
constexpr char RecordTerminator = '\x1D';

// Text lengthened to Width bytes with PadChar on the left, or on the right when PadRight is true;
// a NUL PadChar pads with the digit zero. A longer text is returned as it is, never cut.
QByteArray PadString(const QByteArray &text, char padChar, quint16 width, bool padRight);
// Whether the three lowest decimal digits of the tag number match the pattern selector: its low
// ten bits are a tag value, the bits 0x800, 0x1000 and 0x2000 make its units, tens and hundreds
// digit match anything. A value of 1000 or more matches nothing.
bool TagMatchesPattern(int tagNumber, int pattern);

} // namespace MARCUnit

// One tag: its number, indicators and items. Each item is a subfield: its code (one byte) and its
// data; a control field (number below 10) has one item, its data, without a code. Codes compare
// case-sensitively; N counts from 0. A tag read with its record keeps its items in the record's
// text until they are first asked for, so even reading a record is for one thread at a time.
class TMARCTag {
public:
  // An empty tag of the record (or of none); it is not put in the record's tag list.
  explicit TMARCTag(TMARCRec *owner = nullptr);
  TMARCTag(const TMARCTag &) = delete;
  TMARCTag &operator=(const TMARCTag &) = delete;

  // The tag of one ISO 2709 field, given without its terminator. Its occurrence is the number of
  // the owner's tags with that number (0 without owner).
  static std::unique_ptr<TMARCTag> CreateFromFieldData(TMARCRec *owner, int tagNumber,
                                                       const QByteArray &fieldText);

  int GetTagNumber() const { return FTagNumber; }
  // The tag becomes the last of its new number in the owner; the later ones of its old number
  // move up one.
  void SetTagNumber(int number);
  // The number with three digits at least ("025").
  QByteArray GetTagString() const;
  const QByteArray &GetIndicators() const { return FIndicators; }
  // Stored without trailing blanks and control characters (two blanks are stored as "").
  void SetIndicators(const QByteArray &text);
  int GetOccurrence() const { return FOccurrence; }
  TMARCRec *GetOwner() const { return FOwner; }

  const QList<QByteArray> &Items() const
  {
    if (FUnsplit)
      Split();
    return FItems;
  }
  // The tag's items become these, exactly as given (a copy of another tag's items).
  void SetItems(const QList<QByteArray> &items) { EditItems() = items; }
  int SubfieldCount() const { return static_cast<int>(Items().size()); }
  int CountSubfield(char code) const;
  // The data of the N-th item with the code; empty when there is none.
  QByteArray GetSubfield(char code, int n) const;
  // Replaces the N-th item with the code, or appends one when there are fewer.
  void SetSubfield(char code, int n, const QByteArray &data);
  void DeleteSubfield(char code, int n);
  void DeleteSubfieldAt(int index);
  // Moves the FromN-th item with the code to the list position of the ToN-th one; the items in
  // between (of any code) move one place towards where it came from.
  void MoveSubfield(char code, int fromN, int toN);

  // The editable form: "\a Title \b Sub" for a data field, the data itself for a control field.
  QByteArray GetDisplayText() const;
  // The items read from the editable form: text before the first delimiter is a subfield a, and
  // a delimiter at the end adds an empty item.
  void SetDisplayText(const QByteArray &text);

  // The field terminator when asked for, then the indicators padded with blanks to two bytes.
  QByteArray GetIndicatorData(bool withSeparator) const;
  // Every item preceded by the subfield delimiter.
  QByteArray GetSubfieldData() const;

private:
  friend class TMARCRec;

  // Frees a tag of the record's list: one made on its own is deleted; one of the block a read
  // record makes for its tags gives up its data and goes with the block.
  struct TRelease {
    void operator()(TMARCTag *tag) const;
  };

  // Makes this (a blank tag) the tag of the field; with KeepText its items stay in the field text
  // (which must outlive the tag) until they are first asked for, where the writer would give that
  // text back as it is.
  void ReadFieldData(int tagNumber, int occurrence, QByteArrayView fieldText, bool keepText);
  // Splits the kept field text into FItems.
  void Split() const;
  // The items, split, to be changed.
  QList<QByteArray> &EditItems();
  char DisplayDelimiter() const;
  // The list index of the N-th item with the code, or -1.
  int IndexOfSubfield(char code, int n) const;

  mutable QList<QByteArray> FItems;
  // The items not split yet: the field's bytes after the indicators (a control field's data),
  // in the owner's text. Split on first use, so a tag only read and written copies them once.
  mutable QByteArrayView FItemsText;
  mutable bool FUnsplit = false;
  int FTagNumber = 0;
  QByteArray FIndicators;
  TMARCRec *FOwner = nullptr;
  int FOccurrence = 0;
  // One of the block of a read record's tags, not allocated on its own.
  bool FInBlock = false;
};

// A MARC record. A selector names tags: below 1000 a tag number, from 1000 on a pattern as for
// MARCUnit::TagMatchesPattern (6244 is every tag from 100 to 199). For every tag number the
// occurrences of the record's tags are 0, 1, ... k-1; the list order may differ until the writer
// sorts the list.
class TMARCRec {
public:
  // The blank record: no tags.
  TMARCRec();
  // The record read from ISO 2709 text. A length that differs from the leader's, or a missing
  // record terminator, is shown in a warning box and reading goes on; a text that cannot be read
  // raises ReadError.
  explicit TMARCRec(const QByteArray &text);
  // The record that begins at the byte offset of the file; an empty file gives the blank record.
  TMARCRec(const QString &fileName, int offset);
  TMARCRec(const TMARCRec &) = delete;
  TMARCRec &operator=(const TMARCRec &) = delete;
  virtual ~TMARCRec();

  // The blank record's text.
  static const QByteArray BlankRecordText;

  const QByteArray &Leader() const { return FLeader; }
  // The subfield delimiter of the editable display text.
  char DisplayDelimiter() const { return FDisplayDelimiter; }
  // The file the record was read from or last saved to, where in it the record begins and the
  // length its leader announced (the written length after saving).
  const QString &FileName() const { return FFileName; }
  int ByteOffset() const { return FByteOffset; }
  int RecordLength() const { return FRecordLength; }

  int TagCount() const { return static_cast<int>(FTags.size()); }
  // None when the index is out of range.
  TMARCTag *TagAt(int index) const;
  // For a tag number the tag of occurrence N; for a pattern the N-th matching tag in list order.
  TMARCTag *GetTag(int selector, int n) const;
  int GetTagCount(int selector) const;
  // The tags of the selector whose indicators equal Indicators exactly.
  int CountTagsByIndicators(int selector, const QByteArray &indicators) const;
  // The N-th of those, in occurrence order for a number and list order for a pattern.
  TMARCTag *GetTagByIndicators(int selector, const QByteArray &indicators, int n) const;
  // As GetTagByIndicators, counting only the tags of the variant: 0 those without a $9 item, 1
  // those with exactly one. Any other variant finds nothing.
  TMARCTag *GetVariantTag(int selector, const QByteArray &indicators, int n, int variant) const;
  // The occurrence of the tag GetTagByIndicators finds, or -1.
  int OccurrenceByIndicators(int tagNumber, const QByteArray &indicators, int n) const;
  int IndexOfTag(int tagNumber, int occurrence) const;

  // Appends a tag made from the number text (a strict integer conversion), the indicators and the
  // editable display text; it becomes the last occurrence of its number.
  TMARCTag *AddTag(const QString &tagNumberText, const QByteArray &indicators, const QByteArray &displayText);
  void DeleteTag(int tagNumber, int occurrence);
  // Nothing when the index is out of range; the later occurrences of the number move up one.
  void DeleteTagAt(int index);
  void DeleteTagByIndicators(int tagNumber, const QByteArray &indicators, int n);
  // The tag of occurrence From gets To, and those in between shift one towards From. Nothing when
  // either is not an occurrence of the number.
  void MoveTagOccurrence(int tagNumber, int from, int to);
  // MoveTagOccurrence between the FromN-th and ToN-th tags with those indicators.
  void MoveTagByIndicators(int tagNumber, const QByteArray &indicators, int fromN, int toN);

  // The ISO 2709 text. Sorts the tag list by number and occurrence first. A field of more than
  // 9,999 bytes or a record of more than 99,999 raises, and nothing is made. With the delimiters
  // shown (a command-line switch) the separators in the fields read "#31" and "#30", and the text
  // ends "#30#29"; the leader and directory count the true bytes.
  QByteArray GetRecordText();
  // Writes the record text to the file. A record whose text cannot be made leaves the file as it
  // was.
  void SaveToFile(const QString &fileName);

protected:
  void SetFileName(const QString &fileName) { FFileName = fileName; }

private:
  friend class TMARCTag;

  void ReadText(const QByteArray &text);
  void ParseRecord(QByteArrayView text);
  void ReadLeader(QByteArrayView text);
  void ReadDirectory(QByteArrayView text);
  void SortTags();
  // Empties the tag list and frees the tags.
  void ClearTags();
  // The selector's tags: occurrence order for a number, list order for a pattern.
  std::vector<TMARCTag *> SelectTags(int selector) const;
  std::vector<TMARCTag *> SelectTags(int selector, const QByteArray &indicators, int variant) const;
  int CountOfNumber(int tagNumber) const;
  int IndexOf(const TMARCTag *tag) const;

  char FDisplayDelimiter = '\\';
  // The text the record was read from: the tags' unsplit items lie in it.
  QByteArray FText;
  // The tags read with the record, made in one block; the list below holds them until they are
  // deleted, and the block goes with the record (or the next read).
  std::unique_ptr<TMARCTag[]> FTagBlock;
  std::vector<std::unique_ptr<TMARCTag, TMARCTag::TRelease>> FTags;
  QByteArray FLeader;
  QString FFileName;
  int FByteOffset = 0;
  int FRecordLength = 0;
};
