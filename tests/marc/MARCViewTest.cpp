/*
 * Exercises a display view as a whole: formats, languages, row editing, value lists, search links,
 * the validity checks and reading from a file. Tags 100, 200 and 300 hold the default language's
 * rows, a language's number is added to the tag number, and the indicators carry the format. Tests
 * add rows as raw tags, select language, format or variant, edit by position and compare the
 * stored subfields. A row's tags in the different languages belong together by occurrence, so the
 * helpers add rows in the same order for each language.
 */
#include "marc/MARCView.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A tag's items joined by '|': "aLabel|b245****".
QByteArray ItemsOf(const TMARCTag *tag)
{
  // The marker for a missing tag differs from the empty text of a tag without items.
  return tag ? tag->Items().join('|') : QByteArray("<none>");
}

// The items of every tag of the number with the indicators, in occurrence order, joined by " / ".
QByteArray RowsOf(const TMARCView &view, int number, const QByteArray &indicators)
{
  // Occurrences count only tags with these indicators, so 0 is the format's first row wherever it
  // stands among the tags of that number. No match gives empty text, which makes two absent
  // formats compare equal.
  QByteArrayList rows;
  for (int n = 0, count = view.CountTagsByIndicators(number, indicators); n < count; ++n)
    rows.append(ItemsOf(view.GetTagByIndicators(number, indicators, n)));
  return rows.join(" / ");
}

QByteArray Joined(const QList<QByteArray> &items)
{
  return items.join('|');
}

// A view of two languages besides the default: each row has its tags 100, 101 and 102 (200..,
// 300..), the language's number in its texts.
void AddPrimaryRow(TMARCView &view, const QByteArray &label, const QByteArray &format, bool unimarc,
                   int languages)
{
  // The bound is inclusive, so 1 language gives tags 100 and 101. A true unimarc flag ends up as
  // $9 with "1", seen as the item "91" in the expectations.
  for (int language = 0; language <= languages; ++language)
    view.AddViewTag(QString::number(100 + language), format, unimarc,
                    "\\a " + label + QByteArray::number(language) + " \\b 245**00 \\d (" +
                        QByteArray::number(language) + " \\f %a*");
}

void AddColumns(TMARCView &view, const QByteArray &format, int languages)
{
  // Each format gets one general and one items column. The language tags repeat $b and $i here,
  // unlike those AddLanguage makes, so a moved tag can be recognized in full.
  for (int language = 0; language <= languages; ++language) {
    const QByteArray n = QByteArray::number(language);
    view.AddViewTag(QString::number(200 + language), format, false,
                    "\\a General" + n + " \\b 245 \\f %a* \\i 100");
    view.AddViewTag(QString::number(300 + language), format, false, "\\a Column" + n + " \\b 1 \\i 100");
  }
}

std::unique_ptr<TMARCView> ViewWithLanguages(int languages)
{
  auto view = std::make_unique<TMARCView>();
  for (int language = 1; language <= languages; ++language)
    view->AddLanguage();
  // Names are set by zero-based entry while tag numbers count from 1: entry 0 is "Language1",
  // whose rows are in 101, 201 and 301.
  for (int language = 0; language < languages; ++language)
    view->SetLanguageName(language, "Language" + QByteArray::number(language + 1));
  return view;
}

class MARCView : public ::testing::Test {
protected:
  // MARCViewVariants derives from this fixture and does not override TearDown, so its tests end
  // the scripted interaction here too.
  void TearDown() override { testsupport::Scripted().EndTest(); }
};

TEST_F(MARCView, ABlankViewHasNoFormatsOrLanguagesAndPassesEveryCheck)
{
  // The view is const, so the getters and checks below must not need to change it.
  const TMARCView view;
  EXPECT_EQ(view.FormatCount(), 0);
  EXPECT_EQ(view.LanguageCount(), 0);
  EXPECT_TRUE(view.GetFormatNames().isEmpty());
  EXPECT_TRUE(view.GetLanguageNames().isEmpty());
  EXPECT_TRUE(view.GetTagLabels().isEmpty());
  // The three width checks belong here as well: having no columns is not treated as a total of 0,
  // which would differ from 100.
  for (bool fault :
       {view.HasPrimaryRowWithoutTag(), view.HasDuplicatePrimaryTag(), view.HasPrimaryRowWithoutElements(),
        view.HasDuplicatePrimaryValue(), view.HasSearchLinkWithoutType(), view.HasSearchLinkWithoutFields(),
        view.HasGeneralRowWithoutTag(), view.HasDuplicateGeneralTag(), view.HasGeneralRowWithoutElements(),
        view.HasGeneralRowWithoutWidth(), view.HasGeneralWidthNot100(), view.HasDuplicateGeneralValue(),
        view.HasItemsColumnWithoutField(), view.HasItemsColumnWithoutWidth(), view.HasItemsWidthNot100(),
        view.HasPatronColumnWithoutField(), view.HasPatronColumnWithoutWidth(), view.HasPatronWidthNot100()})
    EXPECT_FALSE(fault);
}

TEST_F(MARCView, FormatIndicatorsAreTheNumberPaddedWithBlanks)
{
  // The default format has empty indicators, not " 0". One-digit numbers are right-aligned in the
  // two positions, so 1 becomes " 1".
  EXPECT_EQ(TMARCView::FormatIndicators(0), "");
  EXPECT_EQ(TMARCView::FormatIndicators(1), " 1");
  EXPECT_EQ(TMARCView::FormatIndicators(3), " 3");
  EXPECT_EQ(TMARCView::FormatIndicators(10), "10");
  EXPECT_EQ(TMARCView::FormatIndicators(99), "99");
}

TEST_F(MARCView, AddFormatCopiesEveryRowOfTheDefaultFormatInEveryLanguage)
{
  auto view = ViewWithLanguages(1);
  AddPrimaryRow(*view, "A", "", false, 1);
  AddPrimaryRow(*view, "B", "", true, 1);
  // Punctuation with blanks at its ends is copied as it is.
  view->GetTagByIndicators(100, "", 0)->SetSubfield('e', 0, " - ");
  AddColumns(*view, "", 1);
  // The copies are made at this moment, from the rows and columns added above.
  view->AddFormat();
  EXPECT_EQ(view->FormatCount(), 1);
  EXPECT_EQ(Joined(view->GetFormatNames()), "NewFormat");
  for (const int number : {100, 101, 200, 201, 300, 301}) {
    SCOPED_TRACE(number);
    EXPECT_EQ(RowsOf(*view, number, " 1"), RowsOf(*view, number, ""));
    // Guards the comparison above, which would also hold if neither format had any row.
    EXPECT_FALSE(RowsOf(*view, number, "").isEmpty());
  }
  EXPECT_EQ(ItemsOf(view->GetTagByIndicators(100, " 1", 0)), "aA0|b245**00|d(0|f%a*|e - ");
  // Occurrence 1 is row B. Its variant marker must be copied in the language tag too, or the copy
  // would count as a MARC 21 row.
  EXPECT_EQ(view->GetTagByIndicators(101, " 1", 1)->GetSubfield('9', 0), "1");

  // A second format copies the default format only, not the first one.
  view->AddFormat();
  // Rows A and B make 2. Had the first format's copies been taken as a source as well, there would
  // be 4.
  EXPECT_EQ(view->CountTagsByIndicators(100, " 2"), 2);
  EXPECT_EQ(view->CountTagsByIndicators(100, " 1"), 2);
}

TEST_F(MARCView, DeleteFormatMovesTheLaterFormatsDown)
{
  auto view = ViewWithLanguages(1);
  for (int format = 1; format <= 3; ++format) {
    // The default format is still empty here, so AddFormat copies nothing and each format holds
    // just its own marked rows. That is also why the default row is added after the loop.
    view->AddFormat();
    view->SetFormatName(format - 1, "Format" + QByteArray::number(format));
    AddPrimaryRow(*view, "F" + QByteArray::number(format) + "-", TMARCView::FormatIndicators(format), false,
                  1);
    AddColumns(*view, TMARCView::FormatIndicators(format), 1);
  }
  AddPrimaryRow(*view, "Default", "", false, 1);
  // Both texts are captured before the deletion, to be looked for one format lower afterwards.
  const QByteArray format2 = RowsOf(*view, 101, " 2");
  const QByteArray format3 = RowsOf(*view, 301, " 3");

  // Entry 0 is the format with indicators " 1". Formats 2 and 3 become " 1" and " 2", and " 3" is
  // left without rows.
  view->DeleteFormat(0);
  EXPECT_EQ(Joined(view->GetFormatNames()), "Format2|Format3");
  EXPECT_EQ(RowsOf(*view, 101, " 1"), format2);
  EXPECT_EQ(RowsOf(*view, 301, " 2"), format3);
  EXPECT_EQ(view->CountTagsByIndicators(100, " 3"), 0);
  EXPECT_EQ(view->CountTagsByIndicators(200, " 3"), 0);
  EXPECT_EQ(RowsOf(*view, 100, ""), "aDefault0|b245**00|d(0|f%a*");

  // An entry that does not exist changes nothing (-1 would otherwise name the default format).
  const QByteArray before = view->GetRecordText();
  view->DeleteFormat(-1);
  // Two formats remain, entries 0 and 1, so 2 is the first entry past the end.
  view->DeleteFormat(2);
  EXPECT_EQ(view->GetRecordText(), before);
}

TEST_F(MARCView, AddLanguageCopiesEachFamilysTextsIntoTheNewLanguage)
{
  TMARCView view;
  view.AddViewTag("100", "", true,
                  "\\a Title \\b 245**00 \\c All \\d ( \\e \\f %a* \\f %b* \\g 0,x \\h 0,X \\j Exists");
  view.AddViewTag("200", " 1", false, "\\a Author \\b 100 \\f %a* \\g 0,y \\h 0,Y \\i 50 \\l None");
  view.AddViewTag("300", "", false, "\\b 852 \\i 100");
  // Format 1 gets copies of the primary row and the items column; its general column is its own.
  view.AddFormat();
  // The language is added after the format, so it has to make tags for the rows of both formats.
  view.AddLanguage();
  EXPECT_EQ(Joined(view.GetLanguageNames()), "NewLanguage");
  // What is copied can differ by language: label, punctuation, elements and translations, plus the
  // variant marker. Tag entry, show mode, value list and search link stay in the base tag alone,
  // and the empty $e is dropped.
  EXPECT_EQ(RowsOf(view, 101, ""), "aTitle|d(|f%a*|f%b*|h0,X|91");
  EXPECT_EQ(RowsOf(view, 101, " 1"), "aTitle|d(|f%a*|f%b*|h0,X|91");
  // For a general column $l is copied as well, while entry, values and width stay behind.
  EXPECT_EQ(RowsOf(view, 201, " 1"), "aAuthor|f%a*|h0,Y|lNone");
  EXPECT_EQ(view.CountTagsByIndicators(201, ""), 0);
  // An items column passes on its name only. The source has no $a, yet the new tag gets an empty
  // one.
  EXPECT_EQ(RowsOf(view, 301, ""), "a");
  EXPECT_EQ(RowsOf(view, 301, " 1"), "a");

  view.AddLanguage();
  // New languages all start with the same name; equal names are accepted.
  EXPECT_EQ(Joined(view.GetLanguageNames()), "NewLanguage|NewLanguage");
  EXPECT_EQ(view.CountTagsByIndicators(102, ""), 1);
}

TEST_F(MARCView, DeleteLanguageMovesTheLaterLanguagesDownAndTheLastTakesTag050)
{
  auto view = ViewWithLanguages(2);
  AddPrimaryRow(*view, "A", "", false, 2);
  AddColumns(*view, "", 2);
  // Added after the rows, so the deletion also has copies under " 1" to move.
  view->AddFormat();
  const QByteArray primary = RowsOf(*view, 102, "");
  const QByteArray general = RowsOf(*view, 202, " 1");
  const QByteArray columns = RowsOf(*view, 302, "");

  // Entry 0 is the language of tags 101, 201 and 301. The tags of language 2 take over those
  // numbers with their text unchanged.
  view->DeleteLanguage(0);
  EXPECT_EQ(Joined(view->GetLanguageNames()), "Language2");
  EXPECT_EQ(RowsOf(*view, 101, ""), primary);
  EXPECT_EQ(RowsOf(*view, 201, " 1"), general);
  EXPECT_EQ(RowsOf(*view, 301, ""), columns);
  for (const int number : {102, 202, 302})
    EXPECT_EQ(view->GetTagCount(number), 0) << number;

  view->DeleteLanguage(0);
  EXPECT_EQ(view->GetLanguageTag(), nullptr);
  EXPECT_EQ(view->GetTagCount(50), 0);
  for (const int number : {101, 201, 301})
    EXPECT_EQ(view->GetTagCount(number), 0) << number;
  // The default language survives the last deletion: the row itself and its copy in format 1.
  EXPECT_EQ(view->GetTagCount(100), 2);

  const QByteArray before = view->GetRecordText();
  // Entry -1 would lead to the base tags by the same arithmetic, so it has to be refused.
  view->DeleteLanguage(-1);
  EXPECT_EQ(view->GetRecordText(), before);
}

// The indicators and the tag numbers have room for 99 formats and 99 languages besides the default.
TEST_F(MARCView, FormatsAndLanguagesStopAt99)
{
  TMARCView formats;
  formats.AddViewTag("100", "", false, "\\a Label \\b 245");
  // One call more than there is room for; the hundredth must add neither a name nor rows.
  for (int n = 0; n < 100; ++n)
    formats.AddFormat();
  EXPECT_EQ(formats.FormatCount(), 99);
  EXPECT_EQ(formats.CountTagsByIndicators(100, "99"), 1);
  // The default format's row and 99 copies.
  EXPECT_EQ(formats.GetTagCount(100), 100);

  TMARCView languages;
  languages.AddViewTag("100", "", false, "\\a Label \\b 245");
  languages.AddViewTag("300", "", false, "\\a Column \\b 1 \\i 100");
  for (int n = 0; n < 100; ++n)
    languages.AddLanguage();
  EXPECT_EQ(languages.LanguageCount(), 99);
  // Language 99 uses 100 + 99 = 199. One more would write to 200, where the general columns begin;
  // 399 and 400 show the same limit for the items columns.
  EXPECT_EQ(languages.GetTagCount(199), 1);
  EXPECT_EQ(languages.GetTagCount(200), 0);
  EXPECT_EQ(languages.GetTagCount(399), 1);
  EXPECT_EQ(languages.GetTagCount(400), 0);
}

// Rows A (MARC 21), B (UNIMARC) and C (MARC 21) in that tag order, in two languages.
class MARCViewVariants : public MARCView {
protected:
  void SetUp() override
  {
    view = ViewWithLanguages(1);
    AddPrimaryRow(*view, "A", "", false, 1);
    AddPrimaryRow(*view, "B", "", true, 1);
    AddPrimaryRow(*view, "C", "", false, 1);
  }
  // Finds a row by its label across both variants, so tests can inspect a row whatever MarcVariant
  // is set to. The label must still be the one SetUp gave it, followed by the language's number;
  // after a rename the result is null.
  const TMARCTag *Row(const char *label, int language)
  {
    const int number = 100 + language;
    for (int n = 0; n < view->GetTagCount(number); ++n)
      if (view->GetTag(number, n)->GetSubfield('a', 0) == label + QByteArray::number(language))
        return view->GetTag(number, n);
    return nullptr;
  }
  std::unique_ptr<TMARCView> view;
};

TEST_F(MARCViewVariants, PositionsCountTheRowsOfTheVariantBeingEdited)
{
  // The default variant is MARC 21, so B is skipped: position 1 means C, which is occurrence 2 of
  // the tag number.
  EXPECT_EQ(Joined(view->GetTagLabels()), "A0|C0");
  view->CurrentLanguage = 1;
  EXPECT_EQ(Joined(view->GetTagLabels()), "A1|C1");
  view->SetTagLabel(1, "C-one");
  view->SetBeginPunctuation(1, "[");
  view->SetEndPunctuation(1, "]");
  view->AddSearchLinkField(1, 0);
  view->SetTag880Selection(1, 3);
  view->AddPrimaryValueTranslation(1, 0);
  // Label, punctuation, link fields and translations were written for language 1. The 880
  // selection and the value list went to the base tag below, and the new translation went to both,
  // since the lists must stay parallel.
  EXPECT_EQ(ItemsOf(view->GetTag(101, 2)), "aC-one|b245**00|d[|f%a*|e]|p0|h0,NewTranslation");
  EXPECT_EQ(ItemsOf(view->GetTag(100, 2)), "aC0|b245**00|d(0|f%a*|n4|g0,0|h0,NewTranslation");
  EXPECT_EQ(view->GetTag880Selection(1), 3);

  view->MarcVariant = 1;
  EXPECT_EQ(Joined(view->GetTagLabels()), "B1");
  EXPECT_EQ(view->GetBeginPunctuation(0), "(1");
  // With UNIMARC selected, position 0 is row B, occurrence 1 of the tag, so the edit must not
  // reach row A.
  view->SetEndPunctuation(0, ".");
  EXPECT_EQ(Row("B", 1)->GetSubfield('e', 0), ".");
  EXPECT_EQ(view->GetTag880Selection(0), -1);
  EXPECT_EQ(view->GetTagLabels().size(), 1);
  // Position 1 of the UNIMARC rows does not exist: getters answer empty, setters do nothing.
  const QByteArray before = view->GetRecordText();
  EXPECT_EQ(view->GetBeginPunctuation(1), "");
  EXPECT_EQ(view->GetPrimaryTagType(1), "");
  EXPECT_EQ(view->PrimaryItemCount(1), 0);
  view->SetTagLabel(1, "x");
  view->AddPrimarySubfield(1);
  // A negative position is refused in the same way as one past the end.
  view->SetBeginPunctuation(-1, "x");
  EXPECT_EQ(view->GetRecordText(), before);
}

TEST_F(MARCViewVariants, ClearingARowKeepsItsLabelAndItsVariant)
{
  view->MarcVariant = 1;
  // Unlike clearing a general column, this empties the row's tags in each language. The marker $9
  // must remain, or B would turn into a MARC 21 row and shift the positions there.
  view->ClearPrimaryRow(0);
  EXPECT_EQ(ItemsOf(Row("B", 0)), "aB0|91");
  EXPECT_EQ(ItemsOf(Row("B", 1)), "aB1|91");
  EXPECT_EQ(Joined(view->GetTagLabels()), "B0");
  view->MarcVariant = 0;
  // Position 1 of the MARC 21 rows is C; A keeps its content.
  view->ClearPrimaryRow(1);
  EXPECT_EQ(ItemsOf(Row("C", 1)), "aC1");
  EXPECT_EQ(ItemsOf(Row("A", 0)), "aA0|b245**00|d(0|f%a*");
}

TEST_F(MARCViewVariants, ElementsAreAddedAndDeletedInEveryLanguage)
{
  view->AddPrimaryFixedField(1);
  view->AddPrimarySubfield(1);
  EXPECT_EQ(Joined(view->GetPrimaryElements(1)), "%a*|%1.1|%x*");
  view->CurrentLanguage = 1;
  // Changing an element affects the current language only, whereas adding and deleting affect all
  // languages, so the number of elements stays equal between them.
  view->SetPrimaryElement(1, 1, "%5.2");
  EXPECT_EQ(Joined(view->GetPrimaryElements(1)), "%a*|%5.2|%x*");
  view->CurrentLanguage = 0;
  EXPECT_EQ(Joined(view->GetPrimaryElements(1)), "%a*|%1.1|%x*");
  view->DeletePrimaryElement(1, 0);
  EXPECT_EQ(Joined(view->GetPrimaryElements(1)), "%1.1|%x*");
  // Three elements less the one deleted while language 0 was current: the deletion reached tag 101
  // too.
  EXPECT_EQ(TMARCView::ElementCount(Row("C", 1)), 2);
  EXPECT_EQ(TMARCView::ElementCount(nullptr), 0);
  EXPECT_EQ(TMARCView::ElementCount(Row("A", 1)), 1);
}

TEST_F(MARCViewVariants, TwoValuesAddedToAnElementMakeParallelLists)
{
  view->AddPrimaryValueTranslation(0, 0);
  view->AddPrimaryValueTranslation(0, 0);
  // The first number is the element's index, the rest are its values: element 0 has values "0" and
  // "1". The translation lists start with the same index, and a translation belongs to the value
  // at the same place.
  EXPECT_EQ(view->GetPrimaryValueList(0, 0), "0,0,1");
  for (int language : {0, 1})
    EXPECT_EQ(view->GetPrimaryTranslationList(0, 0, language), "0,NewTranslation,NewTranslation");
  // The value index does not count the leading element number, so 1 is the second value.
  view->SetPrimaryValue(0, 0, 1, "b");
  view->CurrentLanguage = 1;
  view->SetPrimaryTranslation(0, 0, 1, "Bee");
  EXPECT_EQ(Joined(view->GetPrimaryValueTranslations(0, 0)), "0 NewTranslation|b Bee");

  // Deleting the values one by one removes the lists in every language with the last.
  view->DeletePrimaryValueTranslation(0, 0, 0);
  EXPECT_EQ(view->GetPrimaryValueList(0, 0), "0,b");
  EXPECT_EQ(view->GetPrimaryTranslationList(0, 0, 1), "0,Bee");
  // Removing the last value would leave just the element number, so the whole list goes, along
  // with its translation lists.
  view->DeletePrimaryValueTranslation(0, 0, 0);
  EXPECT_EQ(view->IndexOfPrimaryValueList(0, 0), -1);
  EXPECT_EQ(Row("A", 0)->CountSubfield('g'), 0);
  EXPECT_EQ(Row("A", 0)->CountSubfield('h'), 0);
  EXPECT_EQ(Row("A", 1)->CountSubfield('h'), 0);
}

TEST_F(MARCViewVariants, SortingValuesKeepsEachTranslationWithItsValue)
{
  // Row returns a const tag; the cast lets the test store unsorted lists directly, without the
  // methods that build them.
  TMARCTag *base = const_cast<TMARCTag *>(Row("C", 0));
  TMARCTag *language = const_cast<TMARCTag *>(Row("C", 1));
  base->SetSubfield('g', 0, "0,b,a,c,a");
  // The apostrophe tells the two translations of the equal value "a" apart, so a swap between them
  // would be noticed.
  base->SetSubfield('h', 0, "0,B0,A0,C0,A0'");
  language->SetSubfield('h', 0, "0,B1,A1,C1,A1'");
  view->CurrentLanguage = 1;
  // Reading sorts the stored lists. Equal values keep their order, A1 before A1', and the base
  // tag's values and translations are rearranged together with the current language's, although
  // only the latter are returned.
  EXPECT_EQ(Joined(view->GetPrimaryValueTranslations(1, 0)), "a A1|a A1'|b B1|c C1");
  EXPECT_EQ(base->GetSubfield('g', 0), "0,a,a,b,c");
  EXPECT_EQ(base->GetSubfield('h', 0), "0,A0,A0',B0,C0");
}

TEST_F(MARCViewVariants, DeletingAnElementRenumbersTheValueListsOfLaterElements)
{
  view->AddPrimarySubfield(0);
  view->AddPrimarySubfield(0);
  // The lists are created out of element order, so the base tag holds "2,0", "0,0" and "1,0" in
  // that sequence.
  view->AddPrimaryValueTranslation(0, 2);
  view->AddPrimaryValueTranslation(0, 0);
  view->AddPrimaryValueTranslation(0, 1);
  // The list of element 0 goes with it; "2,0" becomes "1,0" and "1,0" becomes "0,0". The stored
  // order is kept, so the lookup must go by the leading number and not by occurrence.
  view->DeletePrimaryElement(0, 0);
  EXPECT_EQ(Row("A", 0)->GetSubfield('g', 0), "1,0");
  EXPECT_EQ(Row("A", 0)->GetSubfield('g', 1), "0,0");
  EXPECT_EQ(Row("A", 0)->CountSubfield('g'), 2);
  EXPECT_EQ(Row("A", 1)->GetSubfield('h', 0), "1,NewTranslation");
  EXPECT_EQ(Row("A", 1)->GetSubfield('h', 1), "0,NewTranslation");
  EXPECT_EQ(view->GetPrimaryValueList(0, 1), "1,0");
}

TEST_F(MARCView, NextValueKeyAdvancesTheLastValuesFirstCharacter)
{
  const struct {
    const char *list;
    const char *key;
  } cases[] = {{nullptr, "0"}, {"0,", "0"},    {"0,0", "1"}, {"0,a", "b"}, {"0,z", "a"},
               {"0,+", "a"},   {"0,Zed", "["}, {"0,9", ":"}, {"0,x,", "0"}};
  // The key after "Z" is "[" and after "9" is ":", the next character codes. "+" would lead to the
  // comma that separates values and yields "a" instead, as "z" does. No list, or an empty last
  // value, starts at "0".
  for (const auto &c : cases) {
    TMARCView view;
    view.AddViewTag("100", "", false, "\\a Label \\f %a*");
    if (c.list)
      view.GetTag(100, 0)->SetSubfield('g', 0, c.list);
    EXPECT_EQ(view.NextPrimaryValueKey(0, 0), c.key) << (c.list ? c.list : "no list");
  }
}

TEST_F(MARCView, The880SelectionSkipsTheStoredNumberOne)
{
  TMARCView view;
  view.AddViewTag("100", "", false, "\\a Label");
  const struct {
    const char *stored;
    int index;
  } reads[] = {{nullptr, -1}, {"", -1}, {"x", -1}, {"0", 0}, {"1", 1}, {"2", 1}, {"3", 2}, {"4", 3}};
  // A stored "1" and a stored "2" both read as index 1, higher numbers read as one less, and
  // missing, empty or non-numeric text gives -1.
  for (const auto &r : reads) {
    // Removes what the previous round stored, so the null case really runs without $n.
    view.GetTag(100, 0)->DeleteSubfield('n', 0);
    if (r.stored)
      view.GetTag(100, 0)->SetSubfield('n', 0, r.stored);
    EXPECT_EQ(view.GetTag880Selection(0), r.index) << (r.stored ? r.stored : "missing");
  }
  const struct {
    int index;
    const char *stored;
  } writes[] = {{0, "0"}, {1, "2"}, {2, "3"}, {3, "4"}};
  // Writing goes back by the same rule: index 0 stays "0", each later index is stored one higher,
  // so "1" is not written.
  for (const auto &w : writes) {
    view.SetTag880Selection(0, w.index);
    EXPECT_EQ(view.GetTag(100, 0)->GetSubfield('n', 0), w.stored);
    EXPECT_EQ(view.GetTag880Selection(0), w.index);
  }
  EXPECT_EQ(view.GetTag880Selection(1), -1);
  view.SetDisplay880Link(0, true);
  EXPECT_TRUE(view.GetDisplay880Link(0));
  // The flag is stored as the word "Exists" in $o.
  EXPECT_EQ(view.GetTag(100, 0)->GetSubfield('o', 0), "Exists");
  view.SetDisplay880Link(0, false);
  EXPECT_FALSE(view.GetDisplay880Link(0));
}

TEST_F(MARCView, TagEntriesTypeAndShowMode)
{
  TMARCView view;
  view.AddViewTag("100", "", false, "\\a Label \\b Leader \\b \\b 245**00 \\c First12");
  // The empty $b between the two entries is left out of the list although it is stored.
  EXPECT_EQ(Joined(view.GetPrimaryTags(0)), "Leader|245**00");
  EXPECT_EQ(view.GetPrimaryTagType(0), "Leader");
  // Mode and count share $c: "First12" is the mode "First" with a count of 12.
  EXPECT_TRUE(view.IsShowFirst(0));
  EXPECT_FALSE(view.IsShowAll(0));
  EXPECT_EQ(view.GetShowFirstCount(0), "12");
  view.SetShowLast(0, "Last3");
  EXPECT_TRUE(view.IsShowLast(0));
  EXPECT_EQ(view.GetShowLastCount(0), "3");
  view.ClearShowMode(0);
  EXPECT_FALSE(view.IsShowAll(0) || view.IsShowFirst(0) || view.IsShowLast(0));

  // Removes the whole $b holding "Leader", so the empty entry moves to the front and the row
  // counts as a normal one.
  view.DeleteLeaderSelector(0);
  EXPECT_EQ(view.GetPrimaryTagType(0), "Normal Tag");
  view.DeleteLeaderSelector(0); // the first entry is now empty: nothing happens
  EXPECT_EQ(view.GetTag(100, 0)->CountSubfield('b'), 2);
  // Fills the empty first entry. Index 2 on the next line is one past the two that exist and
  // appends a third.
  view.SetPrimaryTag(0, 0, "650 *00");
  view.SetPrimaryTag(0, 2, "100****");
  view.MovePrimaryTag(0, 2, 0);
  EXPECT_EQ(Joined(view.GetPrimaryTags(0)), "100****|650 *00|245**00");
  view.DeletePrimaryTag(0, 1);
  EXPECT_EQ(Joined(view.GetPrimaryTags(0)), "100****|245**00");
  view.SetPrimaryTagType(0, "Normal Tag");
  EXPECT_EQ(view.GetPrimaryTagType(0), "Normal Tag");
  view.SetPrimaryTagType(0, "Leader");
  // The selector took the place of the first entry; the second stayed.
  EXPECT_EQ(Joined(view.GetPrimaryTags(0)), "Leader|245**00");
  EXPECT_EQ(TMARCView::TagTypeOfSelector("Status"), "Normal Tag");
}

TEST_F(MARCView, SearchLinkSettings)
{
  TMARCView view;
  view.AddLanguage();
  view.AddViewTag("100", "", false, "\\a Label \\b 773 \\f %a*");
  view.AddViewTag("101", "", false, "\\a Etikett \\f %a*");
  view.SetSearchLink(0);
  view.SetSearchType(0, "KW: Title");
  view.SetNonFilingIndicator(0, "Second");
  // Stored directly, so that clearing the link has a $k to remove as well.
  view.GetTag(100, 0)->SetSubfield('k', 0, "old");
  // The type and indicator set under the default language must still be readable from here,
  // because they are kept in the base tag. Link fields go to the language's own tag.
  view.CurrentLanguage = 1;
  for (int element : {3, 5, 7})
    view.AddSearchLinkField(0, element);
  view.SetSearchLinksBySubfield(0, true);
  view.SetLinkingEntryCode(0, "w");
  EXPECT_TRUE(view.IsSearchLink(0));
  EXPECT_EQ(view.GetSearchType(0), "KW: Title");
  EXPECT_TRUE(view.IsNonFilingSecond(0));
  EXPECT_EQ(view.GetSearchLinkFields(0), "3,5,7");
  EXPECT_EQ(view.GetLinkingEntryCode(0), "w");

  view.ClearSearchLink(0);
  EXPECT_FALSE(view.IsSearchLink(0));
  EXPECT_EQ(view.GetSearchType(0), "");
  EXPECT_TRUE(view.IsNonFilingNone(0));
  EXPECT_EQ(view.GetSearchLinkFields(0), "");
  EXPECT_EQ(view.GetLinkingEntryCode(0), "");
  // The by-subfield setting outlives the link: $q stays in tag 101 while the link fields in $p are
  // gone.
  EXPECT_TRUE(view.GetSearchLinksBySubfield(0));
  EXPECT_EQ(ItemsOf(view.GetTag(100, 0)), "aLabel|b773|f%a*");
  EXPECT_EQ(ItemsOf(view.GetTag(101, 0)), "aEtikett|f%a*|qExists");
}

TEST_F(MARCView, RemovingALinkFieldRemovesTheFirstEqualField)
{
  const struct {
    const char *fields;
    int removed;
    const char *left;
  } cases[] = {
      {"3,5,7", 5, "3,7"}, {"3,5,7", 3, "5,7"}, {"3,5,7", 7, "3,5"}, {"3,5,7", 4, "3,5,7"}, {"3", 3, ""}};
  for (const auto &c : cases) {
    TMARCView view;
    view.AddViewTag("100", "", false, QByteArray("\\a Label \\p ") + c.fields);
    // The argument is a field's value, not its position: 5 taken from "3,5,7" leaves "3,7", and 4
    // is not in the list and changes nothing.
    view.RemoveSearchLinkField(0, c.removed);
    EXPECT_EQ(view.GetSearchLinkFields(0), c.left) << c.fields << " less " << c.removed;
    // When the last field goes, the subfield goes too instead of staying behind empty.
    EXPECT_EQ(view.GetTag(100, 0)->CountSubfield('p'), *c.left ? 1 : 0);
  }
}

TEST_F(MARCView, LinkingEntryRows)
{
  const struct {
    const char *entries;
    bool linking;
  } cases[] = {{"\\b 773**00 \\b 787**00", true},
               {"\\b 773**00 \\b 245**00", false},
               {"", false},
               {"\\b 760 \\b 789", true},
               {"\\b 759", false},
               {"\\b 790", false},
               {"\\b 001", true},
               {"\\b Leader \\b 780", true}};
  // The cases pin both ends of the range: 760 and 789 are in, 759 and 790 out. One entry outside
  // it, as 245 beside 773, makes the row no linking row, "Leader" is passed over, and a row
  // without entries is none either.
  for (const auto &c : cases) {
    TMARCView view;
    view.AddViewTag("100", "", false, QByteArray("\\a Label ") + c.entries);
    EXPECT_EQ(view.IsLinkingEntryRow(0), c.linking) << c.entries;
  }
  EXPECT_FALSE(TMARCView().IsLinkingEntryRow(0));
}

TEST_F(MARCView, SearchTypesAreLookedUpByCodeAndUseAttributeAndByCaption)
{
  const QStringList captions = TMARCView::GetSearchTypeCaptions();
  ASSERT_EQ(captions.size(), 224);
  EXPECT_EQ(captions.first(), "AU: Author");
  EXPECT_EQ(captions[2], "BR: Author");
  EXPECT_EQ(captions[38], "CN: Auth ID");
  EXPECT_EQ(captions[56], "KW: Abstract");
  EXPECT_EQ(captions.last(), "KW: User-Def Search 50");
  // The pattern is anchored, so it counts captions that begin with the code and not those merely
  // containing it.
  EXPECT_EQ(captions.filter(QRegularExpression("^KW: ")).size(), 168);

  const struct {
    const char *useAttribute, *code, *caption, *correctedAttribute, *correctedCode;
  } cases[] = {{"1003", "BR", "BR: Author", "1003", "BR"},
               {"KW1003", "", "KW: Author", "1003", "KW"},
               {"12213", "BR", "BR: Subject - Local", "12213", "BR"},
               {"5", "KW", "KW: Series", "5", "KW"},
               {"12209", "BR", "BR: Subject - User Defined 10", "12209", "BR"},
               {"6049", "KW", "KW: User-Def Search 50", "6049", "KW"},
               {"1003", "XX", "", "1003", "XX"},
               {"", "", "", "", ""}};
  for (const auto &c : cases) {
    // Copied into variables because the lookup corrects both arguments in place: "KW1003" without
    // a code comes back as "1003" and "KW". An unknown pair gives an empty caption and stays as it
    // was.
    QByteArray useAttribute = c.useAttribute, code = c.code;
    EXPECT_EQ(TMARCView::SearchTypeCaption(useAttribute, code), c.caption) << c.useAttribute << "/" << c.code;
    EXPECT_EQ(useAttribute, c.correctedAttribute);
    EXPECT_EQ(code, c.correctedCode);
  }
  QByteArray useAttribute = "x", code = "y";
  TMARCView::SearchTypeCodes("BR: Subject - Art", useAttribute, code);
  // This caption shares its codes with "BR: Subject - Local", which is the one the lookup by code
  // returns, so the two directions are not exact inverses.
  EXPECT_EQ(useAttribute + "/" + code, "12213/BR");
  // Both variables still hold the codes found before, so the empty result shows that an unknown
  // caption clears them.
  TMARCView::SearchTypeCodes("No such search", useAttribute, code);
  EXPECT_EQ(useAttribute + "/" + code, "/");
}

TEST_F(MARCView, AStoredSearchTypeInTheOlderFormIsRewrittenWhenRead)
{
  TMARCView view;
  view.AddViewTag("100", "", false, "\\a Label \\j Exists \\m KW1003 \\r");
  // This getter writes to the record: the combined "KW1003" in $m is split, with the code moving
  // to $r.
  EXPECT_EQ(view.GetSearchType(0), "KW: Author");
  EXPECT_EQ(view.GetTag(100, 0)->GetSubfield('m', 0), "1003");
  EXPECT_EQ(view.GetTag(100, 0)->GetSubfield('r', 0), "KW");

  // Reading a row without a search type adds none (the check for a link without type still sees it).
  view.AddViewTag("100", "", false, "\\a Other \\j Exists \\p 0");
  EXPECT_EQ(view.GetSearchType(1), "");
  EXPECT_EQ(ItemsOf(view.GetTag(100, 1)), "aOther|jExists|p0");
  EXPECT_TRUE(view.HasSearchLinkWithoutType());
  view.SetSearchType(1, "No such search");
  EXPECT_TRUE(view.HasSearchLinkWithoutType());
  view.SetSearchType(1, "CN: ISBN");
  // A known caption creates $m and $r, which is what ends the fault.
  EXPECT_EQ(ItemsOf(view.GetTag(100, 1)), "aOther|jExists|p0|m7|rCN");
  EXPECT_FALSE(view.HasSearchLinkWithoutType());
}

TEST_F(MARCView, AStoredSearchLinkWithoutLinkFieldsLinksOnAllElements)
{
  // Serves only to produce record text. The link fields are completed when a view is constructed
  // from text, not when tags are added.
  TMARCView stored;
  stored.AddViewTag("100", "", false, "\\a Linked \\b 100 \\f %a* \\f %d* \\j Exists");
  stored.AddViewTag("100", " 1", true, "\\a Bare \\j Exists");
  stored.AddViewTag("100", "", false, "\\a Chosen \\f %a* \\f %b* \\j Exists \\p 1");
  stored.AddViewTag("100", "", false, "\\a Twice \\f %a* \\j Exists \\j Exists");
  stored.AddViewTag("101", "", false, "\\a Language \\f %a* \\j Exists");
  const TMARCView view(stored.GetRecordText());
  // Two elements give the indexes "0,1".
  EXPECT_EQ(ItemsOf(view.GetTag(100, 0)), "aLinked|b100|f%a*|f%d*|jExists|p0,1");
  // Other formats and the UNIMARC variant are completed as well. With no elements the added $p is
  // empty.
  EXPECT_EQ(ItemsOf(view.GetTag(100, 1)), "aBare|jExists|91|p");
  EXPECT_EQ(ItemsOf(view.GetTag(100, 2)), "aChosen|f%a*|f%b*|jExists|p1");
  // A row with two $j is not completed, and neither is the tag of another language below.
  EXPECT_EQ(view.GetTag(100, 3)->CountSubfield('p'), 0);
  EXPECT_EQ(view.GetTag(101, 0)->CountSubfield('p'), 0);
}

TEST_F(MARCView, PrepareForSaveDropsTheObsoleteSubfieldOfTheCurrentFormat)
{
  TMARCView view;
  view.AddViewTag("100", "", false, "\\a A \\k x \\k y");
  view.AddViewTag("100", "", true, "\\a B \\k x");
  view.AddViewTag("100", " 1", false, "\\a C \\k x");
  view.AddViewTag("101", "", false, "\\a D \\k x");
  view.PrepareForSave();
  // One $k is removed per row, the first, so "y" remains.
  EXPECT_EQ(ItemsOf(view.GetTag(100, 0)), "aA|ky");
  // Rows of both variants are handled, whichever is selected. The next two expectations show that
  // other formats and the language tags keep theirs.
  EXPECT_EQ(ItemsOf(view.GetTag(100, 1)), "aB|91");
  EXPECT_EQ(ItemsOf(view.GetTag(100, 2)), "aC|kx");
  EXPECT_EQ(ItemsOf(view.GetTag(101, 0)), "aD|kx");
  view.CurrentFormat = 1;
  view.PrepareForSave();
  // The row with " 1" loses its $k only once its format is current.
  EXPECT_EQ(ItemsOf(view.GetTag(100, 2)), "aC");
}

// Each check with a view that has its fault and one that does not; the faults are put in format 1
// or in the UNIMARC variant where that shows the check looks at every format and variant.
TEST_F(MARCView, EachCheckFindsItsFaultInEveryFormatAndVariant)
{
  using TCheck = bool (TMARCView::*)() const;
  // Each row of the table is a check with one tag that fails it and one that passes. Duplicate
  // values are judged within a single list, so "0,a,b" twice is sound, and a row with two $j is
  // not reported as a link without type.
  const struct {
    const char *name;
    TCheck check;
    const char *number;
    const char *indicators;
    const char *faulty;
    const char *sound;
  } cases[] = {
      {"primary without tag", &TMARCView::HasPrimaryRowWithoutTag, "100", " 1", "\\a L \\f %a*",
       "\\a L \\b 245"},
      {"duplicate primary tag", &TMARCView::HasDuplicatePrimaryTag, "100", "", "\\a L \\b 245 \\b 245 \\9 1",
       "\\a L \\b 245 \\b 246 \\9 1"},
      {"primary without elements", &TMARCView::HasPrimaryRowWithoutElements, "100", " 1", "\\a L \\b 245",
       "\\a L \\b Leader \\f %1.1"},
      {"primary without elements (no entry)", &TMARCView::HasPrimaryRowWithoutElements, "100", "",
       "\\a L \\b 2", "\\a L \\b *45"},
      {"duplicate primary value", &TMARCView::HasDuplicatePrimaryValue, "100", " 1", "\\a L \\g 0,a,b,a",
       "\\a L \\g 0,a,b \\g 0,a,b"},
      {"link without type", &TMARCView::HasSearchLinkWithoutType, "100", "", "\\a L \\j Exists \\9 1",
       "\\a L \\j Exists \\j Exists"},
      {"link without fields", &TMARCView::HasSearchLinkWithoutFields, "100", " 1", "\\a L \\j Exists \\m 4",
       "\\a L \\j Exists \\p 0"},
      {"general without tag", &TMARCView::HasGeneralRowWithoutTag, "200", " 1", "\\a G \\i 100",
       "\\a G \\b 245 \\i 100"},
      {"duplicate general tag", &TMARCView::HasDuplicateGeneralTag, "200", "", "\\a G \\b 1 \\b 1",
       "\\a G \\b 1"},
      {"general without elements", &TMARCView::HasGeneralRowWithoutElements, "200", " 1", "\\a G \\b 245",
       "\\a G \\b 245 \\f %a*"},
      {"general without width", &TMARCView::HasGeneralRowWithoutWidth, "200", " 1", "\\a G \\b 245 \\i",
       "\\a G \\b 245 \\i 100"},
      {"duplicate general value", &TMARCView::HasDuplicateGeneralValue, "200", " 1", "\\a G \\g 1,x,x",
       "\\a G \\g 1,x,y"},
      {"items column without field", &TMARCView::HasItemsColumnWithoutField, "300", " 1", "\\a I \\b \\i 100",
       "\\a I \\b 3 \\i 100"},
      {"items column without width", &TMARCView::HasItemsColumnWithoutWidth, "300", "", "\\a I \\b 3",
       "\\a I \\b 3 \\i 100"},
      {"patron column without field", &TMARCView::HasPatronColumnWithoutField, "300", "", "\\a I \\i 100",
       "\\a I \\b 3 \\i 100"},
      {"patron column without width", &TMARCView::HasPatronColumnWithoutWidth, "300", " 1", "\\a I \\b 3 \\i",
       "\\a I \\b 3 \\i 100"},
  };
  for (const auto &c : cases) {
    for (const bool faulty : {true, false}) {
      TMARCView view;
      // The format comes before the tag, so the view holds exactly the one row and a finding
      // cannot come from a copy of it.
      view.AddFormat();
      view.AddViewTag(c.number, c.indicators, false, faulty ? c.faulty : c.sound);
      EXPECT_EQ((view.*c.check)(), faulty) << c.name << (faulty ? ": faulty" : ": sound");
    }
  }
}

TEST_F(MARCView, WidthsOfEachFormatAddUpTo100)
{
  using TCheck = bool (TMARCView::*)() const;
  const struct {
    const char *number;
    TCheck check;
  } families[] = {{"200", &TMARCView::HasGeneralWidthNot100},
                  {"300", &TMARCView::HasItemsWidthNot100},
                  {"300", &TMARCView::HasPatronWidthNot100}};
  const struct {
    std::vector<const char *> defaultWidths, format1Widths;
    bool fault;
  } cases[] = {{{"60", "40"}, {}, false},
               {{"60", "30"}, {}, true},
               {{}, {}, false},
               {{}, {"100"}, false},
               {{"100"}, {"50"}, true},
               {{"100"}, {"50", "50"}, false},
               {{"25", "25", "25", "25"}, {}, false}};
  // Each format is summed by itself: 100 in the default format does not make up for 50 in format
  // 1, and a format without columns is not reported. The items and patron checks read the same 300
  // tags.
  for (const auto &family : families)
    for (const auto &c : cases) {
      TMARCView view;
      // Added while there are no columns, so format 1 holds only the widths listed for it.
      view.AddFormat();
      for (const char *width : c.defaultWidths)
        view.AddViewTag(family.number, "", false, QByteArray("\\a C \\b 1 \\i ") + width);
      for (const char *width : c.format1Widths)
        view.AddViewTag(family.number, " 1", false, QByteArray("\\a C \\b 1 \\i ") + width);
      EXPECT_EQ((view.*family.check)(), c.fault)
          << family.number << " " << c.defaultWidths.size() << "+" << c.format1Widths.size();
    }
}

TEST_F(MARCView, AViewFileThatCannotBeReadGivesABlankViewWithItsName)
{
  QTemporaryDir folder;
  auto &scripted = testsupport::Scripted();

  const QString missing = folder.filePath("missing.rec");
  // A missing file is no error for the user: the view is blank, keeps the name for a later save,
  // and no message appears.
  auto view = TMARCView::CreateFromFile(missing);
  EXPECT_EQ(view->TagCount(), 0);
  EXPECT_EQ(view->FileName(), missing);
  EXPECT_TRUE(scripted.Messages().isEmpty());

  const QString corrupted = folder.filePath("corrupted.rec");
  {
    // The inner block closes the file, so its content is written out before the view reads it.
    QFile file(corrupted);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("abcde not a record");
  }
  // The answer has to be queued before the call, because the message is raised while the file is
  // being read.
  scripted.AnswerMessage(mrOk);
  view = TMARCView::CreateFromFile(corrupted);
  EXPECT_EQ(view->TagCount(), 0);
  EXPECT_EQ(view->FileName(), corrupted);
  EXPECT_EQ(scripted.Messages(), QStringList{"Record corrupted.  Creating new blank record."});

  const QString good = folder.filePath("good.rec");
  TMARCView stored;
  stored.AddViewTag("100", "", false, "\\a Title \\b 245**00 \\f %a* \\j Exists \\m 4 \\r KW");
  stored.AddViewTag("999", "", false, "\\a 20001");
  stored.SaveToFile(good);
  view = TMARCView::CreateFromFile(good);
  EXPECT_EQ(view->FileName(), good);
  // The stored row had no link fields; reading it added "p0" for its single element.
  EXPECT_EQ(ItemsOf(view->GetTag(100, 0)), "aTitle|b245**00|f%a*|jExists|m4|rKW|p0");
  EXPECT_EQ(view->GetTag(999, 0)->GetSubfield('a', 0), "20001");
  // Still the one message from the corrupted file, so reading the good one raised none.
  EXPECT_EQ(scripted.Messages().size(), 1);
}

} // namespace
