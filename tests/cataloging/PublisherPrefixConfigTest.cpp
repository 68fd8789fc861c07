#include "cataloging/PublisherPrefixConfig.h"
#include "core/ListPane.h"
#include "core/NodeKeys.h"
#include "platform/oracle/Session.h"
#include "platform/ui/VirtualTree.h"
#include "tests/cataloging/Told.h"
#include "tests/support/db/FaultSweep.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <gtest/gtest.h>

namespace {

using testsupport::Scripted;
using testsupport::TListDriver;

// The demo's rows (industry codes 978, 979; country codes 7, 85; ranges 10-49 of 979/7 inactive,
// 100-199 of 978/7 with next id 102, 2000-2999 of 978/85; publishers 100 and 101 of 978/7) in a
// database of the edition.
class PublisherPrefixConfigTest : public TDemoMainWindowTest {
protected:
  PublisherPrefixConfigTest()
      : TDemoMainWindowTest({QStringLiteral("tests/cataloging/schema/zembkiv-edition.sql")})
  {}

  void open(const std::function<void(TPublisherPrefixConfigForm &)> &drive)
  {
    Open<TPublisherPrefixConfigForm>(NodeKey::CatPublisherPrefixConfig, drive);
  }

  static QStringList rangeRows(TPublisherPrefixConfigForm &dlg)
  {
    const TListDriver ranges(dlg.PublisherIDRangeTree);
    QStringList rows;
    for (int r = 0; r < ranges.RowCount(); ++r) {
      QStringList cells;
      for (int c = 0; c < 5; ++c)
        cells << ranges.Column(c).value(r);
      rows << cells.join(u' ');
    }
    return rows;
  }

  QStringList storedRanges() const
  {
    return Rows(
        "select START_ID, END_ID, NEXT_ID, (select CODE from KIV.ISBN_BOOK_INDUSTRY i where "
        "i.ISBN_BOOK_INDUSTRY_ID = r.ISBN_BOOK_INDUSTRY_ID), (select CODE from KIV.ISBN_COUNTRY_CODE c "
        "where c.ISBN_COUNTRY_CODE_ID = r.ISBN_COUNTRY_CODE_ID) from KIV.ISBN_PUBLISHER_ID_RANGE r order "
        "by START_ID");
  }
  QStringList storedCodes(const char *table) const
  {
    return Rows(
        QStringLiteral("select CODE, DESCRIPTION from KIV.%1 order by CODE").arg(QLatin1String(table)));
  }
};

TEST_F(PublisherPrefixConfigTest, OpensFromItsNodeWithTheCodesAndTheRangesByStart)
{
  open([&](TPublisherPrefixConfigForm &dlg) {
    EXPECT_EQ(dlg.Caption(), "Publisher Prefix Configuration");
    EXPECT_EQ(TListDriver(dlg.IndustryCodeTree).Column(0), QStringList({"978", "979"}));
    EXPECT_EQ(TListDriver(dlg.CountryCodeTree).Column(0), QStringList({"007", "085"}));
    EXPECT_EQ(TListDriver(dlg.CountryCodeTree).Column(1),
              QStringList({"Home country", "Neighbouring country"}));
    EXPECT_EQ(rangeRows(dlg),
              QStringList({"10 49 50 979 007", "100 199 102 978 007", "2000 2999 2000 978 085"}));
    // The inactive range is on red and keeps its values.
    EXPECT_TRUE(dlg.Ranges->MarkedRed(dlg.Ranges->Row(0), 0));
    EXPECT_FALSE(dlg.Ranges->MarkedRed(dlg.Ranges->Row(1), 0));
    dlg.Ranges->SetCell(0, 1, QStringLiteral("60"));
    EXPECT_FALSE(TListDriver(dlg.PublisherIDRangeTree).Type(0, 0, QStringLiteral("5")));
    EXPECT_EQ(rangeRows(dlg).value(0), "10 49 50 979 007");
  });
}

TEST_F(PublisherPrefixConfigTest, ACodeIsThreeDigitsStoredAsANumberAndShownWithItsZeros)
{
  open([&](TPublisherPrefixConfigForm &dlg) {
    const TListDriver codes(dlg.CountryCodeTree);
    for (const char *refused : {"07", "0a7", "0007", ""}) {
      SCOPED_TRACE(refused);
      EXPECT_EQ(Told([&] { codes.Type(1, 0, QString::fromLatin1(refused)); }),
                QStringList({"Codes must be three digits, please correct."}));
      EXPECT_EQ(codes.Column(0).value(1), "085");
    }
    EXPECT_TRUE(codes.Type(1, 0, QStringLiteral("009")));
    EXPECT_TRUE(codes.Type(1, 1, QString(498, u'x') + QStringLiteral("éé")));
    EXPECT_EQ(codes.Column(0).value(1), "009");
    dlg.SaveButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(storedCodes("ISBN_COUNTRY_CODE"),
            QStringList({"7|Home country", "9|" + QString(498, u'x') + QStringLiteral("é")}));
  // The range of the code refers to the same row.
  EXPECT_EQ(storedRanges().value(2), "2000|2999|2000|978|9");
}

TEST_F(PublisherPrefixConfigTest, TwoNewCodesLeftAtZeroAreDuplicates)
{
  open([&](TPublisherPrefixConfigForm &dlg) {
    dlg.AddIndustryCodeButton->click();
    const TListDriver codes(dlg.IndustryCodeTree);
    EXPECT_EQ(codes.EditedRow(), 2);
    dlg.IndustryCodeTree->CancelEditNode();
    dlg.AddIndustryCodeButton->click();
    dlg.IndustryCodeTree->CancelEditNode();
    EXPECT_EQ(codes.Column(0), QStringList({"978", "979", "000", "000"}));
    EXPECT_EQ(Told([&] { dlg.SaveButton->click(); }),
              QStringList({"Duplicate industry codes are not allowed, please correct."}));
    EXPECT_EQ(codes.EditedRow(), 2);
    EXPECT_EQ(codes.EditedColumn(), 0);
    EXPECT_TRUE(dlg.isVisible());
    // Deleting one and adding another shows the new one in the new last row.
    dlg.IndustryCodeTree->CancelEditNode();
    codes.Select({3});
    dlg.DeleteIndustryCodeButton->click();
    dlg.AddIndustryCodeButton->click();
    EXPECT_TRUE(codes.Type(3, 0, QStringLiteral("123")));
    EXPECT_EQ(codes.Column(0), QStringList({"978", "979", "000", "123"}));
    // A code added while the dialog is open is not offered to the ranges.
    EXPECT_EQ(dlg.Ranges->Columns()[3].Choices, QStringList({"978", "979"}));
    dlg.Ranges->SetCell(1, 3, QStringLiteral("123"));
    EXPECT_EQ(rangeRows(dlg).value(1), "100 199 102 978 007");
    dlg.Ranges->SetCell(1, 3, QStringLiteral("979"));
    EXPECT_EQ(rangeRows(dlg).value(1), "100 199 102 979 007");
  });
}

TEST_F(PublisherPrefixConfigTest, ARangeIsCheckedBeforeTheSaveAndANewOneGetsItsFirstFreeId)
{
  open([&](TPublisherPrefixConfigForm &dlg) {
    const TListDriver ranges(dlg.PublisherIDRangeTree);
    dlg.AddRangeButton->click();
    EXPECT_EQ(ranges.EditedRow(), 3);
    EXPECT_EQ(ranges.EditedColumn(), 0);
    EXPECT_TRUE(ranges.Type(3, 0, QStringLiteral("300")));
    EXPECT_EQ(rangeRows(dlg).value(3), "300 0 Unspecified  ");
    // Without codes, and with the end below the start, the range is refused and its start opened.
    EXPECT_TRUE(ranges.Type(3, 1, QStringLiteral("399")));
    EXPECT_EQ(Told([&] { dlg.SaveButton->click(); }),
              QStringList({"Invalid or unavailable range, please correct."}));
    EXPECT_EQ(ranges.EditedRow(), 3);
    EXPECT_EQ(ranges.EditedColumn(), 0);
    dlg.PublisherIDRangeTree->CancelEditNode();
    dlg.Ranges->SetCell(3, 3, QStringLiteral("978"));
    dlg.Ranges->SetCell(3, 4, QStringLiteral("007"));
    EXPECT_EQ(Told([&] { ranges.Type(3, 1, QStringLiteral("29x")); }),
              QStringList({"'29x' is not a valid integer value"}));
    EXPECT_TRUE(ranges.Type(3, 1, QStringLiteral("299")));
    EXPECT_EQ(Told([&] { dlg.SaveButton->click(); }),
              QStringList({"Invalid or unavailable range, please correct."}));
    // Overlapping another range of its codes: no row is opened.
    dlg.PublisherIDRangeTree->CancelEditNode();
    EXPECT_TRUE(ranges.Type(3, 1, QStringLiteral("399")));
    EXPECT_TRUE(ranges.Type(3, 0, QStringLiteral("150")));
    EXPECT_EQ(Told([&] { dlg.SaveButton->click(); }),
              QStringList({"Invalid or unavailable range, please correct."}));
    EXPECT_FALSE(ranges.Editing());
    EXPECT_TRUE(ranges.Type(3, 0, QStringLiteral("300")));
    // A next id registered for the range's codes leaves the cell as it was, without a message.
    Scripted().ClearRequests();
    for (const char *refused : {"101", "", "1a0", "+150", "99999999999"}) {
      SCOPED_TRACE(refused);
      EXPECT_TRUE(ranges.Type(1, 2, QString::fromLatin1(refused)));
      EXPECT_TRUE(Scripted().Messages().isEmpty());
      EXPECT_EQ(rangeRows(dlg).value(1), "100 199 102 978 007");
    }
    dlg.SaveButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(storedRanges(), QStringList({"10|49|50|979|7", "100|199|102|978|7", "300|399|300|978|7",
                                         "2000|2999|2000|978|85"}));
}

TEST_F(PublisherPrefixConfigTest, ANextIdOutsideItsRangeIsRefusedAndAnExhaustedRangeStopsTheSave)
{
  exec("update KIV.ISBN_PUBLISHER_ID_RANGE set NEXT_ID = 99 where ISBN_PUBLISHER_ID_RANGE_ID = 1");
  const auto before = testsupport::DatabaseDigests(FPath);
  open([&](TPublisherPrefixConfigForm &dlg) {
    const TListDriver ranges(dlg.PublisherIDRangeTree);
    EXPECT_EQ(Told([&] { dlg.SaveButton->click(); }),
              QStringList({"Next ID specified is invalid or already in use, please correct."}));
    EXPECT_EQ(ranges.EditedRow(), 1);
    EXPECT_EQ(ranges.EditedColumn(), 2);
    EXPECT_TRUE(ranges.Type(1, 2, QStringLiteral("150")));
    // A deleted stored range leaves the list; the range added after it is shown instead.
    ranges.Select({1});
    dlg.DeleteRangeButton->click();
    dlg.AddRangeButton->click();
    EXPECT_TRUE(ranges.Type(2, 0, QStringLiteral("100")));
    EXPECT_TRUE(ranges.Type(2, 1, QStringLiteral("101")));
    dlg.Ranges->SetCell(2, 3, QStringLiteral("978"));
    dlg.Ranges->SetCell(2, 4, QStringLiteral("007"));
    EXPECT_EQ(rangeRows(dlg),
              QStringList({"10 49 50 979 007", "2000 2999 2000 978 085", "100 101 Unspecified 978 007"}));
    EXPECT_EQ(Told([&] { dlg.SaveButton->click(); }),
              QStringList({"The newly configured range is exhausted, please correct."}));
    EXPECT_TRUE(dlg.isVisible());
    // The check sorted the ranges; the rows stay on theirs.
    EXPECT_EQ(ranges.EditedRow(), 2);
    EXPECT_EQ(ranges.EditedColumn(), 0);
    Scripted().AnswerMessage(mrYes); // exit without saving
    dlg.CancelButton->click();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(testsupport::DatabaseDigests(FPath), before);
}

// The three steps are transactions of their own: a failed step is undone and told, the others are
// committed, and a second save writes what is left without writing anything twice. An error the
// dialog has no text of its own for (a check constraint violated) is told as every dialog tells a
// failed save, never in the database's words.
TEST_F(PublisherPrefixConfigTest, AFailedStepIsUndoneToldAndTheOthersStay)
{
  constexpr int unexpectedFault = 2290;
  const QStringList rangesAfter{"100|199|102|978|7", "300|399|300|978|7", "2000|2999|2000|978|85"};
  const QStringList industriesAfter{"978|Bookland, the first prefix", "979|Bookland, second prefix"};
  const QStringList countriesAfter{"7|Home country", "85|Neighbouring country", "123|Far country"};
  testsupport::SweepSaveFaults([&](testsupport::TFaultPoint &point) {
    reconnectToFreshDatabase();
    const QStringList rangesBefore = storedRanges();
    const QStringList industriesBefore = storedCodes("ISBN_BOOK_INDUSTRY");
    const QStringList countriesBefore = storedCodes("ISBN_COUNTRY_CODE");
    open([&](TPublisherPrefixConfigForm &dlg) {
      const TListDriver ranges(dlg.PublisherIDRangeTree);
      ranges.Select({0});
      dlg.DeleteRangeButton->click();
      dlg.AddRangeButton->click();
      ranges.Type(2, 0, QStringLiteral("300"));
      ranges.Type(2, 1, QStringLiteral("399"));
      dlg.Ranges->SetCell(2, 3, QStringLiteral("978"));
      dlg.Ranges->SetCell(2, 4, QStringLiteral("007"));
      TListDriver(dlg.IndustryCodeTree).Type(0, 1, QStringLiteral("Bookland, the first prefix"));
      dlg.AddCountryCodeButton->click();
      TListDriver(dlg.CountryCodeTree).Type(2, 0, QStringLiteral("123"));
      TListDriver(dlg.CountryCodeTree).Type(2, 1, QStringLiteral("Far country"));
      testsupport::SaveUnderFault(point, FPath, [&] { dlg.SaveButton->click(); });
      if (!point.Number)
        return;
      EXPECT_TRUE(dlg.isVisible());
      if (point.ErrorCode == unexpectedFault) {
        EXPECT_EQ(Scripted().Messages(), QStringList({"Database was not updated"}));
      }
      const QStringList rangesNow = storedRanges();
      const QStringList industriesNow = storedCodes("ISBN_BOOK_INDUSTRY");
      const QStringList countriesNow = storedCodes("ISBN_COUNTRY_CODE");
      point.GoesOn =
          Scripted().Messages() == QStringList({"Database was not updated"}) && point.After != point.Before;
      if (point.GoesOn) {
        // Each table is as before or as after, and the failed one as before.
        EXPECT_TRUE(rangesNow == rangesBefore || rangesNow == rangesAfter);
        EXPECT_TRUE(industriesNow == industriesBefore || industriesNow == industriesAfter);
        EXPECT_TRUE(countriesNow == countriesBefore || countriesNow == countriesAfter);
        EXPECT_TRUE(rangesNow == rangesBefore || industriesNow == industriesBefore ||
                    countriesNow == countriesBefore);
      }
      Scripted().ClearRequests();
      dlg.SaveButton->click();
      EXPECT_TRUE(Scripted().Messages().isEmpty());
      EXPECT_FALSE(dlg.isVisible());
      EXPECT_EQ(storedRanges(), rangesAfter);
      EXPECT_EQ(storedCodes("ISBN_BOOK_INDUSTRY"), industriesAfter);
      EXPECT_EQ(storedCodes("ISBN_COUNTRY_CODE"), countriesAfter);
      Scripted().ClearRequests();
      Scripted().EndTest();
    });
  }, {3113, 2292, 1, unexpectedFault});
}

// A code a range names, inactive ranges included, is not deleted: the Delete is refused, and a
// range given a deleted code afterwards stops the save before anything is written. Once no range
// names it, the code is deleted with the rest of the save.
TEST_F(PublisherPrefixConfigTest, ACodeARangeNamesIsNotDeleted)
{
  const QString inUse =
      QStringLiteral("The selected record cannot be deleted because it is in use by the system.");
  const QStringList rangesBefore = storedRanges();
  const QStringList industriesBefore = storedCodes("ISBN_BOOK_INDUSTRY");
  const QStringList countriesBefore = storedCodes("ISBN_COUNTRY_CODE");
  open([&](TPublisherPrefixConfigForm &dlg) {
    const TListDriver ranges(dlg.PublisherIDRangeTree);
    const TListDriver industries(dlg.IndustryCodeTree);
    const TListDriver countries(dlg.CountryCodeTree);
    ranges.Type(1, 1, QStringLiteral("299"));
    countries.Type(1, 1, QStringLiteral("Next door"));
    for (const auto &[codes, button] : {std::pair(&industries, dlg.DeleteIndustryCodeButton),
                                        std::pair(&countries, dlg.DeleteCountryCodeButton)})
      for (const int row : {0, 1}) {
        codes->Select({row});
        EXPECT_EQ(Told([&, &button = button] { button->click(); }), QStringList{inUse}) << row;
      }
    EXPECT_EQ(industries.Column(0), QStringList({"978", "979"}));
    EXPECT_EQ(countries.Column(0), QStringList({"007", "085"}));

    // Without the inactive range, 979 goes; a range given it again keeps it.
    ranges.Select({0});
    dlg.DeleteRangeButton->click();
    industries.Select({1});
    dlg.DeleteIndustryCodeButton->click();
    EXPECT_EQ(industries.Column(0), QStringList({"978"}));
    dlg.Ranges->SetCell(1, 3, QStringLiteral("979"));
    EXPECT_EQ(Told([&] { dlg.SaveButton->click(); }), QStringList{inUse});
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(ranges.EditedRow(), 1);
    EXPECT_EQ(ranges.EditedColumn(), 3);
    dlg.PublisherIDRangeTree->CancelEditNode();
    EXPECT_EQ(storedRanges(), rangesBefore) << "nothing written";
    EXPECT_EQ(storedCodes("ISBN_BOOK_INDUSTRY"), industriesBefore);
    EXPECT_EQ(storedCodes("ISBN_COUNTRY_CODE"), countriesBefore);

    dlg.Ranges->SetCell(1, 3, QStringLiteral("978"));
    dlg.SaveButton->click();
    EXPECT_EQ(Scripted().Messages(), QStringList());
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(storedRanges(), QStringList({"100|299|102|978|7", "2000|2999|2000|978|85"}));
  EXPECT_EQ(storedCodes("ISBN_BOOK_INDUSTRY"), QStringList({"978|" + industriesBefore[0].section(u'|', 1)}));
  EXPECT_EQ(storedCodes("ISBN_COUNTRY_CODE"), QStringList({"7|Home country", "85|Next door"}));
}

// Another workstation changes the ranges while the dialog shows them (its next id handed out up to
// 150, a range widened, a range deleted); the user saves a description. The save is refused and
// writes nothing, the dialog shows the ranges as stored, and the next save keeps the other
// workstation's work.
TEST_F(PublisherPrefixConfigTest, ARangeChangedElsewhereStopsTheSaveAndIsShownAsStored)
{
  struct TCase {
    const char *Change;
    QString Elsewhere;
    QStringList Shown;
    QStringList Stored;
  };
  const std::vector<TCase> cases{
      {"next id moved on",
       "update KIV.ISBN_PUBLISHER_ID_RANGE set NEXT_ID = 150 where START_ID = 100",
       {"10 49 50 979 007", "100 199 150 978 007", "2000 2999 2000 978 085"},
       {"10|49|50|979|7", "100|199|150|978|7", "2000|2999|2000|978|85"}},
      {"end widened",
       "update KIV.ISBN_PUBLISHER_ID_RANGE set END_ID = 299 where START_ID = 100",
       {"10 49 50 979 007", "100 299 102 978 007", "2000 2999 2000 978 085"},
       {"10|49|50|979|7", "100|299|102|978|7", "2000|2999|2000|978|85"}},
      {"range deleted",
       "delete from KIV.ISBN_PUBLISHER_ID_RANGE where START_ID = 2000",
       {"10 49 50 979 007", "100 199 102 978 007"},
       {"10|49|50|979|7", "100|199|102|978|7"}},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Change);
    reconnectToFreshDatabase();
    open([&](TPublisherPrefixConfigForm &dlg) {
      const TListDriver countries(dlg.CountryCodeTree);
      EXPECT_TRUE(countries.Type(1, 1, QStringLiteral("Next door")));
      exec(c.Elsewhere);
      testsupport::ExpectChangedElsewhereRefusal(FPath, dlg.SaveButton);
      ASSERT_TRUE(dlg.isVisible());
      EXPECT_EQ(rangeRows(dlg), c.Shown);
      EXPECT_EQ(countries.Column(1), QStringList({"Home country", "Neighbouring country"}));
      Scripted().ClearRequests();
      EXPECT_TRUE(countries.Type(1, 1, QStringLiteral("Next door")));
      dlg.SaveButton->click();
      EXPECT_TRUE(Scripted().Messages().isEmpty()) << Scripted().Messages().join("\n").toStdString();
      EXPECT_FALSE(dlg.isVisible());
    });
    EXPECT_EQ(storedRanges(), c.Stored);
    EXPECT_EQ(storedCodes("ISBN_COUNTRY_CODE"), QStringList({"7|Home country", "85|Next door"}));
  }
}

// A range the user made invalid and then deleted is not written, and so stops nothing.
TEST_F(PublisherPrefixConfigTest, AnInvalidRangeDeletedStopsNothing)
{
  open([&](TPublisherPrefixConfigForm &dlg) {
    const TListDriver ranges(dlg.PublisherIDRangeTree);
    EXPECT_TRUE(ranges.Type(2, 1, QStringLiteral("1000")));
    EXPECT_EQ(rangeRows(dlg).value(2), "2000 1000 2000 978 085");
    ranges.Select({2});
    dlg.DeleteRangeButton->click();
    Scripted().ClearRequests();
    dlg.SaveButton->click();
    EXPECT_TRUE(Scripted().Messages().isEmpty()) << Scripted().Messages().join("\n").toStdString();
    EXPECT_FALSE(dlg.isVisible());
  });
  EXPECT_EQ(storedRanges(), QStringList({"10|49|50|979|7", "100|199|102|978|7"}));
}

class PublisherPrefixNodeTest : public TDemoMainWindowTest {};

TEST_F(PublisherPrefixNodeTest, TheNodeIsShownOnlyInTheEdition)
{
  connectAdmin();
  EXPECT_EQ(findNode(NodeKey::CatPublisherPrefixConfig), nullptr);
}

} // namespace
