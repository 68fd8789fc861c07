/*
 * Checks which patron activity fields a view type offers, how field numbers turn into names, and
 * how the columns of a view are compared with the fields its type supports. A handler is built
 * from a view type number and then just queried, so the cases make a new one for their type. The
 * views are assembled in memory: the number in subfield b of a 300 tag is the field number that
 * GetUnsupportedFieldNames looks up. Its answer and the text it writes are checked together.
 */
#include "marc/PatronActivityFieldHandler.h"
#include "marc/MARCView.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

namespace {

// Reduces the fields to their names in list order, so that one comparison covers order as well as
// content.
QStringList NamesOf(const QList<TPatronActivityField> &fields)
{
  QStringList names;
  for (const TPatronActivityField &field : fields)
    names.append(field.Name);
  return names;
}

// A view with one patron column per field number in the default format, then one per number of
// the second list in format 1.
std::unique_ptr<TMARCView> ViewWithColumns(const QList<QByteArray> &fields,
                                           const QList<QByteArray> &formatOneFields = {})
{
  auto view = std::make_unique<TMARCView>();
  // Gives the view the format 1 that the tags of the second list name in their indicators " 1";
  // the tags of the first list leave the indicators empty and so belong to the default format.
  view->AddFormat();
  for (const QByteArray &field : fields)
    view->AddViewTag("300", "", false, "\\a Column \\b " + field + " \\i 10");
  for (const QByteArray &field : formatOneFields)
    view->AddViewTag("300", " 1", false, "\\a Column \\b " + field + " \\i 10");
  return view;
}

TEST(PatronActivityFieldHandler, EachViewTypeOffersItsFieldsInOrder)
{
  const struct {
    int viewType;
    qsizetype count;
    const char *first;
    const char *last;
  } cases[] = {
      {20010, 19, "Call Number", "Units"},           {30010, 19, "Call Number", "Units"},
      {20011, 18, "Call Number", "Units"},           {20012, 18, "Call Number", "Units"},
      {20013, 18, "Call Number", "Units"},           {20014, 19, "Call Number", "Units"},
      {20015, 16, "Active Status", "Units"},         {20029, 16, "Active Status", "Units"},
      {30015, 16, "Active Status", "Units"},         {20016, 14, "Available Notice Sent", "Units"},
      {20017, 21, "Call Number", "Units"},           {30018, 22, "Call Number", "Waive Date"},
      {20021, 10, "Booking End Date/Time", "Units"}, {30021, 10, "Booking End Date/Time", "Units"},
      {20025, 9, "ASR Lapse Date", "Units"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.viewType);
    const QList<TPatronActivityField> fields = TPatronActivityFieldHandler(c.viewType).GetFieldList();
    // Asserted, because first() and last() below need a list that is not empty.
    ASSERT_EQ(fields.size(), c.count);
    EXPECT_EQ(fields.first().Name, c.first);
    EXPECT_EQ(fields.last().Name, c.last);
  }
  for (const int viewType : {20019, 20020, 30025, 0})
    EXPECT_TRUE(TPatronActivityFieldHandler(viewType).GetFieldList().isEmpty()) << viewType;
}

TEST(PatronActivityFieldHandler, RenewalDateIsOfferedForLoansButNotForType20011)
{
  const QList<TPatronActivityField> loans = TPatronActivityFieldHandler(20010).GetFieldList();
  // The expected list is the loan list of 19 names less one, so the check also fails if one of the
  // other 18 differs in name or place.
  QStringList expected = NamesOf(loans);
  expected.removeOne("Renewal Date");
  EXPECT_EQ(NamesOf(TPatronActivityFieldHandler(20011).GetFieldList()), expected);
  EXPECT_EQ(loans[1].Name, "Checked Out Date");
  EXPECT_EQ(loans[1].Number, 150);
  // Type 20014 offers the renewal count before the recallable date.
  EXPECT_EQ(TPatronActivityFieldHandler(20014).GetFieldList()[12].Number, 300);
}

TEST(PatronActivityFieldHandler, CheckedInDateAndReturnLocationAreKnownButNeverSupported)
{
  const TPatronActivityFieldHandler handler(20010);
  EXPECT_EQ(handler.GetFieldName("156"), "Checked In Date");
  EXPECT_EQ(handler.GetFieldName("254"), "Return Location (Req)");
  EXPECT_EQ(handler.GetFieldName("999"), "");
  for (const int viewType :
       {20010, 20011, 20012, 20013, 20014, 20015, 20016, 20017, 20018, 20021, 20025, 20029})
    for (const QString number : {"156", "254"})
      EXPECT_TRUE(TPatronActivityFieldHandler(viewType).IsUnsupportedField(number)) << viewType;
}

TEST(PatronActivityFieldHandler, NumberTextsAreConvertedStrictly)
{
  const TPatronActivityFieldHandler handler(20010);
  EXPECT_FALSE(handler.IsUnsupportedField("102"));
  // The middle character is the letter O, so the text is no number and must raise an error instead
  // of passing for an unknown field.
  EXPECT_THROW(handler.IsUnsupportedField("1O2"), EConvertError);
  EXPECT_THROW(handler.GetFieldName(""), EConvertError);
  QString names;
  // Here the bad number comes from a column of the view: 150 converts, and the empty text after it
  // raises the error.
  EXPECT_THROW(handler.GetUnsupportedFieldNames(*ViewWithColumns({"150", ""}), names), EConvertError);
}

TEST(PatronActivityFieldHandler, UnsupportedFieldsOfTheViewAreNamed)
{
  const struct {
    const char *name;
    int viewType;
    QList<QByteArray> fields, formatOneFields;
    bool expected;
    const char *names;
  } cases[] = {
      {"a booking field and a loan field", 20021, {"501", "150"}, {}, true, "Checked Out Date"},
      {"an unknown field has no name", 20021, {"501", "999"}, {}, false, ""},
      {"an unknown field adds no separator",
       20021,
       {"150", "999", "151"},
       {},
       true,
       "Checked Out Date, Due Date"},
      {"the account supports none", 20019, {"101", "151"}, {}, true, "Title, Due Date"},
      {"every format's columns",
       20010,
       {"501"},
       {"102", "554"},
       true,
       "Booking Start Date/Time, ASR Lapse Date"},
      {"all supported", 20025, {"554", "108"}, {}, false, ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // Text already in the output must be gone afterwards, also in the cases that return false and
    // name nothing.
    QString names = QStringLiteral("left over");
    EXPECT_EQ(TPatronActivityFieldHandler(c.viewType)
                  .GetUnsupportedFieldNames(*ViewWithColumns(c.fields, c.formatOneFields), names),
              c.expected);
    EXPECT_EQ(names, c.names);
  }
}

} // namespace
