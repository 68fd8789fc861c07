#include "marc/MARCUnit.h"

#include "core/MainWindowServices.h"
#include "platform/rtl/PrivateFile.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Interaction.h"

#include <QFile>
#include <QFileInfo>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

using namespace MARCUnit;

namespace {

constexpr int LeaderLength = 24;
constexpr int DirectoryEntryLength = 12;
constexpr int MaxFieldLength = 9999;
constexpr int MaxRecordLength = 99999;

bool IsBlankOrControl(char c)
{
  return static_cast<unsigned char>(c) <= ' ';
}

// The text without leading and trailing blanks and control characters.
QByteArray Trimmed(const QByteArray &text)
{
  qsizetype first = 0;
  qsizetype last = text.size();
  while (first < last && IsBlankOrControl(text[first]))
    ++first;
  while (last > first && IsBlankOrControl(text[last - 1]))
    --last;
  return text.mid(first, last - first);
}

QByteArray TrimmedRight(const QByteArray &text)
{
  qsizetype last = text.size();
  while (last > 0 && IsBlankOrControl(text[last - 1]))
    --last;
  return text.left(last);
}

// The number written in decimal digits (after leading blanks); false for anything else, a sign
// included: no number of the record format is negative.
bool ReadDecimal(QByteArrayView text, int &value)
{
  qsizetype i = 0;
  while (i < text.size() && text[i] == ' ')
    ++i;
  if (i == text.size())
    return false;
  qint64 number = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9')
      return false;
    number = number * 10 + (text[i] - '0');
    if (number > std::numeric_limits<int>::max())
      return false;
  }
  value = static_cast<int>(number);
  return true;
}

// The number in `width` decimal digits at `digits`; false when any byte is not a digit.
bool ReadDigits(const char *digits, int width, int &value)
{
  int number = 0;
  for (int i = 0; i < width; ++i) {
    const unsigned digit = static_cast<unsigned char>(digits[i]) - unsigned('0');
    if (digit > 9)
      return false;
    number = number * 10 + int(digit);
  }
  value = number;
  return true;
}

QByteArray Number(qint64 value)
{
  return QByteArray::number(value);
}

QString Text(QByteArrayView bytes)
{
  return QString::fromUtf8(bytes);
}

// The bytes from `position` on, at most `length` of them; none past the end.
QByteArrayView Piece(QByteArrayView text, qsizetype position, qsizetype length)
{
  if (position >= text.size())
    return {};
  return text.sliced(position, std::min(length, text.size() - position));
}

// The number in `width` digits, padded with zeros, at `out`; the number fits (checked before).
char *PutDigits(char *out, qint64 value, int width)
{
  auto rest = static_cast<quint32>(value);
  for (int i = width - 1; i >= 0; --i) {
    out[i] = char('0' + rest % 10);
    rest /= 10;
  }
  return out + width;
}

char *PutBytes(char *out, QByteArrayView bytes)
{
  if (!bytes.isEmpty())
    std::memcpy(out, bytes.data(), size_t(bytes.size()));
  return out + bytes.size();
}

// The indicators as a tag keeps them: without trailing blanks and control characters. The usual
// ones, digits and blanks, are shared rather than made anew for every field.
QByteArray IndicatorsOf(QByteArrayView text)
{
  qsizetype size = text.size();
  while (size > 0 && IsBlankOrControl(text[size - 1]))
    --size;
  if (size == 0)
    return QByteArray(text.data(), 0);
  // Slot 10 is a blank first indicator, or no second one.
  constexpr int Slots = 11;
  const auto slot = [](char c) { return c == ' ' ? 10 : c >= '0' && c <= '9' ? c - '0' : -1; };
  static const std::array<QByteArray, Slots *Slots> common = [] {
    std::array<QByteArray, Slots * Slots> table;
    const char digits[] = "0123456789 ";
    for (int first = 0; first < Slots; ++first)
      for (int second = 0; second < Slots; ++second)
        table[first * Slots + second] =
            QByteArray(digits + first, 1) + QByteArray(digits + second, second < 10);
    return table;
  }();
  const int first = slot(text[0]);
  const int second = size == 2 ? slot(text[1]) : 10;
  if (first < 0 || second < 0)
    return QByteArray(text.data(), size);
  return common[first * Slots + second];
}

// Whether the writer gives a data field's items back as the text after the indicators they were
// read from: the text is empty or begins with a delimiter (no leading data read as a subfield a),
// and no delimiter ends it on its own (one that adds no item).
bool WrittenAsRead(QByteArrayView text)
{
  if (text.isEmpty())
    return true;
  if (text[0] != SubfieldDelimiter)
    return false;
  for (qsizetype p = 0;;) {
    // At an item's delimiter; the byte after it is the item's code, whatever it is.
    if (p + 1 == text.size())
      return false;
    const void *next = std::memchr(text.data() + p + 2, SubfieldDelimiter, size_t(text.size() - p - 2));
    if (!next)
      return true;
    p = static_cast<const char *>(next) - text.data();
  }
}

bool ShowDelimiters()
{
  return MainWindowServices && MainWindowServices->ShowMarcDelimiters();
}

} // namespace

// --- MARCUnit ------------------------------------------------------------------------------------

QByteArray MARCUnit::PadString(const QByteArray &text, char padChar, quint16 width, bool padRight)
{
  if (text.size() >= width)
    return text;
  const QByteArray pad(width - text.size(), padChar == '\0' ? '0' : padChar);
  return padRight ? text + pad : pad + text;
}

bool MARCUnit::TagMatchesPattern(int tagNumber, int pattern)
{
  const int value = pattern & 0x3FF;
  if (value >= 1000)
    return false;
  const int wildcards[3] = {0x800, 0x1000, 0x2000};
  int tag = tagNumber;
  int digits = value;
  for (int wildcard : wildcards) {
    if (!(pattern & wildcard) && tag % 10 != digits % 10)
      return false;
    tag /= 10;
    digits /= 10;
  }
  return true;
}

// --- TMARCTag ------------------------------------------------------------------------------------

TMARCTag::TMARCTag(TMARCRec *owner) : FOwner(owner) {}

std::unique_ptr<TMARCTag> TMARCTag::CreateFromFieldData(TMARCRec *owner, int tagNumber,
                                                        const QByteArray &fieldText)
{
  auto tag = std::make_unique<TMARCTag>(owner);
  tag->ReadFieldData(tagNumber, owner ? owner->CountOfNumber(tagNumber) : 0, fieldText, false);
  return tag;
}

void TMARCTag::TRelease::operator()(TMARCTag *tag) const
{
  if (!tag->FInBlock) {
    delete tag;
    return;
  }
  tag->FItems.clear();
  tag->FItemsText = {};
  tag->FUnsplit = false;
  tag->FIndicators.clear();
}

void TMARCTag::ReadFieldData(int tagNumber, int occurrence, QByteArrayView fieldText, bool keepText)
{
  FTagNumber = tagNumber;
  FOccurrence = occurrence;
  if (tagNumber < 10) {
    // A control field's data is its one item, written back as it is.
    FItemsText = fieldText.startsWith(SubfieldDelimiter) ? fieldText.sliced(1) : fieldText;
  } else {
    const qsizetype indicators = std::min<qsizetype>(2, fieldText.size());
    FIndicators = IndicatorsOf(fieldText.first(indicators));
    FItemsText = fieldText.sliced(indicators);
    keepText = keepText && WrittenAsRead(FItemsText);
  }
  FUnsplit = true;
  if (!keepText)
    Split();
}

void TMARCTag::Split() const
{
  const QByteArrayView text = FItemsText;
  FUnsplit = false;
  FItemsText = {};
  FItems.clear();
  if (FTagNumber < 10) {
    FItems.append(text.toByteArray());
    return;
  }
  // Data before the first delimiter is a subfield a; a delimiter that ends the text adds nothing.
  const qsizetype length = text.size();
  FItems.reserve(1 + std::count(text.begin(), text.end(), SubfieldDelimiter));
  qsizetype p = 0;
  while (p < length) {
    char code = 'a';
    if (text[p] == SubfieldDelimiter) {
      if (++p == length)
        break;
      code = text[p++];
    }
    const void *found = std::memchr(text.data() + p, SubfieldDelimiter, size_t(length - p));
    const qsizetype next = found ? static_cast<const char *>(found) - text.data() : length;
    QByteArray item(1 + next - p, Qt::Uninitialized);
    item[0] = code;
    PutBytes(item.data() + 1, text.sliced(p, next - p));
    FItems.append(std::move(item));
    p = next;
  }
}

QList<QByteArray> &TMARCTag::EditItems()
{
  if (FUnsplit)
    Split();
  return FItems;
}

void TMARCTag::SetTagNumber(int number)
{
  if (number == FTagNumber)
    return;
  // The kept text reads by the number's kind (control field or not).
  EditItems();
  if (!FOwner) {
    FTagNumber = number;
    FOccurrence = 0;
    return;
  }
  const int newOccurrence = FOwner->CountOfNumber(number);
  // Only a tag in the owner's list has a place among the owner's occurrences to give up.
  if (FOwner->IndexOf(this) >= 0) {
    for (const auto &other : FOwner->FTags)
      if (other.get() != this && other->FTagNumber == FTagNumber && other->FOccurrence > FOccurrence)
        --other->FOccurrence;
  }
  FTagNumber = number;
  FOccurrence = newOccurrence;
}

QByteArray TMARCTag::GetTagString() const
{
  return PadString(Number(FTagNumber), '0', 3, false);
}

void TMARCTag::SetIndicators(const QByteArray &text)
{
  FIndicators = TrimmedRight(text);
}

int TMARCTag::IndexOfSubfield(char code, int n) const
{
  if (n < 0)
    return -1;
  const QList<QByteArray> &items = Items();
  for (int i = 0; i < items.size(); ++i)
    if (items[i].startsWith(code) && n-- == 0)
      return i;
  return -1;
}

int TMARCTag::CountSubfield(char code) const
{
  const QList<QByteArray> &items = Items();
  return static_cast<int>(std::count_if(items.begin(), items.end(),
                                        [code](const QByteArray &item) { return item.startsWith(code); }));
}

QByteArray TMARCTag::GetSubfield(char code, int n) const
{
  const int index = IndexOfSubfield(code, n);
  return index < 0 ? QByteArray() : FItems[index].mid(1);
}

void TMARCTag::SetSubfield(char code, int n, const QByteArray &data)
{
  const int index = IndexOfSubfield(code, n);
  if (index < 0)
    EditItems().append(code + data);
  else
    EditItems()[index] = code + data;
}

void TMARCTag::DeleteSubfield(char code, int n)
{
  DeleteSubfieldAt(IndexOfSubfield(code, n));
}

void TMARCTag::DeleteSubfieldAt(int index)
{
  if (index >= 0 && index < SubfieldCount())
    EditItems().removeAt(index);
}

void TMARCTag::MoveSubfield(char code, int fromN, int toN)
{
  if (fromN == toN)
    return;
  const int from = IndexOfSubfield(code, fromN);
  const int to = IndexOfSubfield(code, toN);
  if (from < 0 || to < 0)
    return;
  EditItems().move(from, to);
}

char TMARCTag::DisplayDelimiter() const
{
  return FOwner ? FOwner->DisplayDelimiter() : '\\';
}

QByteArray TMARCTag::GetDisplayText() const
{
  const QList<QByteArray> &items = Items();
  if (FTagNumber < 10)
    return items.isEmpty() ? QByteArray() : items.first();
  const char delimiter = DisplayDelimiter();
  QByteArray text;
  for (const QByteArray &item : items) {
    const QByteArray trimmed = Trimmed(item);
    text += delimiter + trimmed.left(1) + ' ' + trimmed.mid(1) + ' ';
  }
  text.chop(1);
  return text;
}

void TMARCTag::SetDisplayText(const QByteArray &text)
{
  FUnsplit = false;
  FItemsText = {};
  FItems.clear();
  if (FTagNumber < 10) {
    FItems.append(text);
    return;
  }
  const char delimiter = DisplayDelimiter();
  const qsizetype length = text.size();
  qsizetype p = 0;
  while (p < length) {
    if (text[p] == ' ') {
      ++p;
      continue;
    }
    QByteArray code = "a";
    if (text[p] == delimiter) {
      code = text.mid(p + 1, 1);
      p = std::min(p + 2, length);
    }
    qsizetype next = text.indexOf(delimiter, p);
    if (next < 0)
      next = length;
    FItems.append(code + Trimmed(text.mid(p, next - p)));
    p = next;
  }
}

QByteArray TMARCTag::GetIndicatorData(bool withSeparator) const
{
  const QByteArray indicators = PadString(FIndicators, ' ', 2, true);
  return withSeparator ? FieldTerminator + indicators : indicators;
}

QByteArray TMARCTag::GetSubfieldData() const
{
  QByteArray data;
  for (const QByteArray &item : Items())
    data += SubfieldDelimiter + item;
  return data;
}

// --- TMARCRec ------------------------------------------------------------------------------------

const QByteArray TMARCRec::BlankRecordText =
    QByteArray("00026nzx  2200025   4500") + FieldTerminator + RecordTerminator;

TMARCRec::TMARCRec() : TMARCRec(BlankRecordText) {}

TMARCRec::TMARCRec(const QByteArray &text)
{
  ReadText(text);
}

TMARCRec::TMARCRec(const QString &fileName, int offset)
{
  if (!QFileInfo::exists(fileName))
    throw Exception(QStringLiteral("The file ") + fileName + QStringLiteral(" does not exist."));
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    throw EInOutError(file.errorString() + QStringLiteral(": ") + fileName);
  if (file.size() == 0) {
    file.close();
    ReadText(BlankRecordText);
  } else {
    if (offset < 0 || !file.seek(offset))
      throw EInOutError(QStringLiteral("Cannot read ") + fileName + QStringLiteral(" at byte ") +
                        QString::number(offset));
    const QByteArray lengthText = file.read(5);
    int length = 0;
    // A length shorter than a leader cannot be a record's (a file of zeros reads as 0).
    if (lengthText.size() < 5 || !ReadDecimal(lengthText, length) || length < LeaderLength)
      throw ReadError(QStringLiteral("The record length indicated in a MARC record leader (") +
                      Text(lengthText) + QStringLiteral(") is invalid."));
    file.seek(offset);
    const QByteArray text = file.read(length);
    file.close();
    ReadText(text);
    FRecordLength = length;
  }
  FFileName = fileName;
  FByteOffset = offset;
}

TMARCRec::~TMARCRec()
{
  ClearTags();
}

void TMARCRec::ClearTags()
{
  // The tags of the block go with it: only those made on their own are freed one by one.
  for (auto &tag : FTags)
    if (tag->FInBlock)
      tag.release();
  FTags.clear();
  FTagBlock.reset();
}

void TMARCRec::ReadText(const QByteArray &source)
{
  // The tags keep their items in the text until they are asked for, so the record holds it: a
  // text it cannot share (raw data of the caller's) is copied.
  FText = source;
  if (!FText.data_ptr().isMutable())
    FText.detach();
  QByteArrayView text = FText;
  int announced = -1;
  if (!ReadDecimal(text.first(std::min<qsizetype>(5, text.size())), announced))
    announced = -1;
  // A byte after the record terminator (a line end added to the file) is not part of the record.
  if (announced >= LeaderLength && text.size() == qint64(announced) + 1)
    text.chop(1);
  QString warning;
  if (text.size() != announced)
    warning += QStringLiteral("Record length (") + QString::number(text.size()) +
               QStringLiteral(") does not match the length specified in the record leader (") +
               QString::number(announced) + QStringLiteral(").  ");
  if (!text.endsWith(RecordTerminator))
    warning += QStringLiteral("Record does not have a record separator at the end.  ");
  if (!warning.isEmpty())
    MessageDlg(warning + QStringLiteral("Will attempt to parse record anyway."), mtWarning, mbOK, 0);
  ParseRecord(text);
  FDisplayDelimiter = '\\';
  FFileName.clear();
  FByteOffset = 0;
}

void TMARCRec::ParseRecord(QByteArrayView text)
{
  ReadLeader(text);
  ReadDirectory(text);
}

void TMARCRec::ReadLeader(QByteArrayView text)
{
  if (text.size() < LeaderLength)
    throw ReadError(QStringLiteral("MARC record is too short to have a complete leader.  The record consists "
                                   "of the following: ") +
                    Text(text));
  FLeader = text.first(LeaderLength).toByteArray();
}

void TMARCRec::ReadDirectory(QByteArrayView text)
{
  ClearTags();
  const QByteArrayView baseText = Piece(text, 12, 5);
  int base;
  if (!ReadDecimal(baseText, base))
    base = StrToInt(QString::fromLatin1(baseText));
  const int entries = (base - 25) / DirectoryEntryLength;
  if (text.size() < qint64(base) - 1)
    throw ReadError(QStringLiteral("MARC record is too small to contain its directory."));
  // Tags of each number so far: the directory's three digits make at most 1000 numbers.
  std::array<int, 1000> counts{};
  FTags.reserve(size_t(std::max(0, entries)));
  FTagBlock = std::make_unique<TMARCTag[]>(size_t(std::max(0, entries)));
  for (int k = 0; k < entries; ++k) {
    const qsizetype position = LeaderLength + qsizetype(k) * DirectoryEntryLength;
    int tagNumber, length, start;
    // An entry of twelve digits, as written, is read at once; any other as each number allows.
    const bool digits =
        position + DirectoryEntryLength <= text.size() && ReadDigits(text.data() + position, 3, tagNumber) &&
        ReadDigits(text.data() + position + 3, 4, length) && ReadDigits(text.data() + position + 7, 5, start);
    if (!digits) {
      if (!ReadDecimal(Piece(text, position, 3), tagNumber))
        throw ReadError(QStringLiteral("MARC record directory contains an invalid tag number."));
      if (!ReadDecimal(Piece(text, position + 3, 4), length))
        throw ReadError(QStringLiteral("MARC record directory contains an invalid tag length."));
      if (!ReadDecimal(Piece(text, position + 7, 5), start))
        throw ReadError(QStringLiteral("MARC record directory contains an invalid tag starting address."));
    }
    const qint64 fieldStart = qint64(base) + start;
    if (fieldStart + length > text.size())
      throw ReadError(QStringLiteral(
          "MARC record directory indicates the existence of a tag beyond the end of the record."));
    if (text[fieldStart - 1] != FieldTerminator)
      throw ReadError(
          QStringLiteral("There is no field separator where the directory indicates a field should begin."));
    TMARCTag &tag = FTagBlock[k];
    tag.FOwner = this;
    tag.FInBlock = true;
    tag.ReadFieldData(tagNumber, counts[tagNumber]++, text.sliced(fieldStart, std::max(0, length - 1)), true);
    FTags.emplace_back(&tag);
  }
}

TMARCTag *TMARCRec::TagAt(int index) const
{
  return index >= 0 && index < TagCount() ? FTags[index].get() : nullptr;
}

int TMARCRec::IndexOf(const TMARCTag *tag) const
{
  for (int i = 0; i < TagCount(); ++i)
    if (FTags[i].get() == tag)
      return i;
  return -1;
}

int TMARCRec::CountOfNumber(int tagNumber) const
{
  return static_cast<int>(std::count_if(
      FTags.begin(), FTags.end(), [tagNumber](const auto &tag) { return tag->FTagNumber == tagNumber; }));
}

std::vector<TMARCTag *> TMARCRec::SelectTags(int selector) const
{
  std::vector<TMARCTag *> tags;
  if (selector < 1000) {
    for (const auto &tag : FTags)
      if (tag->FTagNumber == selector)
        tags.push_back(tag.get());
    std::sort(tags.begin(), tags.end(),
              [](const TMARCTag *a, const TMARCTag *b) { return a->FOccurrence < b->FOccurrence; });
  } else {
    for (const auto &tag : FTags)
      if (TagMatchesPattern(tag->FTagNumber, selector))
        tags.push_back(tag.get());
  }
  return tags;
}

std::vector<TMARCTag *> TMARCRec::SelectTags(int selector, const QByteArray &indicators, int variant) const
{
  std::vector<TMARCTag *> tags = SelectTags(selector);
  std::erase_if(tags, [&](const TMARCTag *tag) {
    if (tag->FIndicators != indicators)
      return true;
    if (variant < 0)
      return false;
    return tag->CountSubfield('9') != variant;
  });
  return tags;
}

TMARCTag *TMARCRec::GetTag(int selector, int n) const
{
  if (selector < 1000)
    return TagAt(IndexOfTag(selector, n));
  const std::vector<TMARCTag *> tags = SelectTags(selector);
  return n >= 0 && n < int(tags.size()) ? tags[n] : nullptr;
}

int TMARCRec::GetTagCount(int selector) const
{
  return static_cast<int>(SelectTags(selector).size());
}

int TMARCRec::CountTagsByIndicators(int selector, const QByteArray &indicators) const
{
  return static_cast<int>(SelectTags(selector, indicators, -1).size());
}

TMARCTag *TMARCRec::GetTagByIndicators(int selector, const QByteArray &indicators, int n) const
{
  const std::vector<TMARCTag *> tags = SelectTags(selector, indicators, -1);
  return n >= 0 && n < int(tags.size()) ? tags[n] : nullptr;
}

TMARCTag *TMARCRec::GetVariantTag(int selector, const QByteArray &indicators, int n, int variant) const
{
  if (variant != 0 && variant != 1)
    return nullptr;
  const std::vector<TMARCTag *> tags = SelectTags(selector, indicators, variant);
  return n >= 0 && n < int(tags.size()) ? tags[n] : nullptr;
}

int TMARCRec::OccurrenceByIndicators(int tagNumber, const QByteArray &indicators, int n) const
{
  const TMARCTag *tag = GetTagByIndicators(tagNumber, indicators, n);
  return tag ? tag->FOccurrence : -1;
}

int TMARCRec::IndexOfTag(int tagNumber, int occurrence) const
{
  for (int i = 0; i < TagCount(); ++i)
    if (FTags[i]->FTagNumber == tagNumber && FTags[i]->FOccurrence == occurrence)
      return i;
  return -1;
}

TMARCTag *TMARCRec::AddTag(const QString &tagNumberText, const QByteArray &indicators,
                           const QByteArray &displayText)
{
  auto tag = std::make_unique<TMARCTag>(this);
  tag->FTagNumber = StrToInt(tagNumberText);
  tag->FOccurrence = CountOfNumber(tag->FTagNumber);
  tag->SetIndicators(indicators);
  tag->SetDisplayText(displayText);
  FTags.emplace_back(tag.release());
  return FTags.back().get();
}

void TMARCRec::DeleteTag(int tagNumber, int occurrence)
{
  DeleteTagAt(IndexOfTag(tagNumber, occurrence));
}

void TMARCRec::DeleteTagAt(int index)
{
  const TMARCTag *tag = TagAt(index);
  if (!tag)
    return;
  for (const auto &other : FTags)
    if (other.get() != tag && other->FTagNumber == tag->FTagNumber && other->FOccurrence > tag->FOccurrence)
      --other->FOccurrence;
  FTags.erase(FTags.begin() + index);
}

void TMARCRec::DeleteTagByIndicators(int tagNumber, const QByteArray &indicators, int n)
{
  const int occurrence = OccurrenceByIndicators(tagNumber, indicators, n);
  if (occurrence >= 0)
    DeleteTag(tagNumber, occurrence);
}

void TMARCRec::MoveTagOccurrence(int tagNumber, int from, int to)
{
  const int count = CountOfNumber(tagNumber);
  if (from == to || from < 0 || to < 0 || from >= count || to >= count)
    return;
  for (const auto &tag : FTags) {
    if (tag->FTagNumber != tagNumber)
      continue;
    if (tag->FOccurrence == from)
      tag->FOccurrence = to;
    else if (to < from && tag->FOccurrence >= to && tag->FOccurrence < from)
      ++tag->FOccurrence;
    else if (to > from && tag->FOccurrence > from && tag->FOccurrence <= to)
      --tag->FOccurrence;
  }
}

void TMARCRec::MoveTagByIndicators(int tagNumber, const QByteArray &indicators, int fromN, int toN)
{
  const int from = OccurrenceByIndicators(tagNumber, indicators, fromN);
  const int to = OccurrenceByIndicators(tagNumber, indicators, toN);
  if (from >= 0 && to >= 0)
    MoveTagOccurrence(tagNumber, from, to);
}

void TMARCRec::SortTags()
{
  const auto before = [](const auto &a, const auto &b) {
    return a->FTagNumber != b->FTagNumber ? a->FTagNumber < b->FTagNumber : a->FOccurrence < b->FOccurrence;
  };
  // A record read from text is mostly in order already.
  if (!std::is_sorted(FTags.begin(), FTags.end(), before))
    std::stable_sort(FTags.begin(), FTags.end(), before);
}

QByteArray TMARCRec::GetRecordText()
{
  SortTags();
  // The size of every field first, so the text is made in one buffer of its final size. Each
  // field begins with the terminator of what precedes it.
  QVarLengthArray<int, 64> lengths;
  lengths.reserve(qsizetype(FTags.size()));
  qint64 fieldsSize = 0;
  for (const auto &tag : FTags) {
    if (tag->FTagNumber < 0 || tag->FTagNumber > 999)
      throw Exception(QStringLiteral("Tag number %1 cannot be written: MARC tag numbers run from 0 to 999.")
                          .arg(tag->FTagNumber));
    qint64 length = 1;
    if (tag->FTagNumber >= 10) {
      if (tag->FIndicators.size() > 2)
        throw Exception(
            QStringLiteral("Tag %1 cannot be written: its indicators are longer than two characters.")
                .arg(QString::fromLatin1(tag->GetTagString())));
      length += 2;
      if (tag->FUnsplit)
        length += tag->FItemsText.size();
      else
        for (const QByteArray &item : tag->FItems)
          length += 1 + item.size();
    } else if (tag->FUnsplit) {
      length += tag->FItemsText.size();
    } else if (!tag->FItems.isEmpty()) {
      length += tag->FItems.first().size();
    }
    if (length > MaxFieldLength)
      throw Exception(
          Format(QStringLiteral("%-3d %s: %d"),
                 {tag->FTagNumber, QStringLiteral("Number of bytes exceeds maximum MARC tag length by: "),
                  length - MaxFieldLength}));
    lengths.push_back(int(length));
    fieldsSize += length;
  }
  const qint64 directorySize = qint64(TagCount()) * DirectoryEntryLength;
  const qint64 total = directorySize + fieldsSize + 26;
  if (total > MaxRecordLength)
    throw Exception(
        Format(QStringLiteral("%s %d %s"),
               {QStringLiteral("Record exceeds maximum byte size by "), total - MaxRecordLength,
                QStringLiteral(" . Please delete an unused language or format and try saving the view "
                               "again.")}));
  // The leader keeps the record's own bytes but for the lengths (a leader read short stays short).
  const QByteArrayView leader(FLeader);
  const QByteArrayView status = Piece(leader, 5, 7);
  const QByteArrayView implementation = Piece(leader, 17, 7);
  const qint64 leaderSize = 10 + status.size() + implementation.size();
  QByteArray text(leaderSize + directorySize + fieldsSize + 2, Qt::Uninitialized);
  char *out = PutDigits(text.data(), total, 5);
  out = PutBytes(out, status);
  out = PutDigits(out, directorySize + 25, 5);
  out = PutBytes(out, implementation);
  qint64 start = 0;
  for (size_t i = 0; i < FTags.size(); ++i) {
    out = PutDigits(out, FTags[i]->FTagNumber, 3);
    out = PutDigits(out, lengths[i], 4);
    out = PutDigits(out, start, 5);
    start += lengths[i];
  }
  for (const auto &tag : FTags) {
    *out++ = FieldTerminator;
    if (tag->FTagNumber >= 10) {
      out = PutBytes(out, tag->FIndicators);
      for (qsizetype pad = tag->FIndicators.size(); pad < 2; ++pad)
        *out++ = ' ';
      if (tag->FUnsplit)
        out = PutBytes(out, tag->FItemsText);
      else
        for (const QByteArray &item : tag->FItems) {
          *out++ = SubfieldDelimiter;
          out = PutBytes(out, item);
        }
    } else if (tag->FUnsplit) {
      out = PutBytes(out, tag->FItemsText);
    } else if (!tag->FItems.isEmpty()) {
      out = PutBytes(out, tag->FItems.first());
    }
  }
  *out++ = FieldTerminator;
  *out = RecordTerminator;
  if (ShowDelimiters()) {
    const qsizetype fieldsStart = leaderSize + directorySize;
    QByteArray fields = text.sliced(fieldsStart, fieldsSize);
    fields.replace(SubfieldDelimiter, "#31").replace(FieldTerminator, "#30");
    text.truncate(fieldsStart);
    return text + fields + "#30#29";
  }
  return text;
}

void TMARCRec::SaveToFile(const QString &fileName)
{
  if (fileName.isEmpty())
    throw Exception(QStringLiteral("No file specified to save to."));
  const QByteArray text = GetRecordText();
  // A record may hold what others must not read: the file is its owner's alone.
  QFile file(QFileInfo(fileName).absoluteFilePath());
  if (!OpenPrivateFile(file))
    throw EInOutError(file.errorString() + QStringLiteral(": ") + fileName);
  if (file.write(text) != text.size() || !file.flush())
    throw EInOutError(file.errorString() + QStringLiteral(": ") + fileName);
  file.close();
  FFileName = fileName;
  FByteOffset = 0;
  FRecordLength = static_cast<int>(text.size());
}
