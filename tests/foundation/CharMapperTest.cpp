/*
 * Checks how rules written as decimal byte values turn input bytes into keys. Rule text usually
 * goes into a real file, is loaded by TCharMapper, and the key it gives is compared byte for byte.
 * Ordinary rule files lie in a temporary folder, while chained mappings must lie where the mapper
 * looks them up and are deleted after the test. Errors shown to the user reach the scripted
 * interaction, so a test queues its answer before the call and reads the recorded requests
 * afterwards. The last cases feed TMARC21CollapsedString directly, without a file.
 */
#include "foundation/CharMapper.h"
#include "platform/rtl/Exception.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Writes a mapping file and answers its path.
QString writeFile(const QString &path, const QByteArray &contents)
{
  // The chained mappings go into a folder that need not exist yet, and QFile does not create
  // folders.
  QDir().mkpath(QFileInfo(path).absolutePath());
  // Being local, the file is flushed and closed on return, so a caller can load the path at once.
  QFile file(path);
  // An ASSERT would not compile here, since gtest's fatal checks return void and this function
  // returns a path.
  EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(contents);
  return path;
}

// gtest builds a new fixture for each test, so each gets its own empty folder, which QTemporaryDir
// deletes with the fixture.
class CharMapperTest : public testing::Test {
protected:
  // A second load under the default name overwrites the first file.
  // MapStringGivesTheRulesKeyOfTheUtf8Bytes does this while still using the first mapper, so it
  // relies on the rules staying in memory once loaded.
  std::unique_ptr<TCharMapper> load(const QByteArray &rules, const QString &name = "rules.map")
  {
    return TCharMapper::LoadFromFile(writeFile(dir.filePath(name), rules));
  }
  QTemporaryDir dir;
};

struct MapCase {
  const char *what;
  QByteArray rules;
  QByteArray input;
  QByteArray key;
  // gtest finds this by argument lookup and names a failing case by its description instead of
  // dumping the object's raw bytes.
  friend void PrintTo(const MapCase &c, std::ostream *os) { *os << c.what; }
};

// CharMapperTest already derives from testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class CharMapperCases : public CharMapperTest, public testing::WithParamInterface<MapCase> {};

TEST_P(CharMapperCases, MapsToExpectedKey)
{
  const MapCase &c = GetParam();
  EXPECT_EQ(load(c.rules)->MapBytes(c.input), c.key) << c.what;
}

// The longest matching rule is taken at each position, then mapping goes on behind it. With 65, 65
// 66 and 66 giving '1', '2' and '3', "ABBA" splits into AB, B, A and becomes "231". At equal
// length an exact rule beats a wildcard one: in "ABAC" the pair AB gives '2' and AC falls to "65
// ." for '1'. Duplicates differ by kind: the first of two exact rules counts, but the last of two
// wildcard rules.
INSTANTIATE_TEST_SUITE_P(
    Rules, CharMapperCases,
    testing::Values(
        MapCase{"unmatched bytes are dropped", "65 -> PUT 97\n", "AxA", "aa"},
        MapCase{"byte values with leading zeros", "0065 -> PUT 097\n", "AxA", "aa"},
        MapCase{"wildcard copies what no exact rule claims", "65 -> PUT 97\n. -> PUT .\n", "AbC", "abC"},
        MapCase{"longer rule wins", "65 -> PUT 49\n65 66 -> PUT 50\n", "AAB", "12"},
        MapCase{"exact rule beats a same-length wildcard rule that comes first",
                "65 . -> PUT 49\n65 66 -> PUT 50\n", "ABAC", "21"},
        MapCase{"of wildcard rules only the last counts", "65 . -> PUT 49\n65 . -> PUT 50\n", "AB", "2"},
        MapCase{"wildcard byte placed in the output", "65 . -> PUT 60 . 62\n", "AB", "<B>"},
        MapCase{"doubled blank moves the wildcard one place on", "65 . -> PUT 60  . 62\n", "AB", "<>B"},
        MapCase{"trailing wildcard matches at the end of the text", "65 . -> PUT 49\n", "A", "1"},
        MapCase{"a line without arrow is a skip rule", "65 66\n. -> PUT .\n", "ABC", "C"},
        MapCase{"comment after the action word", "65 -> PUT 97 # lower a\n", "A", "a"},
        MapCase{"comments and blank lines ignored", "# heading\n\n  65 -> PUT 97\r\n", "A", "a"},
        MapCase{"multi-byte sequence mapped as one", "195 169 -> PUT 69\n", "\xc3\xa9", "E"},
        MapCase{"of two rules for one byte the first counts", "65 -> PUT 49\n65 -> PUT 50\n66 -> PUT 51\n",
                "ABA", "131"},
        MapCase{"a skip rule drops its byte beside a wildcard rule", "65 66\n65\n. -> PUT 49\n", "ABCA", "1"},
        MapCase{"a byte that also starts a longer rule is mapped alone where that one does not match",
                "65 -> PUT 49\n65 66 -> PUT 50\n66 -> PUT 51\n", "ABBA", "231"},
        MapCase{"a wildcard rule of one byte puts the byte where no exact rule claims it",
                ". -> PUT 60 . 62\n65 -> PUT 97\n", "AB", "a<B>"},
        MapCase{"empty text gives an empty key", "65 -> PUT 97\n", "", ""},
        MapCase{"no rules give an empty key", "# nothing\n", "ABC", ""}));

// "\xNN" stands for a byte.
QByteArray unescape(const QByteArray &text)
{
  QByteArray bytes;
  for (qsizetype i = 0; i < text.size(); ++i) {
    // Both hex digits must be present; a cut-off sequence such as "\x4" at the end is copied as it
    // stands.
    if (text.mid(i, 2) == "\\x" && i + 3 < text.size()) {
      // toInt answers 0 for digits that are not hex, so a mistyped escape becomes a zero byte
      // without a failure here.
      bytes.append(static_cast<char>(text.mid(i + 2, 2).toInt(nullptr, 16)));
      // Three more characters are skipped here and the loop adds the fourth: in "\x41B" the digits
      // 41 give 'A' and the next turn starts at 'B'.
      i += 3;
    } else {
      bytes.append(text.at(i));
    }
  }
  return bytes;
}

// The fixture mapping and its expected keys, one "input|key" line each.
TEST(CharMapperFixture, SampleMappingGivesItsKeys)
{
  const QString folder = testsupport::sourceFolder() + "/tests/foundation/mapping/";
  auto mapper = TCharMapper::LoadFromFile(folder + "sample.map");
  QFile keys(folder + "sample.keys");
  // Without the Text flag the bytes arrive unchanged, so a carriage return before the line feed
  // would count as part of the expected key.
  ASSERT_TRUE(keys.open(QIODevice::ReadOnly));
  int cases = 0;
  for (const QByteArray &line : keys.readAll().split('\n')) {
    // An input that itself starts with '#' has to be written as \x23 to be tested.
    if (line.isEmpty() || line.startsWith('#'))
      continue;
    // The line is cut at its first bar before unescaping, so a bar in the input must be written as
    // \x7c, while the key may contain one.
    const qsizetype bar = line.indexOf('|');
    ASSERT_GE(bar, 0) << line.constData();
    EXPECT_EQ(mapper->MapBytes(unescape(line.left(bar))), unescape(line.mid(bar + 1))) << line.constData();
    ++cases;
  }
  // Without this an emptied fixture would pass, having compared nothing.
  EXPECT_GE(cases, 10);
}

// The mapping shipped with the program: letters without case and accents, digits and blanks kept,
// punctuation left out; the build puts it beside the program.
TEST(CharMapperFixture, ShippedMapping)
{
  auto mapper = TCharMapper::LoadFromFile(testsupport::sourceFolder() + "/foundation/mapfile.map");
  EXPECT_EQ(mapper->MapString("Main Library, 2nd floor!"), QByteArray("MAIN LIBRARY 2ND FLOOR"));
  EXPECT_EQ(mapper->MapString(QString::fromUtf8("Éclair à Zürich")), QByteArray("ECLAIR A ZURICH"));
  EXPECT_EQ(mapper->MapString(QString::fromUtf8("Straße")), QByteArray("STRASSE"));
  // Keys are meant to sort without regard to case: as raw bytes 'a' (97) would come after 'B'
  // (66), but APPLE sorts before BANANA.
  EXPECT_LT(mapper->MapString("apple"), mapper->MapString("Banana"));
  EXPECT_TRUE(QFile::exists(QCoreApplication::applicationDirPath() + "/../../app/mapfile.map"));
}

// MapString maps a text of one-byte characters with fixed rules itself and hands anything else
// to the rules: either way the key is the rules' over the text's UTF-8 bytes, made into a fresh
// byte array or into one that held a longer key before.
TEST_F(CharMapperTest, MapStringGivesTheRulesKeyOfTheUtf8Bytes)
{
  const auto shipped = TCharMapper::LoadFromFile(testsupport::sourceFolder() + "/foundation/mapfile.map");
  // A three-byte output, a skip, a byte starting a longer rule, a wildcard for the rest.
  const auto rules = load("65 -> PUT 97 98 99\n66\n67 -> PUT 67\n68 69 -> PUT 52\n. -> PUT 60 . 62\n");
  const auto exactOnly = load("65 -> PUT 97 98 99\n66\n67 -> PUT 67\n");
  for (TCharMapper *mapper : {shipped.get(), rules.get(), exactOnly.get()}) {
    // The texts stress different paths. Ten A's grow to thirty bytes under the second mapper, and
    // "BBB" shrinks to nothing. "ADEC" needs the two-byte rule and gives "abc4C". In the last text
    // é fits in one byte as a character but takes two in UTF-8, so the wildcard rule must wrap C3
    // and A9 separately.
    for (const QString &text :
         {QString(), QStringLiteral("Central Library_1234"), QStringLiteral("AAAAAAAAAA"),
          QStringLiteral("BBB"), QStringLiteral("CAB"), QStringLiteral("ADEC"), QStringLiteral("A-C"),
          QString::fromUtf8("Zürich A"), QStringLiteral("CA\u00e9")}) {
      SCOPED_TRACE(text.toStdString());
      const QByteArray expected = mapper->MapBytes(text.toUtf8());
      EXPECT_EQ(mapper->MapString(text), expected);
      // Old contents left behind would show up as a tail, most plainly where the expected key is
      // empty.
      QByteArray reused("a key longer than any of these texts");
      mapper->MapString(text, reused);
      EXPECT_EQ(reused, expected);
    }
  }
}

// Wildcard positions count from 1 among the values of their side: after 65 and 66 the source
// wildcard is 3, after one output byte the other is 2. MatchLength includes the wildcard, hence 3
// for two fixed bytes. Doubled blanks are ignored on the source side of this rule and reduced to
// one in a chain name.
TEST_F(CharMapperTest, RuleGrammar)
{
  const TCharMappingRule put = TCharMappingRule::Parse("65  66 . -> PUT 1 . # note");
  EXPECT_EQ(put.SourceBytes, QByteArray("AB"));
  EXPECT_EQ(put.SourceWildcard, 3);
  EXPECT_EQ(put.OutputBytes, QByteArray("\x01"));
  EXPECT_EQ(put.OutputWildcard, 2);
  EXPECT_EQ(put.Action, TCharMappingRule::TAction::Put);
  EXPECT_EQ(put.MatchLength(), 3);

  const TCharMappingRule alt = TCharMappingRule::Parse("27 . -> ALT 10  2 6");
  EXPECT_EQ(alt.Action, TCharMappingRule::TAction::Alt);
  EXPECT_EQ(alt.ChainName, "10 2 6");

  // An arrow with no action behind it reads the same as a line without an arrow.
  EXPECT_EQ(TCharMappingRule::Parse("65 ->").Action, TCharMappingRule::TAction::Skip);
}

TEST_F(CharMapperTest, UnreadableRulesFailTheLoad)
{
  // 300 does not fit in a byte, and leading zeros do not change that. A doubled blank, accepted
  // before an arrow, makes a skip rule unreadable.
  for (const char *line :
       {"65 -> PUT x", "300 -> PUT 1", "0000300 -> PUT 1", "65  66", "A -> PUT 1", "-> PUT 65"}) {
    try {
      // The valid first line shows that one bad line fails the whole load. The blanks around the
      // bad line must be gone from the message, while those inside it stay.
      load(QByteArray("65 -> PUT 97\n  ") + line + "  \n");
      ADD_FAILURE() << line;
    } catch (const Exception &e) {
      EXPECT_EQ(e.Message(), QString("Error in character mapping rule: ") + line);
    }
  }
}

TEST_F(CharMapperTest, MissingFile)
{
  const QString path = dir.filePath("absent.map");
  try {
    TCharMapper::LoadFromFile(path);
    ADD_FAILURE();
  } catch (const Exception &e) {
    EXPECT_EQ(e.Message(), "Mapping file does not exist: " + path);
    EXPECT_EQ(TCharMapper::LoadErrorText(e),
              "Exception Exception has been raised: Mapping file does not exist: " + path);
  }
}

TEST_F(CharMapperTest, CreateFromFileShowsTheErrorAndAnswersNoMapper)
{
  writeFile(dir.filePath("bad.map"), "65 -> PUT 97\n65 -> PUT q\n");
  // One answer is queued for each of the two failing loads, because CreateFromFile reports an
  // error in a message box instead of throwing it.
  testsupport::Scripted().AnswerMessage(mrOk);
  testsupport::Scripted().AnswerMessage(mrOk);
  EXPECT_EQ(TCharMapper::CreateFromFile(dir.filePath("bad.map")), nullptr);
  EXPECT_EQ(TCharMapper::CreateFromFile(dir.filePath("absent.map")), nullptr);
  const auto shown = testsupport::Scripted().Requests(testsupport::Request::Message);
  // This must stop the test on a mismatch, since both entries are indexed below.
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].text,
            "Exception Exception has been raised: Error in character mapping rule: 65 -> PUT q");
  EXPECT_EQ(shown[1].text, "Exception Exception has been raised: Mapping file does not exist: " +
                               dir.filePath("absent.map"));
  for (const auto &request : shown) {
    EXPECT_EQ(request.type, mtError);
    EXPECT_EQ(request.buttons, mbOK);
  }
  ASSERT_NE(TCharMapper::CreateFromFile(writeFile(dir.filePath("good.map"), "65 -> PUT 97\n")), nullptr);
}

// The faulty rule loads without complaint and raises only when it is applied: "B" matches nothing
// and is dropped, "A" matches and throws.
TEST_F(CharMapperTest, OutputWildcardWithoutSourceWildcardRaisesOnUse)
{
  auto mapper = load("65 -> PUT 1 .\n");
  EXPECT_EQ(mapper->MapBytes("B"), QByteArray());
  try {
    mapper->MapBytes("A");
    ADD_FAILURE();
  } catch (const Exception &e) {
    EXPECT_EQ(e.Message(), "Character mapping rule specified without matching wildcards (.)");
  }
}

// Chained mappings live in catalog/mappings beside the program.
class ChainedMapperTest : public CharMapperTest {
protected:
  // These files lie beside the program and not in the temporary folder, so left behind they would
  // be found by later tests. gtest calls TearDown even after a failed assertion.
  void TearDown() override
  {
    for (const QString &file : written)
      QFile::remove(file);
  }
  void writeChained(const QString &name, const QByteArray &rules)
  {
    // Asking ChainedFileName for the path puts the file where an ALT rule with the same name will
    // look for it.
    written << writeFile(TCharMapper::ChainedFileName(name), rules);
  }
  QStringList written;
};

TEST_F(ChainedMapperTest, AltHandsTheRestToTheChainedMapping)
{
  EXPECT_EQ(TCharMapper::ChainedFileName("10 2 6"),
            QDir(QCoreApplication::applicationDirPath()).filePath("catalog/mappings/10-2-6.map"));
  writeChained("10 2 6", ". -> PUT .\n");
  writeChained("lower B", "66 -> PUT 98\n");
  // 35 is '#' and 36 is '$'. In "a$BBB#1" the 'a' is copied, "$B" selects "lower B", and that
  // mapping turns the remaining "BB" into "bb". It has no rule for '#' or '1', so both are dropped
  // and the key is "abb".
  auto mapper = load("35 -> ALT 10 2 6\n36 . -> ALT lower .\n. -> PUT .\n");

  // Digit runs come out reversed in the "10 2 6" mapping; a last single digit goes through its rules.
  EXPECT_EQ(mapper->MapBytes("x#123a45"), QByteArray("x321a54"));
  EXPECT_EQ(mapper->MapBytes("#7"), QByteArray("7"));
  // The 'b' ends the run 12, which comes out as 21; the lone 3 is then copied by the wildcard
  // rule.
  EXPECT_EQ(mapper->MapBytes("#12b3"), QByteArray("21b3"));
  // The wildcard byte completes the chained name; the mapping does not come back.
  EXPECT_EQ(mapper->MapBytes("a$BBB#1"), QByteArray("abb"));
  EXPECT_TRUE(testsupport::Scripted().Requests().empty());

  // A chained file that does not exist contributes nothing, after an error box.
  testsupport::Scripted().AnswerMessage(mrOk);
  // The 'a' mapped before the chain is kept; "xyz" is lost with the missing mapping.
  EXPECT_EQ(mapper->MapBytes("a$Cxyz"), QByteArray("a"));
  const auto shown = testsupport::Scripted().Requests(testsupport::Request::Message);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Exception Exception has been raised: Mapping file does not exist: " +
                               TCharMapper::ChainedFileName("lower C"));
  EXPECT_EQ(shown[0].type, mtError);
  EXPECT_EQ(shown[0].buttons, mbOK);
}

// The starting mapper is not itself "loop", so its first step there is allowed. In "xAyBzCw" the A
// leads to loop, B to ping, and C back to loop, which is refused: x, y and z are already mapped
// and stay, w is lost. In the run of A's the second one already leads back, so the key is empty.
TEST_F(ChainedMapperTest, ChainLeadingBackToItselfIsRefusedWithTheMappingError)
{
  writeChained("loop", "65 -> ALT loop\n66 -> ALT ping\n. -> PUT .\n");
  writeChained("ping", "67 -> ALT loop\n. -> PUT .\n");
  auto mapper = load("65 -> ALT loop\n. -> PUT .\n");
  const QString error = "Exception Exception has been raised: Character mapping chain leads back to the "
                        "mapping loop";
  // A long text of self-chaining rules is refused at the first step back, not mapped ever deeper.
  for (const QByteArray &text : {QByteArray(10000, 'A'), QByteArray("xAyBzCw")}) {
    testsupport::Scripted().AnswerMessage(mrOk);
    // Clearing the record makes the count of one below apply to this text alone.
    testsupport::Scripted().ClearRequests();
    EXPECT_EQ(mapper->MapBytes(text), text == "xAyBzCw" ? QByteArray("xyz") : QByteArray());
    const auto shown = testsupport::Scripted().Requests(testsupport::Request::Message);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, error);
  }
  // A chain that does not come back is mapped as before.
  testsupport::Scripted().ClearRequests();
  EXPECT_EQ(mapper->MapBytes("xAyz"), QByteArray("xyz"));
  EXPECT_TRUE(testsupport::Scripted().Requests().empty());
}

// The single rule copies every byte, so the change from ESC s to ESC ( B comes from the collapsing
// and not from the rules.
TEST_F(CharMapperTest, Utf8ToMarc21MappingCollapsesEscapes)
{
  auto mapper = load(". -> PUT .\n", "UTF8ToMARC21.map");
  EXPECT_EQ(mapper->MapBytes("a\x1bgxy\x1bsb"), QByteArray("a\x1bgxy\x1b(Bb"));
}

struct CollapseCase {
  const char *what;
  QByteArray input;
  QByteArray output;
  friend void PrintTo(const CollapseCase &c, std::ostream *os) { *os << c.what; }
};

class CollapseCases : public testing::TestWithParam<CollapseCase> {};

TEST_P(CollapseCases, Collapses)
{
  TMARC21CollapsedString collapsed;
  // A new object holds one blank, the same text that setting an empty input gives.
  EXPECT_EQ(collapsed.GetText(), QByteArray(" "));
  collapsed.SetText(GetParam().input);
  EXPECT_EQ(collapsed.GetText(), GetParam().output) << GetParam().what;
}

// Literals are split because a hex escape takes in every hex digit that follows: "\x1fb" would be
// one escape, not 1F and 'b'. Runs of one set are joined, so ESC g a ESC s ESC g b ESC s c keeps
// one opening escape and closes with ESC ( B before the c. A text that ends in another set gets
// that closing sequence added. With an unknown escape the ESC byte goes and the byte after it
// stays. Of two 1F delimiters, the first passes inside the run and the second closes it.
INSTANTIATE_TEST_SUITE_P(
    Marc8, CollapseCases,
    testing::Values(CollapseCase{"empty input", "", " "}, CollapseCase{"plain text unchanged", "abc", "abc"},
                    CollapseCase{"escapes that change nothing give the text itself", "\x1bs\x1b(B",
                                 "\x1bs\x1b(B"},
                    CollapseCase{"one escape per run of one set",
                                 "\x1bg"
                                 "a\x1bs\x1bg"
                                 "b\x1bs"
                                 "c",
                                 "\x1bg"
                                 "ab\x1b(B"
                                 "c"},
                    CollapseCase{"blank inside a run keeps the set",
                                 "\x1bg"
                                 "a\x1bs \x1bg"
                                 "b\x1bs",
                                 "\x1bg"
                                 "a b\x1b(B"},
                    CollapseCase{"back to Latin at the end",
                                 "\x1b(3"
                                 "xy",
                                 "\x1b(3"
                                 "xy\x1b(B"},
                    CollapseCase{"recognised sequence forms",
                                 "\x1b)4"
                                 "a\x1b)2"
                                 "b\x1b)B"
                                 "c",
                                 "\x1b)4"
                                 "a\x1b(2"
                                 "b\x1b(B"
                                 "c"},
                    CollapseCase{"unknown escape keeps its bytes", "a\x1bzb", "azb\x1b(B"},
                    CollapseCase{"first delimiter only clears the flag",
                                 "\x1bg"
                                 "a\x1f"
                                 "b\x1f"
                                 "c",
                                 "\x1bg"
                                 "a\x1f"
                                 "b\x1b(B\x1f"
                                 "c"},
                    CollapseCase{"escape as last byte",
                                 "\x1bg"
                                 "a\x1b",
                                 "\x1bg"
                                 "a\x1b(B"}));

} // namespace
