// A client display view: the MARC record that tells one screen of the staff client or of the web
// catalogue what to show, with the operations that keep its structure consistent.
//
// Layout of the record:
//   025      one per format besides the default: $a name, $b types, $c bibliographic levels
//   050      the languages besides the default: one $a per language, its name
//   100 + L  primary display rows in language L (0 the default)
//   200 + L  general tabular display columns in language L
//   300 + L  items and patron display columns in language L
//   999      $a the view type (written to view files)
// A row of format f is the group of tags, one per language, with the format's indicators that stand
// at the same position among the tags of their number with those indicators. Its tag of language 0
// (the base tag) holds what does not depend on the language. A primary row of the UNIMARC variant
// carries one $9 item with the data 1 in each of its tags.
//
// Row operations work in CurrentFormat and CurrentLanguage and, for primary rows, in MarcVariant;
// rows are addressed by their position R from 0. A getter of a row that does not exist answers its
// empty value and a setter does nothing.
#pragma once

#include "marc/MARCUnit.h"

#include <QList>
#include <QStringList>
#include <memory>

class TMARCView : public TMARCRec {
public:
  // The blank view.
  TMARCView();
  // The view read from its stored text; reader failures propagate.
  explicit TMARCView(const QByteArray &text);
  // The view of a file. A file that cannot be read gives the blank view after telling the user; a
  // missing file gives it silently. Either way the view keeps the file's name.
  static std::unique_ptr<TMARCView> CreateFromFile(const QString &fileName);
  // The view's texts become UTF-8, as the database keeps them: in every item, a byte that begins
  // no UTF-8 character (a one-byte character another system wrote) becomes the character it
  // stands for in Windows-1252; UTF-8 characters stay byte for byte. The writer makes the leader
  // and directory of the new lengths.
  void ConvertTextsToUtf8();

  int CurrentFormat = 0;
  int CurrentLanguage = 0;
  // 0 the MARC 21 rows of the primary display, 1 its UNIMARC rows.
  int MarcVariant = 0;

  // Primary rows are tags 100 + L of the current variant, general columns tags 200 + L and items
  // and patron columns tags 300 + L; a row of each is found by its position in the current format.
  enum class TRowFamily { Primary, General, Columns };
  static constexpr const char *NewFixedField = "%1.1";
  static constexpr const char *NewSubfield = "%x*";

  // What primary rows and general columns share: the pages' lists work on them by family.
  // The number of the family's tags in the default language.
  static int BaseNumber(TRowFamily family);
  QList<QByteArray> RowLabels(TRowFamily family) const;
  void DeleteRow(TRowFamily family, int row);
  void MoveRow(TRowFamily family, int from, int to);
  void SetRowLabel(TRowFamily family, int row, const QByteArray &text);
  int RowItemCount(TRowFamily family, int row) const;
  QList<QByteArray> RowTagEntries(TRowFamily family, int row) const;
  void SetRowTagEntry(TRowFamily family, int row, int n, const QByteArray &text);
  void DeleteRowTagEntry(TRowFamily family, int row, int n);
  void MoveRowTagEntry(TRowFamily family, int row, int from, int to);
  QString RowTagType(TRowFamily family, int row) const;
  void SetRowTagType(TRowFamily family, int row, const QString &type);
  void DeleteRowLeaderSelector(TRowFamily family, int row);
  QList<QByteArray> RowElements(TRowFamily family, int row) const;
  void AddRowElement(TRowFamily family, int row, const QByteArray &element);
  void SetRowElement(TRowFamily family, int row, int element, const QByteArray &text);
  void DeleteRowElement(TRowFamily family, int row, int element);
  int IndexOfValueList(TRowFamily family, int row, int element) const;
  QByteArray ValueList(TRowFamily family, int row, int element) const;
  QByteArray TranslationList(TRowFamily family, int row, int element, int language) const;
  QList<QByteArray> ValueTranslations(TRowFamily family, int row, int element);
  // The value-th value of the list and its translation in the current language, each as stored
  // (either may hold blanks).
  QByteArray ValueOf(TRowFamily family, int row, int element, int value) const;
  QByteArray TranslationOf(TRowFamily family, int row, int element, int value) const;
  QByteArray NextValueKey(TRowFamily family, int row, int element) const;
  void AddValueTranslation(TRowFamily family, int row, int element);
  void SetValue(TRowFamily family, int row, int element, int value, const QByteArray &text);
  void SetTranslation(TRowFamily family, int row, int element, int value, const QByteArray &text);
  void DeleteValueTranslation(TRowFamily family, int row, int element, int value);
  void SortValues(TRowFamily family, int row, int element);
  void DeleteElementValues(TRowFamily family, int row, int element);
  void RenumberValueLists(TRowFamily family, int row, int oldElement, int newElement);

  // Tags and indicators.
  // "" for the default format, else the number padded on the left with blanks to two places.
  static QByteArray FormatIndicators(int formatNumber);
  TMARCTag *AddViewTag(const QString &tagNumberText, const QByteArray &indicators, bool unimarc,
                       const QByteArray &displayText);

  // Formats: entry e is the e-th 025 tag, format e + 1.
  int FormatCount() const;
  QList<QByteArray> GetFormatNames() const;
  QByteArray GetFormatTypes(int entry) const;
  QByteArray GetFormatBibLevels(int entry) const;
  void SetFormatName(int entry, const QByteArray &text);
  void SetFormatTypes(int entry, const QByteArray &text);
  void SetFormatBibLevels(int entry, const QByteArray &text);
  void DeleteFormatTypes(int entry);
  void DeleteFormatBibLevels(int entry);
  // A new format named "NewFormat" with a copy of every row of the default format; nothing when
  // the view has 99 formats besides the default.
  void AddFormat();
  // The format and its rows go; the later formats move down one.
  void DeleteFormat(int entry);

  // Languages: entry e is the e-th $a of 050, language e + 1.
  TMARCTag *GetLanguageTag() const;
  int LanguageCount() const;
  QList<QByteArray> GetLanguageNames() const;
  void SetLanguageName(int entry, const QByteArray &text);
  // A new language named "NewLanguage"; every row gets a tag in it with the base tag's texts.
  // Nothing when the view has 99 languages besides the default.
  void AddLanguage();
  // The language and its tags go; the later languages move down one.
  void DeleteLanguage(int entry);

  // Load and save.
  // A primary row linked to a search with no link fields links on all its elements.
  void CompleteSearchLinkFields();
  // Drops the obsolete $k of the current format's primary rows.
  void PrepareForSave();

  // Checks made before saving: true when the view has the fault.
  bool HasPrimaryRowWithoutTag() const;
  bool HasDuplicatePrimaryTag() const;
  bool HasPrimaryRowWithoutElements() const;
  bool HasDuplicatePrimaryValue() const;
  bool HasSearchLinkWithoutType() const;
  bool HasSearchLinkWithoutFields() const;
  bool HasGeneralRowWithoutTag() const;
  bool HasDuplicateGeneralTag() const;
  bool HasGeneralRowWithoutElements() const;
  bool HasGeneralRowWithoutWidth() const;
  // Widths are converted strictly: run after HasGeneralRowWithoutWidth.
  bool HasGeneralWidthNot100() const;
  bool HasDuplicateGeneralValue() const;
  bool HasItemsColumnWithoutField() const;
  bool HasItemsColumnWithoutWidth() const;
  bool HasItemsWidthNot100() const;
  // Patron columns are tags 300 as items columns are; the view type decides which page shows them.
  bool HasPatronColumnWithoutField() const { return HasItemsColumnWithoutField(); }
  bool HasPatronColumnWithoutWidth() const { return HasItemsColumnWithoutWidth(); }
  bool HasPatronWidthNot100() const { return HasItemsWidthNot100(); }

  // Search types: caption ("KW: Author"), category code and use attribute.
  static QStringList GetSearchTypeCaptions();
  // The caption of the first search type with the code and use attribute, or "". A use attribute
  // holding "KW" (an older form) loses it and the code becomes "KW"; both come back corrected.
  static QString SearchTypeCaption(QByteArray &useAttribute, QByteArray &code);
  // The use attribute and code of the first search type with the caption; both empty when none.
  static void SearchTypeCodes(const QString &caption, QByteArray &useAttribute, QByteArray &code);

  // Primary display rows.
  QList<QByteArray> GetTagLabels() const { return RowLabels(TRowFamily::Primary); }
  void SetTagLabel(int row, const QByteArray &text) { SetRowLabel(TRowFamily::Primary, row, text); }
  int PrimaryItemCount(int row) const { return RowItemCount(TRowFamily::Primary, row); }
  // Every language tag of the row keeps only its label (and its variant mark).
  void ClearPrimaryRow(int row);
  // The row's tag goes in every language; the rows after it move up one.
  void DeletePrimaryRow(int row) { DeleteRow(TRowFamily::Primary, row); }
  // The row's tag takes the place of row To's tag in every language.
  void MovePrimaryRow(int from, int to) { MoveRow(TRowFamily::Primary, from, to); }

  // Tag entries ($b of the base tag).
  QList<QByteArray> GetPrimaryTags(int row) const { return RowTagEntries(TRowFamily::Primary, row); }
  void SetPrimaryTag(int row, int n, const QByteArray &text)
  {
    SetRowTagEntry(TRowFamily::Primary, row, n, text);
  }
  void DeletePrimaryTag(int row, int n) { DeleteRowTagEntry(TRowFamily::Primary, row, n); }
  void MovePrimaryTag(int row, int from, int to) { MoveRowTagEntry(TRowFamily::Primary, row, from, to); }
  // "Leader" or "Normal Tag".
  QString GetPrimaryTagType(int row) const { return RowTagType(TRowFamily::Primary, row); }
  void SetPrimaryTagType(int row, const QString &type) { SetRowTagType(TRowFamily::Primary, row, type); }
  void DeleteLeaderSelector(int row) { DeleteRowLeaderSelector(TRowFamily::Primary, row); }
  static QString TagTypeOfSelector(const QByteArray &selector);

  // Occurrences shown ($c of the base tag): "All", "First" or "Last" followed by a count.
  bool IsShowAll(int row) const;
  bool IsShowFirst(int row) const;
  bool IsShowLast(int row) const;
  QByteArray GetShowFirstCount(int row) const;
  QByteArray GetShowLastCount(int row) const;
  void SetShowAll(int row, const QByteArray &text);
  void SetShowFirst(int row, const QByteArray &text);
  void SetShowLast(int row, const QByteArray &text);
  void ClearShowMode(int row);

  // Punctuation of the language tag; an empty text removes it.
  QByteArray GetBeginPunctuation(int row) const;
  QByteArray GetEndPunctuation(int row) const;
  void SetBeginPunctuation(int row, const QByteArray &text);
  void SetEndPunctuation(int row, const QByteArray &text);

  // Elements ($f): fixed-field ranges and subfields; every language tag has the same number.
  QList<QByteArray> GetPrimaryElements(int row) const { return RowElements(TRowFamily::Primary, row); }
  void AddPrimaryFixedField(int row) { AddRowElement(TRowFamily::Primary, row, NewFixedField); }
  void AddPrimarySubfield(int row) { AddRowElement(TRowFamily::Primary, row, NewSubfield); }
  void SetPrimaryElement(int row, int element, const QByteArray &text)
  {
    SetRowElement(TRowFamily::Primary, row, element, text);
  }
  void DeletePrimaryElement(int row, int element) { DeleteRowElement(TRowFamily::Primary, row, element); }
  static int ElementCount(const TMARCTag *tag);

  // Value lists ($g of the base tag: the element position, then the values) and their translation
  // lists ($h of each language tag at the same position: the element position, then the
  // translations). Value I counts from 0.
  int IndexOfPrimaryValueList(int row, int element) const
  {
    return IndexOfValueList(TRowFamily::Primary, row, element);
  }
  QByteArray GetPrimaryValueList(int row, int element) const
  {
    return ValueList(TRowFamily::Primary, row, element);
  }
  QByteArray GetPrimaryTranslationList(int row, int element, int language) const
  {
    return TranslationList(TRowFamily::Primary, row, element, language);
  }
  // Sorts the values, then one line per value: the value, a blank and its translation.
  QList<QByteArray> GetPrimaryValueTranslations(int row, int element)
  {
    return ValueTranslations(TRowFamily::Primary, row, element);
  }
  QByteArray NextPrimaryValueKey(int row, int element) const
  {
    return NextValueKey(TRowFamily::Primary, row, element);
  }
  void AddPrimaryValueTranslation(int row, int element)
  {
    AddValueTranslation(TRowFamily::Primary, row, element);
  }
  void SetPrimaryValue(int row, int element, int value, const QByteArray &text)
  {
    SetValue(TRowFamily::Primary, row, element, value, text);
  }
  void SetPrimaryTranslation(int row, int element, int value, const QByteArray &text)
  {
    SetTranslation(TRowFamily::Primary, row, element, value, text);
  }
  void DeletePrimaryValueTranslation(int row, int element, int value)
  {
    DeleteValueTranslation(TRowFamily::Primary, row, element, value);
  }
  void SortPrimaryValues(int row, int element) { SortValues(TRowFamily::Primary, row, element); }
  void DeletePrimaryElementValues(int row, int element)
  {
    DeleteElementValues(TRowFamily::Primary, row, element);
  }
  void RenumberPrimaryValueLists(int row, int oldElement, int newElement)
  {
    RenumberValueLists(TRowFamily::Primary, row, oldElement, newElement);
  }

  // 880 handling. The editor's index runs over "Ignore 880", "Display 880 or original", "Display
  // original and 880" and "Display 880 and original"; the stored number skips 1.
  int GetTag880Selection(int row) const;
  void SetTag880Selection(int row, int index);
  bool GetDisplay880Link(int row) const;
  void SetDisplay880Link(int row, bool flag);

  // The row as an OPAC search hyperlink.
  bool IsSearchLink(int row) const;
  void SetSearchLink(int row);
  // Removes the link and its settings; the links-by-subfield flag stays.
  void ClearSearchLink(int row);
  // The caption of the row's search type; a type stored in the older form is rewritten.
  QString GetSearchType(int row);
  void SetSearchType(int row, const QString &caption);
  void SetNonFilingIndicator(int row, const QByteArray &text);
  bool IsNonFilingNone(int row) const;
  bool IsNonFilingFirst(int row) const;
  bool IsNonFilingSecond(int row) const;
  QByteArray GetSearchLinkFields(int row) const;
  void AddSearchLinkField(int row, int element);
  void RemoveSearchLinkField(int row, int element);
  void ClearSearchLinkFields(int row);
  bool GetSearchLinksBySubfield(int row) const;
  void SetSearchLinksBySubfield(int row, bool flag);
  QByteArray GetLinkingEntryCode(int row) const;
  void SetLinkingEntryCode(int row, const QByteArray &text);
  // Every numbered tag entry is a linking entry (760 to 789) or 1.
  bool IsLinkingEntryRow(int row) const;

  // General tabular columns: as the primary rows, on tags 200 + L and without variant.
  QList<QByteArray> GetGeneralColumnNames() const { return RowLabels(TRowFamily::General); }
  void SetGeneralColumnName(int column, const QByteArray &text)
  {
    SetRowLabel(TRowFamily::General, column, text);
  }
  int GeneralItemCount(int column) const { return RowItemCount(TRowFamily::General, column); }
  // The column's tag in the current language keeps only its name; the other languages' tags stay
  // as they are.
  void ClearGeneralRow(int column);
  QList<QByteArray> GetGeneralTags(int column) const { return RowTagEntries(TRowFamily::General, column); }
  void SetGeneralTag(int column, int n, const QByteArray &text)
  {
    SetRowTagEntry(TRowFamily::General, column, n, text);
  }
  void DeleteGeneralTag(int column, int n) { DeleteRowTagEntry(TRowFamily::General, column, n); }
  void MoveGeneralTag(int column, int from, int to)
  {
    MoveRowTagEntry(TRowFamily::General, column, from, to);
  }
  void DeleteGeneralLeaderSelector(int column) { DeleteRowLeaderSelector(TRowFamily::General, column); }
  QString GetGeneralTagType(int column) const { return RowTagType(TRowFamily::General, column); }
  void SetGeneralTagType(int column, const QString &type)
  {
    SetRowTagType(TRowFamily::General, column, type);
  }
  QList<QByteArray> GetGeneralElements(int column) const { return RowElements(TRowFamily::General, column); }
  void AddGeneralFixedField(int column) { AddRowElement(TRowFamily::General, column, NewFixedField); }
  void AddGeneralSubfield(int column) { AddRowElement(TRowFamily::General, column, NewSubfield); }
  void SetGeneralElement(int column, int element, const QByteArray &text)
  {
    SetRowElement(TRowFamily::General, column, element, text);
  }
  void DeleteGeneralElement(int column, int element)
  {
    DeleteRowElement(TRowFamily::General, column, element);
  }
  // A value list that does not begin with a number raises the integer-conversion error.
  int IndexOfGeneralValueList(int column, int element) const
  {
    return IndexOfValueList(TRowFamily::General, column, element);
  }
  QByteArray GetGeneralValueList(int column, int element) const
  {
    return ValueList(TRowFamily::General, column, element);
  }
  QByteArray GetGeneralTranslationList(int column, int element, int language) const
  {
    return TranslationList(TRowFamily::General, column, element, language);
  }
  QList<QByteArray> GetGeneralValueTranslations(int column, int element)
  {
    return ValueTranslations(TRowFamily::General, column, element);
  }
  QByteArray NextGeneralValueKey(int column, int element) const
  {
    return NextValueKey(TRowFamily::General, column, element);
  }
  void AddGeneralValueTranslation(int column, int element)
  {
    AddValueTranslation(TRowFamily::General, column, element);
  }
  void SetGeneralValue(int column, int element, int value, const QByteArray &text)
  {
    SetValue(TRowFamily::General, column, element, value, text);
  }
  void SetGeneralTranslation(int column, int element, int value, const QByteArray &text)
  {
    SetTranslation(TRowFamily::General, column, element, value, text);
  }
  void DeleteGeneralValueTranslation(int column, int element, int value)
  {
    DeleteValueTranslation(TRowFamily::General, column, element, value);
  }
  void SortGeneralValues(int column, int element) { SortValues(TRowFamily::General, column, element); }
  void DeleteGeneralElementValues(int column, int element)
  {
    DeleteElementValues(TRowFamily::General, column, element);
  }
  void RenumberGeneralValueLists(int column, int oldElement, int newElement)
  {
    RenumberValueLists(TRowFamily::General, column, oldElement, newElement);
  }
  // Widths: percentages of the table in decimal digits ($i of the base tag).
  QByteArray GetGeneralColumnWidth(int column) const { return RowWidth(TRowFamily::General, column); }
  void SetGeneralColumnWidth(int column, const QByteArray &text)
  {
    SetRowWidth(TRowFamily::General, column, text);
  }
  // The widths of the current format's columns added up (strict conversion); a column without a
  // width, or with an empty one, adds nothing.
  qint64 GeneralWidthTotal() const { return WidthTotal(TRowFamily::General); }

  // Items and patron columns (tags 300 + L): a name, the number of the field shown ($b of the
  // base tag) and a width.
  QList<QByteArray> GetColumnNames() const { return RowLabels(TRowFamily::Columns); }
  // A column goes, or moves, in every language as a primary row does.
  void DeleteColumn(int column) { DeleteRow(TRowFamily::Columns, column); }
  void MoveColumn(int from, int to) { MoveRow(TRowFamily::Columns, from, to); }
  void SetColumnName(int column, const QByteArray &text) { SetRowLabel(TRowFamily::Columns, column, text); }
  QByteArray GetColumnField(int column) const;
  void SetItemsColumnField(int column, int number) { SetColumnField(column, number); }
  void SetPatronColumnField(int column, int number) { SetColumnField(column, number); }
  QByteArray GetColumnWidth(int column) const { return RowWidth(TRowFamily::Columns, column); }
  void SetColumnWidth(int column, const QByteArray &text) { SetRowWidth(TRowFamily::Columns, column, text); }
  qint64 ColumnWidthTotal() const { return WidthTotal(TRowFamily::Columns); }

private:
  TMARCView(const QString &fileName, int offset);

  // The row's tag of language L in the current format (and variant, for primary rows).
  TMARCTag *RowTag(TRowFamily family, int row, int language) const;
  TMARCTag *BaseTag(int row) const { return RowTag(TRowFamily::Primary, row, 0); }
  TMARCTag *LanguageTag(int row) const { return RowTag(TRowFamily::Primary, row, CurrentLanguage); }
  // Walks every language tag of the row, the base tag first.
  template <typename F> void ForEachLanguageTag(TRowFamily family, int row, F f);
  // The base tags of a family (100, 200, 300) of every format.
  std::vector<const TMARCTag *> BaseTagsOfEveryFormat(int base) const;
  bool AnyBaseTag(int base, bool (*fault)(const TMARCTag &)) const;
  bool WidthNot100(int base) const;
  qint64 WidthTotal(TRowFamily family) const;

  QByteArray RowWidth(TRowFamily family, int column) const;
  void SetRowWidth(TRowFamily family, int column, const QByteArray &text);
  void SetColumnField(int column, int number);
};
