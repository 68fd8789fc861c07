/*
 * Keeps a display definition in a MARC record and offers the calls that read, edit and check it. A
 * row is a set of parallel tags: the tag number is a family base plus the language, the indicators
 * carry the format, and the position among the matching tags is the row. The default-language tag
 * holds what all languages share, such as tag entries, value lists and widths. Row calls that take
 * a family find their tag from CurrentFormat and, for primary rows, MarcVariant, so these must be
 * set first. Adding or deleting an element or value is repeated in each language, which keeps
 * positions matching.
 */
#include "marc/MARCView.h"

#include "marc/SearchTypes.h"
#include "marc/StringWizardUnit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Interaction.h"

#include <QFileInfo>

using namespace StringWizardUnit;

namespace {

// Each format has one tag of this number, with its name in $a, its types in $b and its levels in
// $c. The tag at entry n describes format n + 1; format 0 is the default and has no such tag.
constexpr int FormatTag = 25;
// One tag holds all added languages, one $a for each. The $a at entry n names language n + 1;
// language 0 is the default and is not listed.
constexpr int LanguagesTag = 50;
// The language is added to the base: default-language primary rows are tags 100, those of the
// second added language are tags 102. General columns and item columns follow the same rule from
// 200 and 300.
constexpr int PrimaryBase = 100;
constexpr int GeneralBase = 200;
constexpr int ColumnBase = 300;
constexpr char Comma = ',';
constexpr int MaxFormats = 99;
constexpr int MaxLanguages = 99;

QString Number(int value)
{
  return QString::number(value);
}

bool BeginsAlphaNumeric(const QByteArray &text)
{
  return !text.isEmpty() && IsAlphaNumeric(QChar::fromLatin1(text[0]));
}

// A null tag gives an empty list, so callers can pass the result of a lookup without testing it.
QList<QByteArray> SubfieldsOf(const TMARCTag *tag, char code)
{
  QList<QByteArray> items;
  if (tag)
    for (int n = 0, count = tag->CountSubfield(code); n < count; ++n)
      items.append(tag->GetSubfield(code, n));
  return items;
}

bool HasDuplicates(const QList<QByteArray> &items)
{
  for (qsizetype i = 0; i < items.size(); ++i)
    for (qsizetype j = i + 1; j < items.size(); ++j)
      if (items[i] == items[j])
        return true;
  return false;
}

// Whether two of the values of a value list (the fields after the element position) are equal.
bool HasDuplicateValue(const TMARCTag &tag)
{
  for (const QByteArray &list : SubfieldsOf(&tag, 'g')) {
    QList<QByteArray> values = list.split(Comma);
    // The first field is the element position, not a value. Without this, the list "1,1,2" would
    // count as a duplicate although its values 1 and 2 differ.
    values.removeFirst();
    if (HasDuplicates(values))
      return true;
  }
  return false;
}

bool WithoutTagEntry(const TMARCTag &tag)
{
  return tag.CountSubfield('b') == 0;
}

bool DuplicateTagEntry(const TMARCTag &tag)
{
  return HasDuplicates(SubfieldsOf(&tag, 'b'));
}

// Only a row whose first $b begins with a letter or digit needs elements; a row without a usable
// entry is left to the other checks.
bool WithoutElements(const TMARCTag &tag)
{
  return BeginsAlphaNumeric(tag.GetSubfield('b', 0)) && tag.CountSubfield('f') == 0;
}

bool WithoutField(const TMARCTag &tag)
{
  return tag.GetSubfield('b', 0).isEmpty();
}

bool WithoutWidth(const TMARCTag &tag)
{
  return tag.GetSubfield('i', 0).isEmpty();
}

// A column's width as its totals count it: a column without one (no $i, or an empty one, as a
// cleared width edit leaves it) counts 0; any other text is converted strictly. The totals add the
// widths in 64 bits: two widths of 32 bits never wrap round onto 100.
qint64 WidthOf(const TMARCTag &tag)
{
  return WithoutWidth(tag) ? 0 : StrToInt(QString::fromUtf8(tag.GetSubfield('i', 0)));
}

// IsSearchLink also takes exactly one $j as the mark of a link, so the checks and the editor agree
// on which rows are links.
bool LinkWithoutType(const TMARCTag &tag)
{
  return tag.CountSubfield('j') == 1 && tag.CountSubfield('m') == 0;
}

bool LinkWithoutFields(const TMARCTag &tag)
{
  return tag.CountSubfield('j') == 1 && tag.CountSubfield('p') == 0;
}

// The element position of a value or translation list.
int ElementOfList(const QByteArray &list)
{
  // The conversion is strict: "3,a,b" gives 3, and a list that does not begin with a number is an
  // error.
  return StrToInt(QString::fromLatin1(GetFirstField(list, Comma)));
}

// The characters of the bytes 0x80 to 0x9F in Windows-1252; a byte it leaves undefined stands
// for the control character of its own number.
constexpr char16_t Windows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Text that is valid UTF-8 as a whole comes back as it is. Otherwise each valid sequence is kept
// and each remaining byte is read as Windows-1252, so mixed text is repaired piece by piece. The
// bytes E9 74 C3 A9 become C3 A9 74 C3 A9: E9 starts no valid sequence and is converted, while the
// pair C3 A9 stays.
QByteArray ToUtf8(const QByteArray &bytes)
{
  if (QByteArrayView(bytes).isValidUtf8())
    return bytes;
  QByteArray text;
  // Only an estimate; the array grows when characters such as the euro sign need three bytes.
  text.reserve(bytes.size() * 2);
  for (qsizetype i = 0; i < bytes.size();) {
    // Unsigned, because a plain char may be negative for bytes from 0x80 up and would then fail
    // the range tests and index the table wrongly.
    const auto lead = static_cast<unsigned char>(bytes[i]);
    // The lead byte announces the length of its sequence. 0 marks a byte that cannot start one,
    // such as a continuation byte, and sends it to the single-byte conversion.
    const qsizetype length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3
                                           : (lead & 0xF8) == 0xF0 ? 4 : 0;
    // The length is tested against the end before slicing, since a sequence may be cut off by the
    // end of the text.
    if (length > 0 && i + length <= bytes.size() && QByteArrayView(bytes).sliced(i, length).isValidUtf8()) {
      text.append(QByteArrayView(bytes).sliced(i, length));
      i += length;
      continue;
    }
    // From 0xA0 up, and below 0x80, Windows-1252 and Unicode use the same numbers, so only the
    // range between needs the table: 0x80 becomes 0x20AC.
    const char16_t character = lead >= 0x80 && lead < 0xA0 ? Windows1252High[lead - 0x80] : char16_t(lead);
    text += QStringView(&character, 1).toUtf8();
    ++i;
  }
  return text;
}

} // namespace

TMARCView::TMARCView() = default;

// Both loading constructors complete the link fields after the base class has read the record. The
// default constructor has no rows to complete.
TMARCView::TMARCView(const QByteArray &text) : TMARCRec(text)
{
  CompleteSearchLinkFields();
}

TMARCView::TMARCView(const QString &fileName, int offset) : TMARCRec(fileName, offset)
{
  CompleteSearchLinkFields();
}

// Works on whole items, so a tag is written back only if at least one of its items changed. A
// second call changes nothing, as converted text is valid UTF-8.
void TMARCView::ConvertTextsToUtf8()
{
  for (int index = 0; index < TagCount(); ++index) {
    TMARCTag *tag = TagAt(index);
    QList<QByteArray> items = tag->Items();
    bool converted = false;
    for (QByteArray &item : items)
      if (QByteArray text = ToUtf8(item); text != item) {
        item = std::move(text);
        converted = true;
      }
    if (converted)
      tag->SetItems(items);
  }
}

// Always returns a view: the loaded one, or a blank one if the file does not exist or loading
// throws a std::exception. The blank view still gets the file name.
std::unique_ptr<TMARCView> TMARCView::CreateFromFile(const QString &fileName)
{
  if (QFileInfo::exists(fileName)) {
    try {
      return std::unique_ptr<TMARCView>(new TMARCView(fileName, 0));
    } catch (const std::exception &) {
      // After the message, control leaves the handler and goes on to the blank record below.
      MessageDlg(QStringLiteral("Record corrupted.  Creating new blank record."), mtInformation, mbOK, 0);
    }
  }
  auto view = std::make_unique<TMARCView>();
  view->SetFileName(fileName);
  return view;
}

// The default format has empty indicators, and others have their number padded to two characters.
// Every lookup by format must build its indicators here, or the texts would not match.
QByteArray TMARCView::FormatIndicators(int formatNumber)
{
  if (formatNumber == 0)
    return QByteArray();
  return MARCUnit::PadString(QByteArray::number(formatNumber), ' ', 2, false);
}

// For UNIMARC a $9 is appended to the display text. ClearPrimaryRow keeps that mark, since it
// decides to which variant the row belongs.
TMARCTag *TMARCView::AddViewTag(const QString &tagNumberText, const QByteArray &indicators, bool unimarc,
                                const QByteArray &displayText)
{
  return AddTag(tagNumberText, indicators, unimarc ? displayText + " \\9 1" : displayText);
}

// Formats

int TMARCView::FormatCount() const
{
  return GetTagCount(FormatTag);
}

QList<QByteArray> TMARCView::GetFormatNames() const
{
  QList<QByteArray> names;
  for (int entry = 0, count = FormatCount(); entry < count; ++entry)
    names.append(GetTag(FormatTag, entry)->GetSubfield('a', 0));
  return names;
}

// An entry without a tag gives an empty result here, and the setters below ignore it.
QByteArray TMARCView::GetFormatTypes(int entry) const
{
  const TMARCTag *tag = GetTag(FormatTag, entry);
  return tag ? tag->GetSubfield('b', 0) : QByteArray();
}

QByteArray TMARCView::GetFormatBibLevels(int entry) const
{
  const TMARCTag *tag = GetTag(FormatTag, entry);
  return tag ? tag->GetSubfield('c', 0) : QByteArray();
}

void TMARCView::SetFormatName(int entry, const QByteArray &text)
{
  if (TMARCTag *tag = GetTag(FormatTag, entry))
    tag->SetSubfield('a', 0, text);
}

void TMARCView::SetFormatTypes(int entry, const QByteArray &text)
{
  if (TMARCTag *tag = GetTag(FormatTag, entry))
    tag->SetSubfield('b', 0, text);
}

void TMARCView::SetFormatBibLevels(int entry, const QByteArray &text)
{
  if (TMARCTag *tag = GetTag(FormatTag, entry))
    tag->SetSubfield('c', 0, text);
}

void TMARCView::DeleteFormatTypes(int entry)
{
  if (TMARCTag *tag = GetTag(FormatTag, entry))
    tag->DeleteSubfield('b', 0);
}

void TMARCView::DeleteFormatBibLevels(int entry)
{
  if (TMARCTag *tag = GetTag(FormatTag, entry))
    tag->DeleteSubfield('c', 0);
}

// The new format starts as a copy of the default format: its rows in all three families and in all
// languages are added again under the new indicators.
void TMARCView::AddFormat()
{
  // The indicators have room for 99 formats.
  if (FormatCount() >= MaxFormats)
    return;
  AddViewTag(Number(FormatTag), QByteArray(), false, QByteArray());
  // Counted after the tag was added, so this is the number of the new format, and its entry is one
  // less.
  const int format = FormatCount();
  SetFormatName(format - 1, "NewFormat");
  const QByteArray indicators = FormatIndicators(format);
  for (const int base : {PrimaryBase, GeneralBase, ColumnBase})
    for (int language = 0, languages = LanguageCount(); language <= languages; ++language) {
      // Language 0 up to and including LanguageCount, because the default language is not part of
      // the count.
      const int number = base + language;
      // Only the tags that were there before: the copies come after them.
      for (int occurrence = 0, count = GetTagCount(number); occurrence < count; ++occurrence) {
        const TMARCTag *tag = GetTag(number, occurrence);
        // Empty indicators mark the default format; rows of other formats share the tag number and
        // must not be copied.
        if (tag->GetIndicators().isEmpty())
          AddTag(Number(number), indicators, QByteArray())->SetItems(tag->Items());
      }
    }
}

// Removes the format's tag and rows, then moves the higher formats down by one, so that entry n
// again belongs to format n + 1. CurrentFormat is not adjusted here.
void TMARCView::DeleteFormat(int entry)
{
  // Entry -1 would name the default format.
  if (entry < 0 || entry >= FormatCount())
    return;
  DeleteTag(FormatTag, entry);
  // The count after the deletion. With three formats and entry 0 deleted it is 2, and the
  // renumbering below turns 2 into 1 and then 3 into 2.
  const int formats = FormatCount();
  for (const int base : {PrimaryBase, GeneralBase, ColumnBase})
    for (int language = 0, languages = LanguageCount(); language <= languages; ++language) {
      const int number = base + language;
      const QByteArray deleted = FormatIndicators(entry + 1);
      // Backwards, because each deletion shifts the later matches down by one; counting up would
      // skip every second tag.
      for (int n = CountTagsByIndicators(number, deleted) - 1; n >= 0; --n)
        DeleteTagByIndicators(number, deleted, n);
      // Lowest format first. Starting from the top would put 3 among the rows of 2, and both would
      // then end up in 1.
      for (int format = entry + 1; format <= formats; ++format) {
        const QByteArray from = FormatIndicators(format + 1);
        // A tag no longer matches the old indicators once they are changed, so this loop runs
        // backwards too.
        for (int n = CountTagsByIndicators(number, from) - 1; n >= 0; --n)
          GetTagByIndicators(number, from, n)->SetIndicators(FormatIndicators(format));
      }
    }
}

// Languages

TMARCTag *TMARCView::GetLanguageTag() const
{
  return GetTag(LanguagesTag, 0);
}

// The default language is not counted: 0 means that only the default exists, and loops over all
// languages run up to and including this number.
int TMARCView::LanguageCount() const
{
  const TMARCTag *tag = GetLanguageTag();
  return tag ? tag->CountSubfield('a') : 0;
}

QList<QByteArray> TMARCView::GetLanguageNames() const
{
  return SubfieldsOf(GetLanguageTag(), 'a');
}

void TMARCView::SetLanguageName(int entry, const QByteArray &text)
{
  if (TMARCTag *tag = GetLanguageTag())
    tag->SetSubfield('a', entry, text);
}

// Appends the language name and gives the new language one tag for each default-language row of
// each format, so that row n is the same row in all languages.
void TMARCView::AddLanguage()
{
  // Language 100 would take the tag numbers of the next family.
  if (LanguageCount() >= MaxLanguages)
    return;
  if (!GetLanguageTag())
    AddViewTag(Number(LanguagesTag), QByteArray(), false, QByteArray());
  // Writing at the index equal to the count appends a new $a. The count read on the next line is
  // therefore the number of the new language.
  GetLanguageTag()->SetSubfield('a', LanguageCount(), "NewLanguage");
  const int language = LanguageCount();
  for (int format = 0, formats = FormatCount(); format <= formats; ++format) {
    const QByteArray indicators = FormatIndicators(format);
    // Primary rows: the label, the punctuation, the elements, the translations and the variant.
    for (int n = 0, count = CountTagsByIndicators(PrimaryBase, indicators); n < count; ++n) {
      const TMARCTag *base = GetTagByIndicators(PrimaryBase, indicators, n);
      TMARCTag *tag = AddTag(Number(PrimaryBase + language), indicators, QByteArray());
      tag->SetSubfield('a', 0, base->GetSubfield('a', 0));
      // Empty punctuation is not copied, in line with the setters, which delete the subfield for
      // an empty text.
      for (const char code : {'d', 'e'})
        if (!base->GetSubfield(code, 0).isEmpty())
          tag->SetSubfield(code, 0, base->GetSubfield(code, 0));
      // These subfields may repeat and are copied one by one under the same index, since the index
      // ties an $h to its $g and an $f to its element position.
      for (const char code : {'f', 'h', '9'}) {
        const QList<QByteArray> items = SubfieldsOf(base, code);
        for (qsizetype i = 0; i < items.size(); ++i)
          tag->SetSubfield(code, int(i), items[i]);
      }
    }
    // General columns: everything but the tag entries, the values and the width.
    for (int n = 0, count = CountTagsByIndicators(GeneralBase, indicators); n < count; ++n) {
      const TMARCTag *base = GetTagByIndicators(GeneralBase, indicators, n);
      TMARCTag *tag = AddTag(Number(GeneralBase + language), indicators, QByteArray());
      QList<QByteArray> items = base->Items();
      // Tag entries, values and widths are read from the default-language tag, so a copy here
      // would be a second version that no edit keeps up to date.
      items.removeIf([](const QByteArray &item) {
        return item.startsWith('b') || item.startsWith('g') || item.startsWith('i');
      });
      tag->SetItems(items);
    }
    // Items and patron columns: the caption alone.
    for (int n = 0, count = CountTagsByIndicators(ColumnBase, indicators); n < count; ++n) {
      const TMARCTag *base = GetTagByIndicators(ColumnBase, indicators, n);
      AddTag(Number(ColumnBase + language), indicators, QByteArray())
          ->SetSubfield('a', 0, base->GetSubfield('a', 0));
    }
  }
}

// Shifts the contents of the higher languages down by one tag number and deletes the tags of the
// highest. With three languages and entry 0 deleted, 101 takes the items of 102, 102 takes those
// of 103, and the tags 103 go.
void TMARCView::DeleteLanguage(int entry)
{
  // Entry -1 would name the default language.
  if (entry < 0 || entry >= LanguageCount())
    return;
  const int deleted = entry + 1;
  TMARCTag *languages = GetLanguageTag();
  languages->DeleteSubfield('a', entry);
  // A language tag without names is removed as a whole; AddLanguage creates it again when needed.
  if (languages->CountSubfield('a') == 0)
    DeleteTag(LanguagesTag, 0);
  // The count after the deletion, and so also the highest language number that remains.
  const int count = LanguageCount();
  for (int format = 0, formats = FormatCount(); format <= formats; ++format) {
    const QByteArray indicators = FormatIndicators(format);
    for (const int base : {PrimaryBase, GeneralBase, ColumnBase}) {
      // The default language decides how many rows there are, as the other languages follow it row
      // by row.
      const int rows = CountTagsByIndicators(base, indicators);
      // Upwards, so that each tag number is read before it is overwritten. For the last language
      // this loop does nothing, and only the deletion below runs.
      for (int number = base + deleted; number <= base + count; ++number)
        for (int row = 0; row < rows; ++row) {
          TMARCTag *to = GetTagByIndicators(number, indicators, row);
          const TMARCTag *from = GetTagByIndicators(number + 1, indicators, row);
          if (to && from)
            to->SetItems(from->Items());
        }
      // These tags were copied one number down or belong to the deleted language itself.
      const int last = base + count + 1;
      for (int n = CountTagsByIndicators(last, indicators) - 1; n >= 0; --n)
        DeleteTagByIndicators(last, indicators, n);
    }
  }
}

// Load and save

void TMARCView::CompleteSearchLinkFields()
{
  // Goes over all tags 100, so links of every format and variant are completed, but only in the
  // default language.
  for (int occurrence = 0, count = GetTagCount(PrimaryBase); occurrence < count; ++occurrence) {
    TMARCTag *tag = GetTag(PrimaryBase, occurrence);
    // A row that already names its fields keeps its choice; only a link without $p is completed.
    if (tag->CountSubfield('j') != 1 || tag->CountSubfield('p') != 0)
      continue;
    QByteArrayList positions;
    for (int element = 0, elements = tag->CountSubfield('f'); element < elements; ++element)
      positions.append(QByteArray::number(element));
    // Such a link takes all elements: with three of them $p becomes "0,1,2".
    tag->SetSubfield('p', 0, positions.join(Comma));
  }
}

// Drops the first $k of the default-language primary rows. Only CurrentFormat is treated, so it
// must still be the format to be saved.
void TMARCView::PrepareForSave()
{
  const QByteArray indicators = FormatIndicators(CurrentFormat);
  for (int n = 0, count = CountTagsByIndicators(PrimaryBase, indicators); n < count; ++n)
    GetTagByIndicators(PrimaryBase, indicators, n)->DeleteSubfield('k', 0);
}

// Checks

std::vector<const TMARCTag *> TMARCView::BaseTagsOfEveryFormat(int base) const
{
  // The pointers refer to tags inside the record, so the list is for immediate use and must not
  // outlive a change to the tags.
  std::vector<const TMARCTag *> tags;
  for (int format = 0, formats = FormatCount(); format <= formats; ++format) {
    const QByteArray indicators = FormatIndicators(format);
    for (int n = 0, count = CountTagsByIndicators(base, indicators); n < count; ++n)
      tags.push_back(GetTagByIndicators(base, indicators, n));
  }
  return tags;
}

// Stops at the first tag for which the test holds. The tests see one default-language tag at a
// time; conditions over several tags, such as the width total, need a loop of their own.
bool TMARCView::AnyBaseTag(int base, bool (*fault)(const TMARCTag &)) const
{
  for (const TMARCTag *tag : BaseTagsOfEveryFormat(base))
    if (fault(*tag))
      return true;
  return false;
}

// Each format is totalled by itself: columns of 60 and 40 in one format pass, whatever the others
// hold.
bool TMARCView::WidthNot100(int base) const
{
  for (int format = 0, formats = FormatCount(); format <= formats; ++format) {
    const QByteArray indicators = FormatIndicators(format);
    const int count = CountTagsByIndicators(base, indicators);
    qint64 total = 0;
    for (int n = 0; n < count; ++n)
      total += WidthOf(*GetTagByIndicators(base, indicators, n));
    // A format without columns has no widths to add up and is not reported, although its total is
    // 0.
    if (count > 0 && total != 100)
      return true;
  }
  return false;
}

bool TMARCView::HasPrimaryRowWithoutTag() const
{
  return AnyBaseTag(PrimaryBase, WithoutTagEntry);
}

bool TMARCView::HasDuplicatePrimaryTag() const
{
  return AnyBaseTag(PrimaryBase, DuplicateTagEntry);
}

bool TMARCView::HasPrimaryRowWithoutElements() const
{
  return AnyBaseTag(PrimaryBase, WithoutElements);
}

bool TMARCView::HasDuplicatePrimaryValue() const
{
  return AnyBaseTag(PrimaryBase, HasDuplicateValue);
}

bool TMARCView::HasSearchLinkWithoutType() const
{
  return AnyBaseTag(PrimaryBase, LinkWithoutType);
}

bool TMARCView::HasSearchLinkWithoutFields() const
{
  return AnyBaseTag(PrimaryBase, LinkWithoutFields);
}

bool TMARCView::HasGeneralRowWithoutTag() const
{
  return AnyBaseTag(GeneralBase, WithoutTagEntry);
}

bool TMARCView::HasDuplicateGeneralTag() const
{
  return AnyBaseTag(GeneralBase, DuplicateTagEntry);
}

bool TMARCView::HasGeneralRowWithoutElements() const
{
  return AnyBaseTag(GeneralBase, WithoutElements);
}

bool TMARCView::HasGeneralRowWithoutWidth() const
{
  return AnyBaseTag(GeneralBase, WithoutWidth);
}

bool TMARCView::HasGeneralWidthNot100() const
{
  return WidthNot100(GeneralBase);
}

bool TMARCView::HasDuplicateGeneralValue() const
{
  return AnyBaseTag(GeneralBase, HasDuplicateValue);
}

bool TMARCView::HasItemsColumnWithoutField() const
{
  return AnyBaseTag(ColumnBase, WithoutField);
}

bool TMARCView::HasItemsColumnWithoutWidth() const
{
  return AnyBaseTag(ColumnBase, WithoutWidth);
}

bool TMARCView::HasItemsWidthNot100() const
{
  return WidthNot100(ColumnBase);
}

// Search types

QStringList TMARCView::GetSearchTypeCaptions()
{
  QStringList captions;
  for (const TSearchType &type : SearchTypes())
    captions.append(QString::fromLatin1(type.Caption));
  return captions;
}

// Both arguments may be changed. In the older form the code sits inside the attribute: "12KW"
// becomes attribute "12" with code "KW". The caption is found only if both then match, otherwise
// the result is empty.
QString TMARCView::SearchTypeCaption(QByteArray &useAttribute, QByteArray &code)
{
  const qsizetype older = useAttribute.indexOf("KW");
  if (older >= 0) {
    useAttribute.remove(older, 2);
    code = "KW";
  }
  for (const TSearchType &type : SearchTypes())
    if (code == type.Code && useAttribute == type.UseAttribute)
      return QString::fromLatin1(type.Caption);
  return QString();
}

void TMARCView::SearchTypeCodes(const QString &caption, QByteArray &useAttribute, QByteArray &code)
{
  // Cleared first, so an unknown caption leaves both empty, which SetSearchType takes as the sign
  // to store nothing.
  useAttribute.clear();
  code.clear();
  for (const TSearchType &type : SearchTypes())
    if (caption == QLatin1String(type.Caption)) {
      useAttribute = type.UseAttribute;
      code = type.Code;
      return;
    }
}

// Rows of the primary display and columns of the tables

int TMARCView::BaseNumber(TRowFamily family)
{
  switch (family) {
  case TRowFamily::Primary:
    return PrimaryBase;
  case TRowFamily::General:
    return GeneralBase;
  case TRowFamily::Columns:
    break;
  }
  return ColumnBase;
}

// The row counts only tags of the current format, and for primary rows only those of the current
// variant, so it is not the occurrence of the tag in the record. The result is null if the row
// does not exist in that language.
TMARCTag *TMARCView::RowTag(TRowFamily family, int row, int language) const
{
  const QByteArray indicators = FormatIndicators(CurrentFormat);
  const int number = BaseNumber(family) + language;
  // Columns have no variant.
  return family == TRowFamily::Primary ? GetVariantTag(number, indicators, row, MarcVariant)
                                       : GetTagByIndicators(number, indicators, row);
}

// Calls f for the row's tag in the default and each added language, passing over languages that
// lack it. Since f runs between lookups, it must not add or delete tags, or later rows would
// shift.
template <typename F> void TMARCView::ForEachLanguageTag(TRowFamily family, int row, F f)
{
  for (int language = 0, languages = LanguageCount(); language <= languages; ++language)
    if (TMARCTag *tag = RowTag(family, row, language))
      f(*tag);
}

QList<QByteArray> TMARCView::RowLabels(TRowFamily family) const
{
  QList<QByteArray> labels;
  // The loop ends at the first row without a tag, so no separate row count is needed.
  for (int row = 0; const TMARCTag *tag = RowTag(family, row, CurrentLanguage); ++row)
    labels.append(tag->GetSubfield('a', 0));
  return labels;
}

void TMARCView::SetRowLabel(TRowFamily family, int row, const QByteArray &text)
{
  if (TMARCTag *tag = RowTag(family, row, CurrentLanguage))
    tag->SetSubfield('a', 0, text);
}

int TMARCView::RowItemCount(TRowFamily family, int row) const
{
  const TMARCTag *tag = RowTag(family, row, CurrentLanguage);
  return tag ? tag->SubfieldCount() : 0;
}

// Empties the row in all languages but leaves the tags in place, so the rows behind it keep their
// positions.
void TMARCView::ClearPrimaryRow(int row)
{
  ForEachLanguageTag(TRowFamily::Primary, row, [](TMARCTag &tag) {
    // The variant mark stays: without it a UNIMARC row would turn into a MARC 21 one.
    QList<QByteArray> items = tag.Items().mid(0, 1);
    for (const QByteArray &item : tag.Items().mid(1))
      if (item.startsWith('9'))
        items.append(item);
    tag.SetItems(items);
  });
}

void TMARCView::DeleteRow(TRowFamily family, int row)
{
  // The tags are found before any goes: each language is a tag number of its own.
  std::vector<std::pair<int, int>> tags;
  ForEachLanguageTag(family, row,
                     [&](TMARCTag &tag) { tags.emplace_back(tag.GetTagNumber(), tag.GetOccurrence()); });
  for (const auto &[number, occurrence] : tags)
    DeleteTag(number, occurrence);
}

// Moves the row in each language, so that positions still match afterwards. Row positions are
// turned into occurrences first, because the occurrences of a tag number also count the rows of
// other formats and variants.
void TMARCView::MoveRow(TRowFamily family, int from, int to)
{
  for (int language = 0, languages = LanguageCount(); language <= languages; ++language) {
    const TMARCTag *source = RowTag(family, from, language);
    const TMARCTag *target = RowTag(family, to, language);
    if (source && target)
      MoveTagOccurrence(BaseNumber(family) + language, source->GetOccurrence(), target->GetOccurrence());
  }
}

// Keeps only the first item of the tag. In the default language this also removes the tag entries,
// values and width, which are stored there for all languages.
void TMARCView::ClearGeneralRow(int column)
{
  // The other languages keep their texts.
  if (TMARCTag *tag = RowTag(TRowFamily::General, column, CurrentLanguage))
    tag->SetItems(tag->Items().mid(0, 1));
}

// Read from the default language, where tag entries are kept; entries that do not begin with a
// letter or digit are left out.
QList<QByteArray> TMARCView::RowTagEntries(TRowFamily family, int row) const
{
  QList<QByteArray> tags = SubfieldsOf(RowTag(family, row, 0), 'b');
  tags.removeIf([](const QByteArray &entry) { return !BeginsAlphaNumeric(entry); });
  return tags;
}

void TMARCView::SetRowTagEntry(TRowFamily family, int row, int n, const QByteArray &text)
{
  if (TMARCTag *tag = RowTag(family, row, 0))
    tag->SetSubfield('b', n, text);
}

void TMARCView::DeleteRowTagEntry(TRowFamily family, int row, int n)
{
  if (TMARCTag *tag = RowTag(family, row, 0))
    tag->DeleteSubfield('b', n);
}

void TMARCView::MoveRowTagEntry(TRowFamily family, int row, int from, int to)
{
  if (TMARCTag *tag = RowTag(family, row, 0))
    tag->MoveSubfield('b', from, to);
}

QString TMARCView::TagTypeOfSelector(const QByteArray &selector)
{
  // Other selectors ("Status" among them) show as a normal tag.
  return selector == "Leader" ? QStringLiteral("Leader") : QStringLiteral("Normal Tag");
}

QString TMARCView::RowTagType(TRowFamily family, int row) const
{
  const TMARCTag *tag = RowTag(family, row, 0);
  return tag ? TagTypeOfSelector(tag->GetSubfield('b', 0)) : QString();
}

// Only "Leader" writes something, replacing the first entry. For other types the entry stays until
// it is set or removed by its own call.
void TMARCView::SetRowTagType(TRowFamily family, int row, const QString &type)
{
  if (type == QLatin1String("Leader"))
    SetRowTagEntry(family, row, 0, "Leader");
}

void TMARCView::DeleteRowLeaderSelector(TRowFamily family, int row)
{
  TMARCTag *tag = RowTag(family, row, 0);
  // A first entry beginning with a letter is a selector and goes, while a tag number such as "245"
  // stays. The test for empty text comes first, because an empty entry has no first character.
  if (tag && !tag->GetSubfield('b', 0).isEmpty() && IsLetter(QChar::fromLatin1(tag->GetSubfield('b', 0)[0])))
    tag->DeleteSubfield('b', 0);
}

// Occurrences shown

bool TMARCView::IsShowAll(int row) const
{
  // $c holds the mode and the count in one text, such as "All", "First3" or "Last12". The three
  // mode tests look at its beginning only.
  const TMARCTag *tag = BaseTag(row);
  return tag && tag->GetSubfield('c', 0).startsWith("All");
}

bool TMARCView::IsShowFirst(int row) const
{
  const TMARCTag *tag = BaseTag(row);
  return tag && tag->GetSubfield('c', 0).startsWith("First");
}

bool TMARCView::IsShowLast(int row) const
{
  const TMARCTag *tag = BaseTag(row);
  return tag && tag->GetSubfield('c', 0).startsWith("Last");
}

// Takes up to two characters after the five of "First": "First10" gives "10". It means something
// only while IsShowFirst holds, as "Last12" would give "2" here.
QByteArray TMARCView::GetShowFirstCount(int row) const
{
  const TMARCTag *tag = BaseTag(row);
  return tag ? tag->GetSubfield('c', 0).mid(5, 2) : QByteArray();
}

// As above, but after the four characters of "Last": "Last5" gives "5".
QByteArray TMARCView::GetShowLastCount(int row) const
{
  const TMARCTag *tag = BaseTag(row);
  return tag ? tag->GetSubfield('c', 0).mid(4, 2) : QByteArray();
}

// Stores the text as given, so it must begin with the word that the mode tests look for. All three
// modes share this subfield, and setting one replaces another.
void TMARCView::SetShowAll(int row, const QByteArray &text)
{
  if (TMARCTag *tag = BaseTag(row))
    tag->SetSubfield('c', 0, text);
}

void TMARCView::SetShowFirst(int row, const QByteArray &text)
{
  SetShowAll(row, text);
}

void TMARCView::SetShowLast(int row, const QByteArray &text)
{
  SetShowAll(row, text);
}

void TMARCView::ClearShowMode(int row)
{
  if (TMARCTag *tag = BaseTag(row))
    tag->DeleteSubfield('c', 0);
}

// Punctuation

QByteArray TMARCView::GetBeginPunctuation(int row) const
{
  const TMARCTag *tag = LanguageTag(row);
  return tag ? tag->GetSubfield('d', 0) : QByteArray();
}

QByteArray TMARCView::GetEndPunctuation(int row) const
{
  const TMARCTag *tag = LanguageTag(row);
  return tag ? tag->GetSubfield('e', 0) : QByteArray();
}

// An empty text deletes the subfield, so a row without punctuation carries no empty $d.
void TMARCView::SetBeginPunctuation(int row, const QByteArray &text)
{
  if (TMARCTag *tag = LanguageTag(row))
    text.isEmpty() ? tag->DeleteSubfield('d', 0) : tag->SetSubfield('d', 0, text);
}

void TMARCView::SetEndPunctuation(int row, const QByteArray &text)
{
  if (TMARCTag *tag = LanguageTag(row))
    text.isEmpty() ? tag->DeleteSubfield('e', 0) : tag->SetSubfield('e', 0, text);
}

// Elements

QList<QByteArray> TMARCView::RowElements(TRowFamily family, int row) const
{
  return SubfieldsOf(RowTag(family, row, CurrentLanguage), 'f');
}

// The element is added at the end in every language with the same text; SetRowElement can then
// change it for the current language alone. This keeps element positions equal in all languages,
// as value lists refer to them.
void TMARCView::AddRowElement(TRowFamily family, int row, const QByteArray &element)
{
  ForEachLanguageTag(family, row,
                     [&](TMARCTag &tag) { tag.SetSubfield('f', tag.CountSubfield('f'), element); });
}

void TMARCView::SetRowElement(TRowFamily family, int row, int element, const QByteArray &text)
{
  if (TMARCTag *tag = RowTag(family, row, CurrentLanguage))
    tag->SetSubfield('f', element, text);
}

void TMARCView::DeleteRowElement(TRowFamily family, int row, int element)
{
  ForEachLanguageTag(family, row, [element](TMARCTag &tag) { tag.DeleteSubfield('f', element); });
  // Must come after the elements are deleted, since the renumbering there relies on the element
  // count already being one less.
  DeleteElementValues(family, row, element);
}

int TMARCView::ElementCount(const TMARCTag *tag)
{
  return tag ? tag->CountSubfield('f') : 0;
}

// Value lists

int TMARCView::IndexOfValueList(TRowFamily family, int row, int element) const
{
  // A list such as "2,a,b" holds the values a and b of element 2. The search goes by this position
  // and returns the index of the $g, which differs from the element when earlier elements have no
  // list.
  const QList<QByteArray> lists = SubfieldsOf(RowTag(family, row, 0), 'g');
  for (qsizetype i = 0; i < lists.size(); ++i) {
    const QString first = QString::fromLatin1(GetFirstField(lists[i], Comma));
    int position = 0;
    // A general column's list that does not begin with a number is an error, not passed over.
    if (family == TRowFamily::General)
      position = StrToInt(first);
    else if (!TryStrToInt(first, position))
      continue;
    if (position == element)
      return int(i);
  }
  // No list means that the element has no values; callers test for a negative index before using
  // it.
  return -1;
}

QByteArray TMARCView::ValueList(TRowFamily family, int row, int element) const
{
  const int index = IndexOfValueList(family, row, element);
  return index < 0 ? QByteArray() : RowTag(family, row, 0)->GetSubfield('g', index);
}

// Translations have no search of their own: the $h belonging to a $g has the same index in each
// language. Edits to one must therefore always be made to the other.
QByteArray TMARCView::TranslationList(TRowFamily family, int row, int element, int language) const
{
  const int index = IndexOfValueList(family, row, element);
  const TMARCTag *tag = RowTag(family, row, language);
  return index < 0 || !tag ? QByteArray() : tag->GetSubfield('h', index);
}

// Gives one line for each value, with its translation after a space. The lists are sorted first,
// so this call can change the record and the positions of values known to the caller.
QList<QByteArray> TMARCView::ValueTranslations(TRowFamily family, int row, int element)
{
  SortValues(family, row, element);
  const QByteArray values = ValueList(family, row, element);
  const QByteArray translations = TranslationList(family, row, element, CurrentLanguage);
  QList<QByteArray> lines;
  if (values.isEmpty())
    return lines;
  // Fields count from 1 and the first is the element position, so values start at field 2. The
  // lists "0,a,b" and "0,Apple,Pear" give "a Apple" and "b Pear".
  for (int field = 2, count = FieldCount(values, Comma); field <= count; ++field)
    lines.append(GetField(values, Comma, field) + ' ' + GetField(translations, Comma, field));
  return lines;
}

// The value index counts from 0, and the offset of 2 skips the position field: value 0 is field 2.
QByteArray TMARCView::ValueOf(TRowFamily family, int row, int element, int value) const
{
  return GetField(ValueList(family, row, element), Comma, value + 2);
}

QByteArray TMARCView::TranslationOf(TRowFamily family, int row, int element, int value) const
{
  return GetField(TranslationList(family, row, element, CurrentLanguage), Comma, value + 2);
}

// Suggests the character after the first one of the last value: "1,a,c" gives "d", and a last
// value "12" gives "2". The key may already be in the list; the checks for duplicate values report
// that.
QByteArray TMARCView::NextValueKey(TRowFamily family, int row, int element) const
{
  const QByteArray values = ValueList(family, row, element);
  const QByteArray last = GetLastField(values, Comma);
  if (values.isEmpty() || last.isEmpty())
    return "0";
  // After z the keys start again at a.
  if (last[0] == 'z')
    return "a";
  const char next = char(last[0] + 1);
  // A comma as key would split the list into one more field, so it is replaced.
  return next == Comma ? QByteArray("a") : QByteArray(1, next);
}

// Adds a value to the shared list and a placeholder translation in every language. For element 2
// without a list this gives "2,0" in $g and "2,NewTranslation" in $h.
void TMARCView::AddValueTranslation(TRowFamily family, int row, int element)
{
  TMARCTag *base = RowTag(family, row, 0);
  if (!base)
    return;
  // Taken before a new list is created. Afterwards the last field of the list "2" would be the
  // position itself, and the first key would be "3" instead of "0".
  const QByteArray key = NextValueKey(family, row, element);
  int index = IndexOfValueList(family, row, element);
  if (index < 0) {
    // A new list goes behind the existing ones, so their indexes, and with them the matching $h,
    // do not change.
    index = base->CountSubfield('g');
    base->SetSubfield('g', index, QByteArray::number(element));
  }
  base->SetSubfield('g', index, base->GetSubfield('g', index) + Comma + key);
  ForEachLanguageTag(family, row, [&](TMARCTag &tag) {
    // A language that has no $h at this index yet starts its list with the element position, as
    // the $g does.
    const QByteArray list =
        tag.CountSubfield('h') > index ? tag.GetSubfield('h', index) : QByteArray::number(element);
    tag.SetSubfield('h', index, list + ",NewTranslation");
  });
}

void TMARCView::SetValue(TRowFamily family, int row, int element, int value, const QByteArray &text)
{
  const int index = IndexOfValueList(family, row, element);
  if (index >= 0) {
    TMARCTag *base = RowTag(family, row, 0);
    base->SetSubfield('g', index, SetField(base->GetSubfield('g', index), Comma, value + 2, text));
  }
}

// Changes the current language only, and only an existing list; AddValueTranslation is the call
// that creates one.
void TMARCView::SetTranslation(TRowFamily family, int row, int element, int value, const QByteArray &text)
{
  const int index = IndexOfValueList(family, row, element);
  TMARCTag *tag = RowTag(family, row, CurrentLanguage);
  if (index >= 0 && tag && tag->CountSubfield('h') > index)
    tag->SetSubfield('h', index, SetField(tag->GetSubfield('h', index), Comma, value + 2, text));
}

// Deletes the value and its translation in all languages under the same field number, so the
// remaining pairs still match.
void TMARCView::DeleteValueTranslation(TRowFamily family, int row, int element, int value)
{
  const int index = IndexOfValueList(family, row, element);
  if (index < 0)
    return;
  TMARCTag *base = RowTag(family, row, 0);
  const QByteArray values = DeleteField(base->GetSubfield('g', index), Comma, value + 2);
  // With one field left, only the element position remains: "2,a" becomes "2". Such a list is
  // deleted, and so is the $h at its index in each language.
  const bool removed = FieldCount(values, Comma) == 1;
  if (removed)
    base->DeleteSubfield('g', index);
  else
    base->SetSubfield('g', index, values);
  ForEachLanguageTag(family, row, [&](TMARCTag &tag) {
    // Tested because a language may have fewer translation lists than there are value lists.
    if (tag.CountSubfield('h') <= index)
      return;
    if (removed)
      tag.DeleteSubfield('h', index);
    else
      tag.SetSubfield('h', index, DeleteField(tag.GetSubfield('h', index), Comma, value + 2));
  });
}

// An insertion sort that repeats each move in the translations of every language, so value and
// translation stay paired. Values compare as bytes, so "10" comes before "2".
void TMARCView::SortValues(TRowFamily family, int row, int element)
{
  const int index = IndexOfValueList(family, row, element);
  if (index < 0)
    return;
  TMARCTag *base = RowTag(family, row, 0);
  QByteArray values = base->GetSubfield('g', index);
  const int count = FieldCount(values, Comma);
  // The fields from 2 up to this one are already in order, and the field after it is placed among
  // them. "0,c,a,b" becomes "0,a,c,b" and then "0,a,b,c".
  for (int field = 2; field < count; ++field) {
    const QByteArray next = GetField(values, Comma, field + 1);
    if (!(next < GetField(values, Comma, field)))
      continue;
    // In front of the first greater value, so that equal values keep their order.
    int to = 2;
    // Always ends, since the test above found the value at field to be greater.
    while (!(next < GetField(values, Comma, to)))
      ++to;
    values = MoveField(values, Comma, field + 1, to);
    ForEachLanguageTag(family, row, [&](TMARCTag &tag) {
      if (tag.CountSubfield('h') > index)
        tag.SetSubfield('h', index, MoveField(tag.GetSubfield('h', index), Comma, field + 1, to));
    });
  }
  // The value list is sorted in a local copy and stored once, while the translations were stored
  // after each move.
  base->SetSubfield('g', index, values);
}

// Deletes the lists of the element and closes the gap in the positions of the later ones. The
// element itself must already be gone from $f.
void TMARCView::DeleteElementValues(TRowFamily family, int row, int element)
{
  TMARCTag *base = RowTag(family, row, 0);
  if (!base)
    return;
  const int index = IndexOfValueList(family, row, element);
  if (index >= 0) {
    base->DeleteSubfield('g', index);
    ForEachLanguageTag(family, row, [index](TMARCTag &tag) { tag.DeleteSubfield('h', index); });
  }
  // The count is that after the deletion, so it equals the last position in use before. With
  // elements 0 to 3 and 1 deleted, 2 becomes 1 and 3 becomes 2. Going upwards keeps each target
  // position free.
  for (int later = element + 1, count = ElementCount(base); later <= count; ++later)
    RenumberValueLists(family, row, later, later - 1);
}

// Follows an element that moves from oldElement to newElement by rewriting the first field of the
// lists; their order in the tag does not change. Moving 3 to 1 turns the positions 1, 2 and 3 into
// 2, 3 and 1.
void TMARCView::RenumberValueLists(TRowFamily family, int row, int oldElement, int newElement)
{
  TMARCTag *base = RowTag(family, row, 0);
  if (!base)
    return;
  for (int index = 0, count = base->CountSubfield('g'); index < count; ++index) {
    const int position = ElementOfList(base->GetSubfield('g', index));
    int renumbered = position;
    if (newElement <= position && position < oldElement)
      renumbered = position + 1;
    else if (position == oldElement)
      renumbered = newElement;
    if (renumbered == position)
      continue;
    const QByteArray first = QByteArray::number(renumbered);
    ForEachLanguageTag(family, row, [&](TMARCTag &tag) {
      // The translation list repeats the element position as its first field, so it must change
      // together with the value list.
      if (tag.CountSubfield('h') > index)
        tag.SetSubfield('h', index, SetFirstField(tag.GetSubfield('h', index), Comma, first));
    });
    base->SetSubfield('g', index, SetFirstField(base->GetSubfield('g', index), Comma, first));
  }
}

// Widths of the general, items and patron columns

QByteArray TMARCView::RowWidth(TRowFamily family, int column) const
{
  const TMARCTag *tag = RowTag(family, column, 0);
  return tag ? tag->GetSubfield('i', 0) : QByteArray();
}

// Stored as text without a test; a text that is not a number becomes an error only when the widths
// are added up.
void TMARCView::SetRowWidth(TRowFamily family, int column, const QByteArray &text)
{
  if (TMARCTag *tag = RowTag(family, column, 0))
    tag->SetSubfield('i', 0, text);
}

// Adds up the current format alone, while the width checks go through all formats. No columns give
// 0.
qint64 TMARCView::WidthTotal(TRowFamily family) const
{
  const int base = BaseNumber(family);
  const QByteArray indicators = FormatIndicators(CurrentFormat);
  qint64 total = 0;
  for (int n = 0, count = CountTagsByIndicators(base, indicators); n < count; ++n)
    total += WidthOf(*GetTagByIndicators(base, indicators, n));
  return total;
}

// Items and patron columns

QByteArray TMARCView::GetColumnField(int column) const
{
  const TMARCTag *tag = RowTag(TRowFamily::Columns, column, 0);
  return tag ? tag->GetSubfield('b', 0) : QByteArray();
}

void TMARCView::SetColumnField(int column, int number)
{
  if (TMARCTag *tag = RowTag(TRowFamily::Columns, column, 0))
    tag->SetSubfield('b', 0, QByteArray::number(number));
}

// 880 handling

int TMARCView::GetTag880Selection(int row) const
{
  // The stored number is one above the index from 2 on: 2 gives 1 and 3 gives 2, while 0 and 1
  // stand for themselves. Without a readable number the result is -1.
  const TMARCTag *tag = BaseTag(row);
  int stored = 0;
  if (!tag || tag->CountSubfield('n') == 0 ||
      !TryStrToInt(QString::fromLatin1(tag->GetSubfield('n', 0)), stored))
    return -1;
  return stored > 1 ? stored - 1 : stored;
}

void TMARCView::SetTag880Selection(int row, int index)
{
  // The reverse of the reading: index 0 is stored as 0, 1 as 2 and 2 as 3. This never stores 1,
  // though reading accepts it.
  if (TMARCTag *tag = BaseTag(row))
    tag->SetSubfield('n', 0, QByteArray::number(index <= 0 ? index : index + 1));
}

// The presence of $o is what counts; its text is not looked at.
bool TMARCView::GetDisplay880Link(int row) const
{
  const TMARCTag *tag = BaseTag(row);
  return tag && tag->CountSubfield('o') > 0;
}

void TMARCView::SetDisplay880Link(int row, bool flag)
{
  if (TMARCTag *tag = BaseTag(row))
    flag ? tag->SetSubfield('o', 0, "Exists") : tag->DeleteSubfield('o', 0);
}

// OPAC search hyperlink

bool TMARCView::IsSearchLink(int row) const
{
  const TMARCTag *tag = BaseTag(row);
  return tag && tag->CountSubfield('j') == 1;
}

void TMARCView::SetSearchLink(int row)
{
  if (TMARCTag *tag = BaseTag(row))
    tag->SetSubfield('j', 0, "Exists");
}

// Removes the settings of the link, with loops because a subfield may be repeated and a single
// deletion would leave the others.
void TMARCView::ClearSearchLink(int row)
{
  if (TMARCTag *base = BaseTag(row))
    for (const char code : {'j', 'k', 'l', 'm', 'r'})
      while (base->CountSubfield(code) > 0)
        base->DeleteSubfield(code, 0);
  if (TMARCTag *tag = LanguageTag(row))
    for (const char code : {'p', 's'})
      while (tag->CountSubfield(code) > 0)
        tag->DeleteSubfield(code, 0);
}

// Not const, because reading a type in the older form rewrites it with attribute and code in
// separate subfields.
QString TMARCView::GetSearchType(int row)
{
  TMARCTag *tag = BaseTag(row);
  if (!tag)
    return QString();
  const QByteArray storedAttribute = tag->GetSubfield('m', 0);
  const QByteArray storedCode = tag->GetSubfield('r', 0);
  QByteArray useAttribute = storedAttribute;
  QByteArray code = storedCode;
  const QString caption = SearchTypeCaption(useAttribute, code);
  // Only a type stored in the older form is written back: a row without a type gets none.
  if (useAttribute != storedAttribute || code != storedCode) {
    tag->SetSubfield('m', 0, useAttribute);
    tag->SetSubfield('r', 0, code);
  }
  return caption;
}

// An unknown caption, or a type lacking an attribute or a code, leaves the stored type as it was.
void TMARCView::SetSearchType(int row, const QString &caption)
{
  QByteArray useAttribute, code;
  SearchTypeCodes(caption, useAttribute, code);
  TMARCTag *tag = BaseTag(row);
  if (tag && !useAttribute.isEmpty() && !code.isEmpty()) {
    tag->SetSubfield('m', 0, useAttribute);
    tag->SetSubfield('r', 0, code);
  }
}

void TMARCView::SetNonFilingIndicator(int row, const QByteArray &text)
{
  if (TMARCTag *tag = BaseTag(row))
    tag->SetSubfield('l', 0, text);
}

// A missing or empty $l counts as "None" as well. Without a row all three of these tests are
// false.
bool TMARCView::IsNonFilingNone(int row) const
{
  const TMARCTag *tag = BaseTag(row);
  if (!tag)
    return false;
  const QByteArray indicator = tag->GetSubfield('l', 0);
  return indicator.isEmpty() || indicator == "None";
}

bool TMARCView::IsNonFilingFirst(int row) const
{
  const TMARCTag *tag = BaseTag(row);
  return tag && tag->GetSubfield('l', 0) == "First";
}

bool TMARCView::IsNonFilingSecond(int row) const
{
  const TMARCTag *tag = BaseTag(row);
  return tag && tag->GetSubfield('l', 0) == "Second";
}

QByteArray TMARCView::GetSearchLinkFields(int row) const
{
  const TMARCTag *tag = LanguageTag(row);
  return tag ? tag->GetSubfield('p', 0) : QByteArray();
}

// Appends the element position: "0,2" with element 3 becomes "0,2,3". Positions are kept in the
// order in which they are added, and repeats are not filtered out.
void TMARCView::AddSearchLinkField(int row, int element)
{
  TMARCTag *tag = LanguageTag(row);
  if (!tag)
    return;
  const QByteArray fields = tag->GetSubfield('p', 0);
  const QByteArray field = QByteArray::number(element);
  tag->SetSubfield('p', 0, fields.isEmpty() ? field : fields + Comma + field);
}

// Compares whole fields, so removing 1 leaves 12 alone, and takes out only the first match.
void TMARCView::RemoveSearchLinkField(int row, int element)
{
  TMARCTag *tag = LanguageTag(row);
  if (!tag)
    return;
  QByteArray fields = tag->GetSubfield('p', 0);
  const QByteArray field = QByteArray::number(element);
  for (int n = 1, count = FieldCount(fields, Comma); n <= count; ++n)
    if (GetField(fields, Comma, n) == field) {
      fields = DeleteField(fields, Comma, n);
      break;
    }
  // The last position takes the subfield with it, because HasSearchLinkWithoutFields counts $p and
  // does not look for an empty one.
  if (fields.isEmpty())
    tag->DeleteSubfield('p', 0);
  else
    tag->SetSubfield('p', 0, fields);
}

// A default-language link left without $p is reported by HasSearchLinkWithoutFields, and if loaded
// again in that state it gets all its elements from CompleteSearchLinkFields.
void TMARCView::ClearSearchLinkFields(int row)
{
  if (TMARCTag *tag = LanguageTag(row))
    tag->DeleteSubfield('p', 0);
}

bool TMARCView::GetSearchLinksBySubfield(int row) const
{
  const TMARCTag *tag = LanguageTag(row);
  return tag && tag->CountSubfield('q') > 0;
}

void TMARCView::SetSearchLinksBySubfield(int row, bool flag)
{
  if (TMARCTag *tag = LanguageTag(row))
    flag ? tag->SetSubfield('q', 0, "Exists") : tag->DeleteSubfield('q', 0);
}

QByteArray TMARCView::GetLinkingEntryCode(int row) const
{
  const TMARCTag *tag = LanguageTag(row);
  return tag ? tag->GetSubfield('s', 0) : QByteArray();
}

void TMARCView::SetLinkingEntryCode(int row, const QByteArray &text)
{
  if (TMARCTag *tag = LanguageTag(row))
    text.isEmpty() ? tag->DeleteSubfield('s', 0) : tag->SetSubfield('s', 0, text);
}

// True if no entry has a number other than 1 or 760 to 789 in its first three characters: "773"
// passes and "245" does not. A row without entries is false.
bool TMARCView::IsLinkingEntryRow(int row) const
{
  const TMARCTag *tag = BaseTag(row);
  if (!tag || tag->CountSubfield('b') == 0)
    return false;
  for (const QByteArray &entry : SubfieldsOf(tag, 'b')) {
    int number = 0;
    // Entries that do not begin with a number, such as "Leader", neither pass nor fail the row.
    if (TryStrToInt(QString::fromLatin1(entry.left(3)), number) && number != 1 &&
        (number < 760 || number > 789))
      return false;
  }
  return true;
}
