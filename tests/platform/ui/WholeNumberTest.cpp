/*
 * Pins down how texts, doubles and QVariants become whole numbers: a readable value in range is
 * returned, and one beyond the field's width raises ENumberTooLarge. A text that is no whole
 * number gives the caller's fallback from Take and TakeLarge, but nullopt from Of and from Take on
 * a QVariant.
 */
#include "platform/ui/WholeNumber.h"

#include <climits>
#include <gtest/gtest.h>

namespace {

TEST(WholeNumber, ATextOrValueBeyondThe32BitFieldIsRefusedNeverWrapped)
{
  const struct {
    const char *text;
    std::optional<int> taken; // nothing: refused
  } texts[] = {
      {"2147483647", 2147483647},
      {" -2147483648 ", INT_MIN},
      {"2147483648", std::nullopt},
      {"99999999999", std::nullopt},
      {"-99999999999999999999999", std::nullopt},
      {"", 7},
      {"12a", 7},
  };
  for (const auto &c : texts) {
    const QString text = QString::fromLatin1(c.text);
    // The fallback 7 differs from the numbers in the texts, so getting 7 back shows that the text
    // was not read.
    if (c.taken)
      EXPECT_EQ(WholeNumber::Take(text, 7), *c.taken) << c.text;
    else
      EXPECT_THROW(WholeNumber::Take(text, 7), ENumberTooLarge) << c.text;
  }
  EXPECT_EQ(WholeNumber::Take(12.5), 13);
  EXPECT_EQ(WholeNumber::Take(-2147483648.0), INT_MIN);
  EXPECT_THROW(WholeNumber::Take(9999999999900.0), ENumberTooLarge);
  EXPECT_EQ(WholeNumber::Of(QStringLiteral(" 12 ")), 12);
  // 12 is readable but lies outside 0 to 9: the result is nothing, not a clamped 9 and not an
  // exception.
  EXPECT_EQ(WholeNumber::Of(QStringLiteral("12"), 0, 9), std::nullopt);
  EXPECT_EQ(WholeNumber::Of(QStringLiteral("x")), std::nullopt);
}

TEST(WholeNumber, ATextForA64BitFieldIsTakenWholeAndRefusedBeyond64Bits)
{
  EXPECT_EQ(WholeNumber::TakeLarge(QStringLiteral(" 9999999999 "), 7), Q_INT64_C(9999999999));
  // One below INT_MIN, so a 32-bit step on the way would show here.
  EXPECT_EQ(WholeNumber::TakeLarge(QStringLiteral("-2147483649"), 7), Q_INT64_C(-2147483649));
  EXPECT_EQ(WholeNumber::TakeLarge(QStringLiteral("9223372036854775807"), 7), LLONG_MAX);
  EXPECT_EQ(WholeNumber::TakeLarge(QStringLiteral("12a"), 7), 7);
  EXPECT_EQ(WholeNumber::TakeLarge(QString(), 7), 7);
  EXPECT_THROW(WholeNumber::TakeLarge(QStringLiteral("9223372036854775808")), ENumberTooLarge);
}

TEST(WholeNumber, AControlsValueIsTakenAsAWholeNumberOrRefused)
{
  EXPECT_EQ(WholeNumber::Take(QVariant(true)), 1);
  EXPECT_EQ(WholeNumber::Take(QVariant(12.5)), 13);
  EXPECT_EQ(WholeNumber::Take(QVariant(QStringLiteral(" 42 "))), 42);
  // A fraction in a text is not rounded, unlike the double 12.5 above.
  EXPECT_EQ(WholeNumber::Take(QVariant(QStringLiteral("4.2"))), std::nullopt);
  EXPECT_EQ(WholeNumber::Take(QVariant()), std::nullopt);
  EXPECT_THROW(WholeNumber::Take(QVariant(1e11)), ENumberTooLarge) << "never wrapped";
  EXPECT_THROW(WholeNumber::Take(QVariant(QStringLiteral("99999999999"))), ENumberTooLarge);
}

} // namespace
