/*
 * Feeds argument lists to TCommandLine and compares the options it reports, in order, with the
 * expected letters and values. The parse helper collects the options, and one test runs it over a
 * table of cases with a single option string. The other test builds its own parser to check an
 * option string that ends in a letter.
 */
#include "shell/CommandLine.h"

#include <gtest/gtest.h>

namespace {

struct ParseCase {
  const char *name;
  QStringList parameters;
  std::vector<std::pair<QChar, QString>> options;
};

std::vector<std::pair<QChar, QString>> parse(const QStringList &parameters)
{
  // The colon after L gives L a value, while M stands alone: -ML followed by x yields M with an
  // empty value, then L with x.
  TCommandLine commandLine(QStringLiteral("ML:"), parameters);
  std::vector<std::pair<QChar, QString>> found;
  for (quint16 i = 0; i < commandLine.OptionCount(); ++i) {
    // No case expects this text, so a flag passes only if the call overwrites the caller's string
    // with an empty one.
    QString value = QStringLiteral("stale");
    const QChar letter = commandLine.GetOption(i, value);
    EXPECT_EQ(letter, commandLine.OptionLetter(i));
    QString alone = QStringLiteral("stale");
    commandLine.OptionValue(i, alone);
    EXPECT_EQ(alone, value);
    found.emplace_back(letter, value);
  }
  return found;
}

TEST(CommandLine, ParsesTheOptionsOfTheProgram)
{
  const QChar L(u'L'), M(u'M'), unknown(u'?');
  const std::vector<ParseCase> cases = {
      {"value in the next argument", {"-L", "INCONTEXT"}, {{L, "INCONTEXT"}}},
      {"value in the same argument", {"-LINCONTEXT"}, {{L, "INCONTEXT"}}},
      {"slash switch", {"/Lincontext"}, {{L, "incontext"}}},
      {"flag alone", {"-M"}, {{M, ""}}},
      {"flag and value letter share an argument", {"-ML", "x"}, {{M, ""}, {L, "x"}}},
      {"flags in separate arguments", {"-M", "-M", "-Lv"}, {{M, ""}, {M, ""}, {L, "v"}}},
      {"value letter without a value", {"/L"}, {{unknown, ""}}},
      {"unknown letter stops the parse", {"-X", "-M"}, {{unknown, ""}}},
      {"unknown letter after a flag", {"-MX", "-M"}, {{M, ""}, {unknown, ""}}},
      {"colon is no letter", {"-:"}, {{unknown, ""}}},
      {"letters are case-sensitive", {"-m"}, {{unknown, ""}}},
      {"first parameter no option", {"file", "-M"}, {}},
      {"non-option stops the parse", {"-M", "file", "-Lx"}, {{M, ""}}},
      {"double dash ends the options", {"--", "-M"}, {}},
      {"lone dash ends the options", {"-", "-M"}, {}},
      {"dash slash ends the options", {"-/M"}, {}},
      {"empty parameter ends the parse", {"", "-M"}, {}},
      {"value may start with a dash", {"-L", "-M"}, {{L, "-M"}}},
      {"no parameters", {}, {}},
      {"long switch of the MARC writer", {"-KVEN48TIDE"}, {{unknown, ""}}},
  };
  for (const ParseCase &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(parse(c.parameters), c.options);
  }
}

TEST(CommandLine, OptionStringEndingInALetterReadsItAsAFlag)
{
  // No colon follows L here, so both letters are flags. The options keep the order of the
  // parameters, M before L, not that of the option string.
  TCommandLine commandLine(QStringLiteral("LM"), {QStringLiteral("-M"), QStringLiteral("-L")});
  ASSERT_EQ(commandLine.OptionCount(), 2);
  EXPECT_EQ(commandLine.OptionLetter(0), u'M');
  EXPECT_EQ(commandLine.OptionLetter(1), u'L');
}

} // namespace
