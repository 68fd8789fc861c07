/*
 * Checks the general and items columns of a display view: tags 200 and up and 300 and up, one tag
 * number per language, one occurrence per column. Each test builds a view in memory, picks a
 * format, language or variant where it matters, calls the column methods and compares results or
 * raw subfields. The raw text shows where an edit landed: tag entries, value lists and widths go
 * to the base tag, names and translations to the current language's tag. Columns follow AddFormat
 * and AddLanguage, because both copy rows that already exist.
 */
#include "marc/MARCView.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

std::string ItemsOf(const TMARCTag *tag)
{
  return tag ? tag->Items().join('|').toStdString() : "<none>";
}

// Adds one column: its base tag holds the text, its tags of the languages after the default the
// language text, "#" replaced by the language's number in both.
void AddColumn(TMARCView &view, int base, const QByteArray &format, int languages, const QByteArray &text,
               const QByteArray &languageText = "\\a Name#")
{
  // The bound is inclusive: 0 languages still adds the base tag, and 2 with base 200 adds tags
  // 200, 201 and 202.
  for (int language = 0; language <= languages; ++language)
    view.AddViewTag(
        QString::number(base + language), format, false,
        QByteArray(language == 0 ? text : languageText).replace('#', QByteArray::number(language)));
}

std::unique_ptr<TMARCView> ViewWithLanguages(int languages)
{
  auto view = std::make_unique<TMARCView>();
  for (int language = 1; language <= languages; ++language)
    view->AddLanguage();
  return view;
}

class MARCViewColumns : public ::testing::Test {
protected:
  void TearDown() override { testsupport::Scripted().EndTest(); }
};

TEST_F(MARCViewColumns, WidthTotalsAddTheCurrentFormatsWidths)
{
  struct Case {
    const char *name;
    int base;
    // A missing $i and an empty one are different inputs, and both count as 0 in the total: "50",
    // "25" and no width give 75.
    std::vector<std::optional<QByteArray>> widths; // of format 1; nullopt: no $i
    std::vector<QByteArray> otherFormatWidths;     // of the default format
    int expected;
  } cases[] = {
      {"three general columns", 200, {"50", "25", "25"}, {}, 100},
      {"a general column without width", 200, {"50", "25", std::nullopt}, {}, 75},
      {"a general column whose width was cleared", 200, {"50", "", "25"}, {}, 75},
      {"an items column whose width was cleared", 300, {"", "40"}, {}, 40},
      {"three items columns", 300, {"50", "25", "25"}, {"10"}, 100},
      {"items columns of another format only", 300, {}, {"60", "40"}, 0},
      {"no column at all", 300, {}, {}, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TMARCView view;
    // The format has to exist before the columns: added later, it would receive copies of the
    // default format's columns and their widths would enter its total.
    view.AddFormat();
    for (const std::optional<QByteArray> &width : c.widths)
      AddColumn(view, c.base, " 1", 0, width ? "\\a Name \\b 1 \\i " + *width : QByteArray("\\a Name \\b 1"));
    for (const QByteArray &width : c.otherFormatWidths)
      AddColumn(view, c.base, "", 0, "\\a Name \\b 1 \\i " + width);
    // Only columns with indicators " 1" count from here on, so the default format's "10" leaves
    // the items total at 100, not 110.
    view.CurrentFormat = 1;
    EXPECT_EQ(c.base == 200 ? view.GeneralWidthTotal() : view.ColumnWidthTotal(), c.expected);
  }
}

TEST_F(MARCViewColumns, AWidthThatIsNoNumberRaisesTheConversionError)
{
  TMARCView view;
  // An empty width counts as 0, but text that is no number is not skipped: the conversion error
  // reaches the caller of the total.
  AddColumn(view, 200, "", 0, "\\a Name \\b 245 \\i wide");
  EXPECT_THROW(view.GeneralWidthTotal(), EConvertError);
}

TEST_F(MARCViewColumns, GeneralColumnsWorkAsPrimaryRowsOnTheirOwnTags)
{
  auto view = ViewWithLanguages(2);
  view->AddFormat();
  AddColumn(*view, 200, "", 2, "\\a Default# \\b 245**00 \\f %a*", "\\a Default# \\f %a*");
  AddColumn(*view, 200, " 1", 2, "\\a Title# \\b 245**00 \\f %a*", "\\a Title# \\f %a*");
  AddColumn(*view, 200, " 1", 2, "\\a Author# \\b 100**00 \\f %a*", "\\a Author# \\f %a*");
  view->CurrentFormat = 1;
  view->CurrentLanguage = 2;

  // Language 2 is current, so the names come from tag 202, and position 0 is the first column of
  // format 1, not the default format's column.
  EXPECT_EQ(view->GetGeneralColumnNames(), (QList<QByteArray>{"Title2", "Author2"}));
  view->SetGeneralColumnName(1, "Auteur");
  // Entry 1 is one past the column's only $b, so this appends a second entry, which the move then
  // puts in front of "100**00".
  view->SetGeneralTag(1, 1, "700**00");
  view->MoveGeneralTag(1, 1, 0);
  EXPECT_EQ(view->GetGeneralTags(1), (QList<QByteArray>{"700**00", "100**00"}));
  view->AddGeneralFixedField(1);
  view->AddGeneralSubfield(1);
  // The first call creates the list for element 1 with value "0", the second appends the next key,
  // giving "1,0,1": the element's index, then the values.
  view->AddGeneralValueTranslation(1, 1);
  view->AddGeneralValueTranslation(1, 1);
  view->SetGeneralTranslation(1, 1, 0, "zero");
  EXPECT_EQ(view->GetGeneralElements(1), (QList<QByteArray>{"%a*", "%1.1", "%x*"}));
  EXPECT_EQ(view->GetGeneralValueList(1, 1), "1,0,1");
  EXPECT_EQ(view->NextGeneralValueKey(1, 1), "2");
  EXPECT_EQ(view->GetGeneralValueTranslations(1, 1), (QList<QByteArray>{"0 zero", "1 NewTranslation"}));
  // Element 0 had no values. With it gone the later elements move down, so the list "1,0,1" must
  // become "0,0,1" to stay with "%1.1", and the translation lists of each language follow.
  view->DeleteGeneralElement(1, 0);

  // The column's tags of every language changed; the first column and the default format's did not.
  EXPECT_EQ(ItemsOf(view->GetTagByIndicators(200, " 1", 1)),
            "aAuthor0|b700**00|b100**00|f%1.1|f%x*|g0,0,1|h0,NewTranslation,NewTranslation");
  EXPECT_EQ(ItemsOf(view->GetTagByIndicators(201, " 1", 1)),
            "aAuthor1|f%1.1|f%x*|h0,NewTranslation,NewTranslation");
  EXPECT_EQ(ItemsOf(view->GetTagByIndicators(202, " 1", 1)), "aAuteur|f%1.1|f%x*|h0,zero,NewTranslation");
  EXPECT_EQ(ItemsOf(view->GetTagByIndicators(200, " 1", 0)), "aTitle0|b245**00|f%a*");
  EXPECT_EQ(ItemsOf(view->GetTagByIndicators(200, "", 0)), "aDefault0|b245**00|f%a*");
  // Nothing in the primary display.
  EXPECT_EQ(view->GetTagCount(100), 0);
}

TEST_F(MARCViewColumns, ColumnsHaveNoVariant)
{
  TMARCView view;
  view.AddViewTag("200", "", true, "\\a Marked \\b 245");
  view.AddViewTag("200", "", false, "\\a Plain \\b 100");
  // The third argument of AddViewTag marks a UNIMARC row. Primary rows are filtered by it, columns
  // are not, so "Plain" stays at position 1 under both variants.
  for (const int variant : {0, 1}) {
    view.MarcVariant = variant;
    EXPECT_EQ(view.GetGeneralColumnNames(), (QList<QByteArray>{"Marked", "Plain"}));
    EXPECT_EQ(view.GetGeneralTags(1), QList<QByteArray>{"100"});
  }
}

TEST_F(MARCViewColumns, AGeneralValueListThatIsNoNumberRaisesWhereAPrimaryOneIsPassedOver)
{
  TMARCView view;
  view.AddViewTag("100", "", false, "\\a Row \\b 245 \\f %a* \\g x,a \\g 0,b");
  view.AddViewTag("200", "", false, "\\a Column \\b 245 \\f %a* \\g x,a \\g 0,b");
  // The first list's element number is "x". The primary lookup skips it and finds the second list,
  // index 1, while the general lookup raises on it.
  EXPECT_EQ(view.IndexOfPrimaryValueList(0, 0), 1);
  EXPECT_THROW(view.IndexOfGeneralValueList(0, 0), EConvertError);
}

TEST_F(MARCViewColumns, ClearingAGeneralColumnTouchesOnlyTheCurrentLanguagesTag)
{
  auto view = ViewWithLanguages(2);
  AddColumn(*view, 200, "", 2, "\\a Name# \\b 245 \\f %a* \\f %b* \\i 100", "\\a Name# \\f %a* \\f %b*");
  view->CurrentLanguage = 2;
  // The three items are those of tag 202; the base tag has five.
  EXPECT_EQ(view->GeneralItemCount(0), 3);
  view->ClearGeneralRow(0);
  EXPECT_EQ(ItemsOf(view->GetTag(202, 0)), "aName2");
  EXPECT_EQ(ItemsOf(view->GetTag(201, 0)), "aName1|f%a*|f%b*");
  EXPECT_EQ(ItemsOf(view->GetTag(200, 0)), "aName0|b245|f%a*|f%b*|i100");
}

TEST_F(MARCViewColumns, ItemsAndPatronColumnsKeepNameFieldAndWidth)
{
  auto view = ViewWithLanguages(1);
  view->AddFormat();
  AddColumn(*view, 300, " 1", 1, "\\a Barcode# \\b 1 \\i 40", "\\a Barcode#");
  AddColumn(*view, 300, " 1", 1, "\\a Due# \\i 60", "\\a Due#");
  view->CurrentFormat = 1;
  view->CurrentLanguage = 1;

  EXPECT_EQ(view->GetColumnNames(), (QList<QByteArray>{"Barcode1", "Due1"}));
  view->SetColumnName(1, "Echeance");
  view->SetItemsColumnField(1, 12);
  EXPECT_EQ(view->GetColumnField(1), "12");
  // Items and patron columns share the 300 tags and the same $b, so this replaces the "1" that the
  // items column stored.
  view->SetPatronColumnField(0, 151);
  view->SetColumnWidth(0, "45");
  view->SetColumnWidth(-1, "99");
  EXPECT_EQ(view->GetColumnWidth(0), "45");
  EXPECT_EQ(ItemsOf(view->GetTagByIndicators(300, " 1", 0)), "aBarcode0|b151|i45");
  EXPECT_EQ(ItemsOf(view->GetTagByIndicators(300, " 1", 1)), "aDue0|i60|b12");
  EXPECT_EQ(ItemsOf(view->GetTagByIndicators(301, " 1", 1)), "aEcheance");
  // The new 45 plus the untouched 60; the width given for position -1 went nowhere.
  EXPECT_EQ(view->ColumnWidthTotal(), 105);

  // A column that does not exist reads empty and takes nothing.
  view->SetItemsColumnField(2, 5);
  // Position 0 exists among the items columns but not among the general ones, which are counted
  // separately.
  view->SetGeneralColumnWidth(0, "10");
  EXPECT_EQ(view->GetColumnField(2), "");
  EXPECT_EQ(view->GetColumnWidth(2), "");
  EXPECT_EQ(view->GetGeneralColumnWidth(0), "");
  // Four column tags, and two more that came from AddLanguage and AddFormat; the setters for
  // missing columns created none.
  EXPECT_EQ(view->TagCount(), 6);
}

} // namespace
