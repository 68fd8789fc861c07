/*
 * Checks that exceptions keep their text and report their own class when seen through the base
 * type, and that the configuration folder under test is the one set up by the test support.
 */
#include "platform/rtl/Exception.h"
#include "platform/rtl/Paths.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

TEST(Exception, CarriesMessageAsUtf8)
{
  try {
    throw EConvertError(QStringLiteral("'x\u00e9' is not a valid integer value"));
  } catch (const Exception &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("'x\u00e9' is not a valid integer value"));
    // The same text as UTF-8 bytes: U+00E9 becomes C3 A9.
    EXPECT_STREQ(e.what(), "'x\xc3\xa9' is not a valid integer value");
  }
}

TEST(Paths, TestsUseTheirOwnConfigurationFolder)
{
  EXPECT_FALSE(ConfigurationFolder().isEmpty());
  EXPECT_EQ(ConfigurationFolder(), testsupport::configFolder());
  EXPECT_FALSE(ConfigurationFolder().startsWith(QDir::homePath() + "/.config"));
}

namespace quarnelltest {
class EDerivedError : public EConvertError {
public:
  using EConvertError::EConvertError;
};
} // namespace quarnelltest

TEST(Exception, ClassNameIsTheMostDerivedClassWithoutNamespace)
{
  const quarnelltest::EDerivedError derived(QStringLiteral("x"));
  // Through a base reference, the name must come from the object's dynamic type.
  const Exception &asBase = derived;
  EXPECT_EQ(asBase.ClassName(), QStringLiteral("EDerivedError"));
  EXPECT_EQ(Exception(QStringLiteral("x")).ClassName(), QStringLiteral("Exception"));
}
