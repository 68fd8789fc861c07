// What a number column keeps, before the point and after it, and the messages refusing a typed
// number that has more.
#include "core/NumberScale.h"

#include <QString>
#include <gtest/gtest.h>
#include <optional>
#include <utility>

namespace {

TEST(NumberScale, ATypedNumberHasTheDigitsBeforeThePointItShowsLeadingZerosAside)
{
  const std::pair<const char *, std::optional<int>> cases[] = {
      {"123.4", 3}, {"0.5", 0}, {"007", 1}, {"-999", 3},  {"1.5e3", 4}, {"12e-1", 1},
      {"0.0", 0},   {"100", 3}, {".25", 0}, {"1e40", 41}, {"abc", {}},  {"", {}},
  };
  for (const auto &[text, digits] : cases)
    EXPECT_EQ(WholeDigitsOf(QString::fromLatin1(text)), digits) << text;
}

// NUMBER(p,s) keeps s decimals and p - s digits before the point; NUMBER(*,0) and INTEGER keep 38
// digits, a NUMBER of neither any.
TEST(NumberScale, ANumberIsRefusedForTheDigitsItsColumnKeepsBeforeAndAfterThePoint)
{
  struct Case {
    TNumberColumnDigits digits;
    const char *typed;
    const char *refusal; // empty: taken
  } cases[] = {
      {{5, 2}, "999.99", ""},
      {{5, 2}, "-999", ""},
      {{5, 2}, "1000", "Share takes at most 3 digits before the decimal point."},
      {{5, 2}, "-1000.5", "Share takes at most 3 digits before the decimal point."},
      {{5, 2}, "1e3", "Share takes at most 3 digits before the decimal point."},
      {{5, 2}, "0999.5", ""},
      {{5, 2}, "1000.125", "Share takes at most 2 decimals."},
      {{1, 0}, "9", ""},
      {{1, 0}, "10", "Share takes at most 1 digit before the decimal point."},
      {{2, 2}, "0.25", ""},
      {{2, 2}, "1", "Share takes numbers below 1 only."},
      {{-1, 0}, "99999999999999999999999999999999999999", ""},
      {{-1, 0}, "1e38", "Share takes at most 38 digits before the decimal point."},
      {{-1, -1}, "1e100", ""},
      {{5, 2}, "lots", ""},
  };
  for (const Case &c : cases)
    EXPECT_EQ(NumberRefusal("Share", QString::fromLatin1(c.typed), c.digits), QString::fromLatin1(c.refusal))
        << c.typed << " into NUMBER(" << c.digits.Precision << "," << c.digits.Scale << ")";
}

// An amount typed in currency and kept in whole hundredths of a NUMBER(12) column keeps ten digits
// before the point and two after it.
TEST(NumberScale, ANumberStoredTimesAPowerOfTenKeepsAsManyMoreDecimals)
{
  const struct {
    TNumberColumnDigits kept;
    int shift;
    TNumberColumnDigits typed;
  } cases[] = {
      {{12, 0}, 2, {12, 2}},
      {{5, 2}, 0, {5, 2}},
      {{-1, 0}, 2, {38, 2}},
      {{-1, -1}, 2, {-1, -1}},
  };
  for (const auto &c : cases) {
    const TNumberColumnDigits typed = ShiftedDigits(c.kept, c.shift);
    EXPECT_EQ(typed.Precision, c.typed.Precision) << c.kept.Precision << "," << c.kept.Scale;
    EXPECT_EQ(typed.Scale, c.typed.Scale) << c.kept.Precision << "," << c.kept.Scale;
  }
  EXPECT_EQ(NumberRefusal("Owed Amount", "2.675", ShiftedDigits({12, 0}, 2)),
            "Owed Amount takes at most 2 decimals.");
  EXPECT_EQ(NumberRefusal("Owed Amount", "9999999999.99", ShiftedDigits({12, 0}, 2)), "");
}

} // namespace
