/*
 * Checks how TMARCRec and TMARCTag turn ISO 2709 bytes into tags and back, and how tags are
 * edited, counted, selected and saved. Most expected bytes are written out by hand or built by a
 * small independent writer, so that reader and writer are not checked merely against each other.
 * Reader warnings open message boxes, whose answers are queued in the shared Scripted() object
 * before the record is constructed. The writer also consults the global MainWindowServices, which
 * one test replaces for a limited scope.
 */
#include "core/MainWindowServices.h"
#include "marc/MARCUnit.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Record text written readably: '$' is the subfield delimiter, '^' the field terminator and '~'
// the record terminator.
QByteArray Iso(const QByteArray &text)
{
  // The replacements change this copy in place. The three marks cannot stand for themselves in the
  // text, so no sample may contain them as data.
  QByteArray bytes = text;
  return bytes.replace('$', '\x1F').replace('^', '\x1E').replace('~', '\x1D');
}

// A record with a control field, a title and two subjects, as another system would write it.
const QByteArray SampleRecord = Iso("00157nam  2200073   4500"
                                    "008004100000245001500041650000900056650001800065"
                                    "^850101s1999    nyu           000 0 eng d"
                                    "^10$aTitle$bSub"
                                    "^ 0$aCats"
                                    "^ 0$aDogs$xFiction"
                                    "^~");

// The ISO 2709 text of the fields (tag number and field text without terminator), as the writer
// lays it out.
QByteArray RecordOf(const std::vector<std::pair<int, QByteArray>> &fields)
{
  QByteArray directory;
  QByteArray data;
  for (const auto &[tag, field] : fields) {
    // A directory entry has 12 digits: 3 for the tag, 4 for the length and 5 for the start. The
    // length includes the field terminator, hence the + 1. The start is the size of the data
    // gathered so far, so it has to be taken before this field is appended.
    directory += QByteArray::number(tag).rightJustified(3, '0') +
                 QByteArray::number(field.size() + 1).rightJustified(4, '0') +
                 QByteArray::number(data.size()).rightJustified(5, '0');
    data += field + '\x1E';
  }
  // The data begin after the 24 bytes of leader, the directory and its terminator. For the single
  // field "10$aTitle$bSub" that is 24 + 12 + 1 = 37; with 15 bytes of data and the record
  // terminator the whole is 53 bytes.
  const qsizetype base = 24 + directory.size() + 1;
  return QByteArray::number(base + data.size() + 1).rightJustified(5, '0') + "nam  22" +
         QByteArray::number(base).rightJustified(5, '0') + "   4500" + directory + '\x1E' + data + '\x1D';
}

// Lists the occurrence numbers in the order of the record's list, not sorted. A result such as {1,
// 2, 0} therefore shows that a move renumbers the tags but leaves them at their places in the
// list.
std::vector<int> Occurrences(const TMARCRec &record, int tagNumber)
{
  std::vector<int> occurrences;
  for (int i = 0; i < record.TagCount(); ++i)
    if (record.TagAt(i)->GetTagNumber() == tagNumber)
      occurrences.push_back(record.TagAt(i)->GetOccurrence());
  return occurrences;
}

QByteArray ReadFile(const QString &path)
{
  QFile file(path);
  // The substitute text equals no content expected in these tests, so a file that cannot be opened
  // is not mistaken for an empty one.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void WriteFile(const QString &path, const QByteArray &bytes)
{
  // The file is closed when this object goes out of scope, so the bytes are written out before the
  // caller opens the path again. A failed ASSERT leaves this helper, not the test that called it.
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

// The main window as far as the record writer asks it.
class TDelimiterSwitch final : public IMainWindowServices {
public:
  // The previous services are kept before the body overwrites the global pointer. The initializer
  // list runs first, which makes this order certain.
  explicit TDelimiterSwitch(bool on) : FPrevious(MainWindowServices), FOn(on) { MainWindowServices = this; }
  // Puts back what the constructor found. Several switches may be alive together as long as they
  // end in the reverse order, as local variables do.
  ~TDelimiterSwitch() override { MainWindowServices = FPrevious; }
  QWidget *Window() override { return nullptr; }
  TForm *CreateDialog(const TFormClass &, const TDialogContext &) override { return nullptr; }
  void ShowDialog(const TFormClass &, const TDialogContext &) override {}
  // The one answer that matters here; the other overrides exist because the interface demands them
  // and return nothing useful.
  bool ShowMarcDelimiters() const override { return FOn; }
  TTreeNode *SelectedNode(TMainTree) override { return nullptr; }
  TTreeNode *AddRecordNode(TTreeNode *, const QString &, const IDataNodePtr &, int) override
  {
    return nullptr;
  }
  void RenameSelectedNode(TMainTree, const QString &) override {}

private:
  IMainWindowServices *FPrevious;
  bool FOn;
};

} // namespace

TEST(MARCRec, BlankRecord)
{
  TMARCRec record;
  EXPECT_EQ(record.TagCount(), 0);
  EXPECT_EQ(record.Leader(), "00026nzx  2200025   4500");
  const QByteArray text = record.GetRecordText();
  // The smallest record: 24 bytes of leader, the terminator of an empty directory and the record
  // terminator, 26 in all, with the base address 24 + 0 + 1 = 25.
  EXPECT_EQ(text, Iso("00026nzx  2200025   4500^~"));
  EXPECT_EQ(text.size(), 26);
  EXPECT_EQ(record.FileName(), "");
  // Building the text does not set the length; it is 0 until the record has been read from or
  // saved to a file.
  EXPECT_EQ(record.RecordLength(), 0);
}

TEST(MARCRec, ReadsAndWritesRecordByteForByte)
{
  // The sample's numbers fit together: the base address is 24 + 4 × 12 + 1 = 73, the fields take
  // 41 + 15 + 9 + 18 = 83 bytes, and with the record terminator that makes 157.
  TMARCRec record(SampleRecord);
  ASSERT_EQ(record.TagCount(), 4);
  const TMARCTag *control = record.GetTag(8, 0);
  ASSERT_NE(control, nullptr);
  // A field numbered below 10 has neither indicators nor subfield codes, so its whole text is one
  // item.
  EXPECT_EQ(control->Items(), QList<QByteArray>{"850101s1999    nyu           000 0 eng d"});
  EXPECT_EQ(control->GetIndicators(), "");
  const TMARCTag *title = record.GetTag(245, 0);
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->GetIndicators(), "10");
  EXPECT_EQ(title->Items(), (QList<QByteArray>{"aTitle", "bSub"}));
  // The second argument is the occurrence, counted from zero within the tag number: 1 is the
  // second 650, "Dogs".
  EXPECT_EQ(record.GetTag(650, 1)->GetSubfield('x', 0), "Fiction");
  EXPECT_EQ(record.GetTag(650, 1)->GetIndicators(), " 0");
  EXPECT_EQ(record.GetRecordText(), SampleRecord);
  EXPECT_EQ(record.Leader(), SampleRecord.left(24));
}

TEST(MARCRec, WriterBuildsLeaderAndDirectoryFromBytes)
{
  TMARCRec record;
  // The tags are added out of order on purpose, since the writer has to sort them.
  record.AddTag("650", " 0", "\\a Dogs");
  record.AddTag("245", "10", "\\a Caf\xC3\xA9 \xE2\x80\x94 \\b Sub");
  record.AddTag("008", "", "850101s1999    nyu           000 0 eng d");
  record.AddTag("650", " 0", "\\a Cats");
  // "Cats" was added second and takes occurrence 0, which pushes "Dogs" to 1. The writer must
  // follow these numbers, not the order of adding.
  record.MoveTagOccurrence(650, 1, 0);
  const QByteArray text = record.GetRecordText();

  // The list is sorted in place by number, then occurrence.
  ASSERT_EQ(record.TagCount(), 4);
  EXPECT_EQ(record.TagAt(0)->GetTagNumber(), 8);
  EXPECT_EQ(record.TagAt(1)->GetTagNumber(), 245);
  EXPECT_EQ(record.TagAt(2)->GetSubfield('a', 0), "Cats");
  EXPECT_EQ(record.TagAt(3)->GetSubfield('a', 0), "Dogs");

  // Lengths count bytes: the leader states the byte count, the base address 24 + 12n + 1.
  EXPECT_EQ(text.left(5).toInt(), text.size());
  // Four tags give 24 + 4 × 12 + 1 = 73.
  EXPECT_EQ(text.mid(12, 5), "00073");
  // 008: terminator and 40 bytes of data.
  EXPECT_EQ(text.mid(24, 12), "008004100000");
  // 245: terminator, indicators, "$aCafé —" (11 bytes) and "$bSub".
  EXPECT_EQ(text.mid(36, 12), "245001900041");
  // The record ends with the last field's terminator followed by the record terminator. Writing
  // the reread record again must give the same bytes, accented letters included.
  EXPECT_TRUE(text.endsWith(Iso("^~")));

  TMARCRec again(text);
  EXPECT_EQ(again.GetTag(245, 0)->GetSubfield('a', 0), "Caf\xC3\xA9 \xE2\x80\x94");
  EXPECT_EQ(again.GetRecordText(), text);
}

TEST(MARCRec, ReaderRefusesUnreadableText)
{
  const QByteArray sample = SampleRecord;
  // Overwrites as many bytes as it is given, so the record keeps its length and its ending and
  // just the one number is wrong.
  auto changed = [&](int position, const QByteArray &bytes) {
    QByteArray text = sample;
    return text.replace(position, bytes.size(), bytes);
  };
  struct Case {
    QByteArray Text;
    QString Message;
  };
  // Entries begin at 24, 36, 48 and 60, with the length 3 and the start 7 bytes further on. Length
  // 20 at position 63 makes the last field end at 65 + 20 = 85, beyond the 83 bytes of data. Start
  // 40 at position 43 points one byte too early, so no terminator stands before it. Base address
  // 161 lies beyond the 157 bytes. The signs, blanks and "0x8" show that only plain digits are
  // accepted.
  const Case cases[] = {
      {changed(24, "0x8"), "MARC record directory contains an invalid tag number."},
      {changed(24, "-08"), "MARC record directory contains an invalid tag number."},
      {changed(39, "00 5"), "MARC record directory contains an invalid tag length."},
      {changed(43, "0004a"), "MARC record directory contains an invalid tag starting address."},
      {changed(43, "-0001"), "MARC record directory contains an invalid tag starting address."},
      {changed(63, "0020"),
       "MARC record directory indicates the existence of a tag beyond the end of the record."},
      {changed(43, "00040"),
       "There is no field separator where the directory indicates a field should begin."},
      {changed(12, "00161"), "MARC record is too small to contain its directory."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Message.toStdString());
    try {
      TMARCRec record(c.Text);
      ADD_FAILURE() << "read";
    } catch (const ReadError &error) {
      EXPECT_EQ(error.Message(), c.Message);
    }
  }
  // The base address is an integer or the conversion error.
  EXPECT_THROW(TMARCRec(changed(12, "0007x")), EConvertError);
}

TEST(MARCRec, ReaderWarnsAndGoesOn)
{
  auto &scripted = testsupport::Scripted();
  // A text too short for its leader: the warning, then the error with the whole text.
  const QByteArray shortText = "00023nam  2200025   450";
  // Queued first because the constructor itself opens the box. The text is 23 bytes long and its
  // leader says 23, so the length gives no warning, just the missing separator.
  scripted.AnswerMessage(mrOk);
  try {
    TMARCRec record(shortText);
    ADD_FAILURE() << "read";
  } catch (const ReadError &error) {
    EXPECT_EQ(error.Message(),
              "MARC record is too short to have a complete leader.  The record consists of the "
              "following: 00023nam  2200025   450");
  }
  ASSERT_EQ(scripted.Messages(),
            QStringList{
                "Record does not have a record separator at the end.  Will attempt to parse record anyway."});
  EXPECT_EQ(scripted.Requests()[0].type, mtWarning);
  EXPECT_EQ(scripted.Requests()[0].buttons, mbOK);
  scripted.ClearRequests();

  // Two texts gathered in one box; the record is read all the same.
  QByteArray longer = SampleRecord;
  // Without its terminator and with three bytes added the text has 157 - 1 + 3 = 159 bytes, which
  // is wrong in both length and ending.
  longer.chop(1);
  longer += "xyz";
  scripted.AnswerMessage(mrOk);
  TMARCRec record(longer);
  EXPECT_EQ(record.TagCount(), 4);
  EXPECT_EQ(scripted.Messages(),
            QStringList{
                "Record length (159) does not match the length specified in the record leader (157).  "
                "Record does not have a record separator at the end.  Will attempt to parse record anyway."});
  scripted.ClearRequests();

  // One byte more than the leader says is dropped; without a record terminator before it, that
  // is still a warning.
  const QByteArray blank = TMARCRec::BlankRecordText;
  TMARCRec withLineEnd(blank + "\n");
  EXPECT_EQ(withLineEnd.TagCount(), 0);
  EXPECT_TRUE(scripted.Messages().isEmpty());
  scripted.AnswerMessage(mrOk);
  // 25 + 2 = 27 bytes, one more than the 26 stated. The "y" is dropped, and the "x" now at the end
  // is not a record terminator.
  TMARCRec withoutTerminator(blank.left(25) + "xy");
  EXPECT_EQ(scripted.Messages(),
            QStringList{
                "Record does not have a record separator at the end.  Will attempt to parse record anyway."});
  scripted.ClearRequests();

  // A leader length that is not a number reads as -1.
  scripted.AnswerMessage(mrOk);
  TMARCRec unnumbered(QByteArray("0002x") + blank.mid(5));
  EXPECT_EQ(scripted.Messages(),
            QStringList{"Record length (26) does not match the length specified in the record leader (-1).  "
                        "Will attempt to parse record anyway."});
}

// The stated length 29 is 24 + 1 + 3 + 1, so the text raises no warning although "abc" belongs to
// no field.
TEST(MARCRec, DirectoryWithoutEntriesGivesNoTags)
{
  // Base address 25: no directory entries, whatever follows.
  TMARCRec record(Iso("00029nam  2200025   4500^abc~"));
  EXPECT_EQ(record.TagCount(), 0);
}

// Fields read from a record and written back come out as the writer makes them from their items,
// whether or not they were written that way, and changes made after reading are written.
TEST(MARCRec, ReadFieldsAreWrittenFromTheirItems)
{
  struct Case {
    int Tag;
    QByteArray Field;
    QList<QByteArray> Items;
    QByteArray Written;
  };
  // The byte after a delimiter is taken as the subfield code even when it is a delimiter itself,
  // and a delimiter at the very end is dropped. So "$$$" is one item with the code '$' and "$$$$"
  // is two. Text before the first delimiter becomes subfield a. Missing indicators are filled with
  // blanks, and a control character among them is written as a blank.
  const Case cases[] = {
      {1, " 12 ", {" 12 "}, " 12 "},
      {8, Iso("$abc"), {"abc"}, "abc"},
      {245, Iso("10$aTitle$bSub"), {"aTitle", "bSub"}, Iso("10$aTitle$bSub")},
      {246, Iso("1"), {}, Iso("1 ")},
      {250, Iso(" 1"), {}, Iso(" 1")},
      {260, Iso("a\x01$bx"), {"bx"}, Iso("a $bx")},
      {270, Iso("\x01\x01$a"), {"a"}, Iso("  $a")},
      {500, Iso("  x$bnext"), {"ax", "bnext"}, Iso("  $ax$bnext")},
      {501, Iso("  $aNote$"), {"aNote"}, Iso("  $aNote")},
      {502, Iso("  $$$"), {"$"}, Iso("  $$")},
      {503, Iso("  $$$$"), {"$", "$"}, Iso("  $$$$")},
      {504, Iso("  $a$$b$"), {"a", "$b"}, Iso("  $a$$b")},
      {505, Iso("  $a"), {"a"}, Iso("  $a")},
  };
  std::vector<std::pair<int, QByteArray>> read;
  std::vector<std::pair<int, QByteArray>> written;
  for (const Case &c : cases) {
    read.emplace_back(c.Tag, c.Field);
    written.emplace_back(c.Tag, c.Written);
  }
  {
    // Written before anything asks for the items.
    TMARCRec record(RecordOf(read));
    EXPECT_EQ(record.GetRecordText(), RecordOf(written));
    ASSERT_EQ(record.TagCount(), int(std::size(cases)));
    // The tags in the table ascend, so the writer's sorting leaves each at the index of its case.
    for (int i = 0; i < record.TagCount(); ++i) {
      SCOPED_TRACE(cases[i].Tag);
      QList<QByteArray> items;
      // The items in the table use the readable '$' as well and have to be converted before they
      // are compared.
      for (const QByteArray &item : cases[i].Items)
        items.append(Iso(item));
      EXPECT_EQ(record.TagAt(i)->Items(), items);
    }
    // Written a second time after the items were asked for, which must not change the bytes.
    EXPECT_EQ(record.GetRecordText(), RecordOf(written));
  }
  // A field that becomes a control field keeps its first item; new indicators go with the items read.
  TMARCRec record(RecordOf({{245, Iso("10$aTitle$bSub")}, {500, Iso("  $aNote")}, {650, Iso(" 0$aCats")}}));
  // The indicators and "bSub" are lost, and the code letter stays as part of the text: the control
  // field reads "aTitle".
  record.GetTag(245, 0)->SetTagNumber(5);
  record.GetTag(500, 0)->SetIndicators("2");
  record.GetTag(650, 0)->SetTagNumber(651);
  EXPECT_EQ(record.GetRecordText(),
            RecordOf({{5, "aTitle"}, {500, Iso("2 $aNote")}, {651, Iso(" 0$aCats")}}));
}

TEST(MARCRec, ParsesFieldText)
{
  struct Case {
    int Tag;
    QByteArray Field;
    QByteArray Indicators;
    QList<QByteArray> Items;
    QByteArray Display;
  };
  // Blanks at the end of the indicators are trimmed, so "  " becomes "" and "0 " becomes "0",
  // while " 1" keeps its leading blank. An empty control field still has one item, an empty one;
  // an empty data field has none. In the display text a subfield is "\a ", then its data, with a
  // blank between subfields, which is why empty ones leave two blanks.
  const Case cases[] = {
      {245, Iso("  $aTitle$bSub"), "", {"aTitle", "bSub"}, "\\a Title \\b Sub"},
      {500, " 1Plain text", " 1", {"aPlain text"}, "\\a Plain text"},
      {500, Iso("  $aNote$"), "", {"aNote"}, "\\a Note"},
      {500, Iso("0 Lead$bnext"), "0", {"aLead", "bnext"}, "\\a Lead \\b next"},
      {500, Iso("  $a$b"), "", {"a", "b"}, "\\a  \\b "},
      {500, Iso("  x"), "", {"ax"}, "\\a x"},
      {500, "1", "1", {}, ""},
      {500, "", "", {}, ""},
      {8, Iso("$abc"), "", {"abc"}, "abc"},
      {8, "", "", {""}, ""},
      {1, " 12 ", "", {" 12 "}, " 12 "},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.Tag) + " " + c.Field.toStdString());
    // Without a record there are no other tags to count, so the occurrence is 0.
    const auto tag = TMARCTag::CreateFromFieldData(nullptr, c.Tag, c.Field);
    EXPECT_EQ(tag->GetTagNumber(), c.Tag);
    EXPECT_EQ(tag->GetOccurrence(), 0);
    EXPECT_EQ(tag->GetIndicators(), c.Indicators);
    EXPECT_EQ(tag->Items(), c.Items);
    EXPECT_EQ(tag->GetDisplayText(), c.Display);
  }
}

TEST(MARCRec, ParsesDisplayText)
{
  struct Case {
    int Tag;
    QByteArray Display;
    QList<QByteArray> Items;
  };
  // Text before the first backslash goes to subfield a, and blanks around the data are dropped. A
  // lone backslash at the end still makes an item, an empty one without a code. Control fields
  // take the text as it stands, blanks included.
  const Case cases[] = {
      {245, "Title\\b Sub", {"aTitle", "bSub"}},
      {245, "\\a Title \\b Sub", {"aTitle", "bSub"}},
      {245, "   \\a  Title  ", {"aTitle"}},
      {245, "\\a Title \\", {"aTitle", ""}},
      {245, "\\aTitle\\b", {"aTitle", "b"}},
      {245, "", {}},
      {8, " data  ", {" data  "}},
      {8, "", {""}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Display.toStdString());
    TMARCTag tag;
    // The number comes before the text because it decides whether the text is split into subfields
    // or kept whole.
    tag.SetTagNumber(c.Tag);
    tag.SetDisplayText(c.Display);
    EXPECT_EQ(tag.Items(), c.Items);
  }
  // The editable form and the field text of the same tag.
  TMARCRec record;
  TMARCTag *tag = record.AddTag("245", "1 ", "\\a  Title \\b Sub");
  // The indicators are held trimmed and filled up to two bytes for the record; with true the field
  // terminator is put in front of them.
  EXPECT_EQ(tag->GetIndicators(), "1");
  EXPECT_EQ(tag->GetDisplayText(), "\\a Title \\b Sub");
  EXPECT_EQ(tag->GetIndicatorData(true), Iso("^1 "));
  EXPECT_EQ(tag->GetIndicatorData(false), "1 ");
  EXPECT_EQ(tag->GetSubfieldData(), Iso("$aTitle$bSub"));
  EXPECT_THROW(record.AddTag("24x", "", ""), EConvertError);
}

TEST(MARCRec, SubfieldOperations)
{
  TMARCTag tag;
  tag.SetTagNumber(100);
  tag.SetDisplayText("\\b one \\f x \\b two \\g y \\b three");
  EXPECT_EQ(tag.CountSubfield('b'), 3);
  EXPECT_EQ(tag.CountSubfield('B'), 0);
  EXPECT_EQ(tag.GetSubfield('b', 1), "two");
  EXPECT_EQ(tag.GetSubfield('b', 3), "");

  // The indexes count subfields with this code alone. The third b goes to the place of the first,
  // and the items between them move down one place.
  tag.MoveSubfield('b', 2, 0);
  EXPECT_EQ(tag.Items(), (QList<QByteArray>{"bthree", "bone", "fx", "btwo", "gy"}));
  // Moving it back puts it right after "btwo", the last b by then, and not at the end of the tag:
  // "gy" stays behind it.
  tag.MoveSubfield('b', 0, 2);
  EXPECT_EQ(tag.Items(), (QList<QByteArray>{"bone", "fx", "btwo", "bthree", "gy"}));
  // A move to its own place or to an index that does not exist changes nothing.
  tag.MoveSubfield('b', 1, 1);
  tag.MoveSubfield('b', 0, 7);
  EXPECT_EQ(tag.SubfieldCount(), 5);
  EXPECT_EQ(tag.Items().first(), "bone");

  tag.SetSubfield('g', 0, "z");
  // There is one g, so index 1 is just past the last and adds a subfield, whereas index 0 above
  // replaced the data of the existing one.
  tag.SetSubfield('g', 1, "new");
  tag.DeleteSubfield('b', 1);
  // A code or position that is not present is ignored, including a negative position.
  tag.DeleteSubfield('q', 0);
  tag.DeleteSubfieldAt(9);
  tag.DeleteSubfieldAt(-1);
  EXPECT_EQ(tag.Items(), (QList<QByteArray>{"bone", "fx", "bthree", "gz", "gnew"}));
  tag.DeleteSubfieldAt(0);
  EXPECT_EQ(tag.Items().first(), "fx");
}

TEST(MARCRec, OccurrencesStayNumberedFromZero)
{
  TMARCRec record;
  for (const char *subject : {"\\a One", "\\a Two", "\\a Three"})
    record.AddTag("650", "", subject);
  record.AddTag("245", "", "\\a Title");
  EXPECT_EQ(Occurrences(record, 650), (std::vector<int>{0, 1, 2}));

  // "Three" becomes occurrence 0 and the other two move up by one; the list order One, Two, Three
  // is unchanged.
  record.MoveTagOccurrence(650, 2, 0);
  EXPECT_EQ(Occurrences(record, 650), (std::vector<int>{1, 2, 0}));
  record.MoveTagOccurrence(650, 0, 2);
  EXPECT_EQ(Occurrences(record, 650), (std::vector<int>{0, 1, 2}));
  record.MoveTagOccurrence(650, 1, 5); // not an occurrence: nothing moves
  EXPECT_EQ(Occurrences(record, 650), (std::vector<int>{0, 1, 2}));

  // Deleting "Two" closes the gap, so "Three" goes from occurrence 2 to 1.
  record.DeleteTag(650, 1);
  EXPECT_EQ(Occurrences(record, 650), (std::vector<int>{0, 1}));
  EXPECT_EQ(record.GetTag(650, 1)->GetSubfield('a', 0), "Three");
  EXPECT_EQ(record.AddTag("650", "", "\\a Four")->GetOccurrence(), 2);
  record.DeleteTagAt(17);
  EXPECT_EQ(record.TagCount(), 4);

  // A tag given another number becomes the last of it; the later ones of its old number move up.
  record.GetTag(650, 0)->SetTagNumber(245);
  // "Title" already holds 245 occurrence 0, so "One" gets 1.
  EXPECT_EQ(record.GetTag(245, 1)->GetSubfield('a', 0), "One");
  EXPECT_EQ(record.GetTag(650, 0)->GetSubfield('a', 0), "Three");
  EXPECT_EQ(record.GetTag(650, 1)->GetSubfield('a', 0), "Four");
  // The tag knows the record but is not in its list. It takes the next free occurrence, 2 after
  // "Three" and "Four", and giving it another number must not renumber those two.
  TMARCTag loose(&record);
  loose.SetTagNumber(650);
  EXPECT_EQ(loose.GetOccurrence(), 2);
  loose.SetTagNumber(245);
  EXPECT_EQ(Occurrences(record, 650), (std::vector<int>{0, 1}));
}

TEST(MARCRec, SelectorsAndIndicators)
{
  TMARCRec record;
  record.AddTag("245", "", "\\a Title");
  record.AddTag("100", " 1", "\\a First");
  record.AddTag("199", "", "\\a Second \\9 1");
  record.AddTag("100", "", "\\a Third");
  record.AddTag("100", "", "\\a Fourth \\9 1");
  record.AddTag("100", "", "\\a Fifth");
  record.AddTag("200", "", "\\a Other");
  // The list still reads First, Second, Third, Fourth, Fifth, Other, so list order and occurrence
  // order now differ and the checks below can tell which of them a method follows.
  record.MoveTagOccurrence(100, 3, 1); // occurrence order: First, Fifth, Third, Fourth

  // 6244 is 100 + 0x1800 and matches the numbers 100 to 199. With such a selector the index
  // follows the list, so index 1 is "Second"; with a plain number it is the occurrence, so index 1
  // of 100 is "Fifth".
  EXPECT_EQ(record.GetTagCount(6244), 5);
  EXPECT_EQ(record.GetTag(6244, 0)->GetSubfield('a', 0), "First");
  EXPECT_EQ(record.GetTag(6244, 1)->GetSubfield('a', 0), "Second");
  EXPECT_EQ(record.GetTag(6244, 5), nullptr);
  EXPECT_EQ(record.GetTagCount(100), 4);
  EXPECT_EQ(record.GetTag(100, 1)->GetSubfield('a', 0), "Fifth");

  EXPECT_EQ(record.CountTagsByIndicators(100, ""), 3);
  // Indicators are compared in their trimmed form, so two blanks match nothing, not even tags
  // without indicators.
  EXPECT_EQ(record.CountTagsByIndicators(100, "  "), 0);
  EXPECT_EQ(record.CountTagsByIndicators(6244, ""), 4);
  EXPECT_EQ(record.GetTagByIndicators(100, "", 0)->GetSubfield('a', 0), "Fifth");
  EXPECT_EQ(record.GetTagByIndicators(100, "", 2)->GetSubfield('a', 0), "Fourth");
  EXPECT_EQ(record.GetTagByIndicators(6244, "", 1)->GetSubfield('a', 0), "Third");
  // The third tag without indicators is "Fourth", whose occurrence among all tags 100 is 3,
  // because "First" with " 1" is counted there too. An index that does not exist gives -1.
  EXPECT_EQ(record.OccurrenceByIndicators(100, "", 2), 3);
  EXPECT_EQ(record.OccurrenceByIndicators(100, "", 3), -1);

  // The last argument is the value of $9, with 0 for tags that have none. The index before it
  // counts within that group: "Fifth" is 0 and "Third" is 1, so 2 gives null.
  EXPECT_EQ(record.GetVariantTag(100, "", 1, 0)->GetSubfield('a', 0), "Third");
  EXPECT_EQ(record.GetVariantTag(100, "", 2, 0), nullptr);
  EXPECT_EQ(record.GetVariantTag(100, "", 0, 1)->GetSubfield('a', 0), "Fourth");
  EXPECT_EQ(record.GetVariantTag(6244, "", 0, 1)->GetSubfield('a', 0), "Second");
  EXPECT_EQ(record.GetVariantTag(100, "", 0, 2), nullptr);
  // "Fifth" has no $9, yet both calls add one. Its occurrence is lower than that of "Fourth", so
  // it would be returned below if a tag with two $9 still counted.
  record.GetTag(100, 1)->SetSubfield('9', 1, "1");
  record.GetTag(100, 1)->SetSubfield('9', 2, "1");
  EXPECT_EQ(record.GetVariantTag(100, "", 0, 1)->GetSubfield('a', 0), "Fourth"); // two $9: neither

  // Moving and deleting by indicators counts only the tags with those indicators.
  record.MoveTagByIndicators(100, "", 2, 0);
  EXPECT_EQ(record.GetTagByIndicators(100, "", 0)->GetSubfield('a', 0), "Fourth");
  EXPECT_EQ(record.GetTag(100, 0)->GetSubfield('a', 0), "First");
  // Three tags have no indicators, so 3 is not a valid target and nothing moves.
  record.MoveTagByIndicators(100, "", 0, 3);
  EXPECT_EQ(record.GetTagByIndicators(100, "", 0)->GetSubfield('a', 0), "Fourth");
  // After the first move the occurrences are First 0, Fourth 1, Fifth 2 and Third 3. Index 1 among
  // those without indicators is "Fifth"; once it is gone "Third" drops to 2, which the list order
  // shows as {0, 2, 1}.
  record.DeleteTagByIndicators(100, "", 1);
  EXPECT_EQ(record.GetTagCount(100), 3);
  EXPECT_EQ(Occurrences(record, 100), (std::vector<int>{0, 2, 1}));
  record.DeleteTagByIndicators(100, "", 5);
  EXPECT_EQ(record.GetTagCount(100), 3);
}

TEST(MARCRec, UnitRoutines)
{
  struct Pattern {
    int Tag;
    int Selector;
    bool Matches;
  };
  // 0x1800 added to a number lets its last two digits vary, and 0x2000 lets the hundreds vary: 245
  // + 0x2000 matches 345 but not 246. The thousands of the tag are not compared, so 1100 matches
  // like 100.
  for (const Pattern &p :
       {Pattern{100, 6244, true}, Pattern{199, 6244, true}, Pattern{200, 6244, false},
        Pattern{99, 6244, false}, Pattern{1100, 6244, true}, Pattern{245, 245 + 0x2000, true},
        Pattern{345, 245 + 0x2000, true}, Pattern{246, 245 + 0x2000, false},
        Pattern{245, 0x3FF | 0x3800, false}, Pattern{5, 0x3800, true}}) {
    SCOPED_TRACE(std::to_string(p.Tag) + " " + std::to_string(p.Selector));
    EXPECT_EQ(MARCUnit::TagMatchesPattern(p.Tag, p.Selector), p.Matches);
  }
  // A null fill character pads with zeros. The last argument puts the padding behind the text
  // instead of in front, and text longer than the width is returned uncut.
  EXPECT_EQ(MARCUnit::PadString("7", '\0', 3, false), "007");
  EXPECT_EQ(MARCUnit::PadString("1", ' ', 2, true), "1 ");
  EXPECT_EQ(MARCUnit::PadString("12345", '0', 3, false), "12345");
  EXPECT_EQ(MARCUnit::PadString("", 'x', 0, false), "");
  TMARCTag tag;
  tag.SetTagNumber(25);
  EXPECT_EQ(tag.GetTagString(), "025");
}

TEST(MARCRec, Limits)
{
  // A field piece is the terminator, two indicators and "$a" with the data.
  auto withField = [](int pieceLength) {
    // Those five bytes are taken off the wanted length, so the data make the piece exactly as long
    // as asked.
    auto record = std::make_unique<TMARCRec>();
    record->AddTag("245", "", "\\a " + QByteArray(pieceLength - 5, 'x'));
    return record;
  };
  // 9999 is the largest number the four digits of a directory length can hold. The 26 is the
  // leader with the two closing terminators, the 12 the one directory entry.
  EXPECT_EQ(withField(9999)->GetRecordText().size(), 26 + 12 + 9999);
  try {
    withField(10000)->GetRecordText();
    ADD_FAILURE() << "written";
  } catch (const Exception &error) {
    EXPECT_EQ(error.Message(), "245 Number of bytes exceeds maximum MARC tag length by: : 1");
  }

  // Eleven tags: 26 + 132 bytes of leader, terminators and directory, ten fields of 9,000.
  auto ofLength = [](int total) {
    auto record = std::make_unique<TMARCRec>();
    for (int i = 0; i < 10; ++i)
      record->AddTag("500", "", "\\a " + QByteArray(9000 - 5, 'x'));
    // The last field fills up the rest: for 99,999 bytes its piece is 9,841 long, and for 100,000
    // it is 9,842. Both are below the field limit, so only the limit of the whole record is
    // tested.
    record->AddTag("520", "", "\\a " + QByteArray(total - 26 - 132 - 90000 - 5, 'y'));
    return record;
  };
  EXPECT_EQ(ofLength(99999)->GetRecordText().size(), 99999);
  QTemporaryDir dir;
  const QString path = dir.filePath("view.rec");
  // An existing file shows that a save that fails on length leaves the old contents alone.
  WriteFile(path, "old contents");
  auto tooLong = ofLength(100000);
  try {
    tooLong->SaveToFile(path);
    ADD_FAILURE() << "written";
  } catch (const Exception &error) {
    EXPECT_EQ(error.Message(),
              "Record exceeds maximum byte size by  1  . Please delete an unused language or "
              "format and try saving the view again.");
  }
  EXPECT_EQ(ReadFile(path), "old contents");
  // The record takes over the file name only when the save succeeds.
  EXPECT_EQ(tooLong->FileName(), "");

  TMARCRec record;
  // AddTag returns the tag held by the record, so the new number counts for the writer. 1000 has
  // four digits and the directory has room for three.
  record.AddTag("245", "", "")->SetTagNumber(1000);
  EXPECT_THROW(record.GetRecordText(), Exception);
}

TEST(MARCRec, FilesAtOffsets)
{
  QTemporaryDir dir;
  const QString first = dir.filePath("first.rec");
  TMARCRec sample(SampleRecord);
  sample.SaveToFile(first);
  EXPECT_EQ(ReadFile(first), SampleRecord);
  EXPECT_EQ(sample.FileName(), first);
  EXPECT_EQ(sample.RecordLength(), SampleRecord.size());

  // Two records in one file; the second read at its offset.
  const QString both = dir.filePath("both.rec");
  WriteFile(both, TMARCRec::BlankRecordText + SampleRecord);
  // The blank record is 26 bytes long, so the sample begins at 26 and is read to the length in its
  // own leader.
  TMARCRec second(both, 26);
  EXPECT_EQ(second.TagCount(), 4);
  EXPECT_EQ(second.FileName(), both);
  EXPECT_EQ(second.ByteOffset(), 26);
  EXPECT_EQ(second.RecordLength(), 157);
  EXPECT_EQ(second.GetRecordText(), SampleRecord);
  // Saving writes only this record and forgets the offset.
  second.SaveToFile(both);
  EXPECT_EQ(ReadFile(both), SampleRecord);
  // The file now holds this record alone, from its first byte, so the old offset would point into
  // the middle of it.
  EXPECT_EQ(second.ByteOffset(), 0);

  const QString empty = dir.filePath("empty.rec");
  WriteFile(empty, "");
  // An empty file is read as a blank record, not refused, and no answer to a message is queued.
  TMARCRec blank(empty, 0);
  EXPECT_EQ(blank.TagCount(), 0);
  EXPECT_EQ(blank.GetRecordText(), TMARCRec::BlankRecordText);

  struct Failure {
    QString File;
    int Offset;
    QString Message;
  };
  const QString bad = dir.filePath("bad.rec");
  // Five bytes are read as the length: "12a45" at offset 0, and at offset 5 just the three that
  // are left, "nam".
  WriteFile(bad, "12a45nam");
  for (const Failure &f :
       {Failure{dir.filePath("absent.rec"), 0, "The file " + dir.filePath("absent.rec") + " does not exist."},
        Failure{bad, 0, "The record length indicated in a MARC record leader (12a45) is invalid."},
        Failure{bad, 5, "The record length indicated in a MARC record leader (nam) is invalid."}}) {
    SCOPED_TRACE(f.Message.toStdString());
    try {
      TMARCRec record(f.File, f.Offset);
      ADD_FAILURE() << "read";
    } catch (const Exception &error) {
      EXPECT_EQ(error.Message(), f.Message);
    }
  }
  EXPECT_THROW(sample.SaveToFile(""), Exception);
  // EXPECT_THROW checks the type alone, so the call is made once more to compare the message.
  try {
    sample.SaveToFile("");
  } catch (const Exception &error) {
    EXPECT_EQ(error.Message(), "No file specified to save to.");
  }
  // Saving does not create missing folders.
  EXPECT_THROW(sample.SaveToFile(dir.filePath("missing/folder.rec")), EInOutError);
}

// A record saved to a file may hold what others must not read, whatever the umask: a new file and
// one that others could read before are the owner's alone.
TEST(MARCRec, SavedFilesAreTheOwnersAlone)
{
  QTemporaryDir dir;
  const QString fresh = dir.filePath("fresh.rec");
  const QString open = dir.filePath("open.rec");
  WriteFile(open, "");
  // Gives the group and others read access first, so the save has something to take away.
  ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0644), 0);
  // With this mask a new file would normally get 0666 without 022, that is 0644, so 0600 can only
  // come from the save itself. The mask belongs to the whole process, and the old one is kept to
  // be put back.
  const mode_t mask = ::umask(022);
  TMARCRec sample(SampleRecord);
  for (const QString &path : {fresh, open}) {
    SCOPED_TRACE(path.toStdString());
    sample.SaveToFile(path);
    // The word struct is needed because the function stat hides the type of the same name.
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
    // st_mode also holds the kind of file; 0777 leaves the permission bits.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(ReadFile(path), SampleRecord);
  }
  ::umask(mask);
}

TEST(MARCRec, ReadableDelimiters)
{
  TMARCRec record(SampleRecord);
  TDelimiterSwitch on(true);
  const QByteArray text = record.GetRecordText();
  QByteArray expected = SampleRecord;
  // The two terminators at the end are taken off and added again below in readable form, because
  // the record terminator is not among the replacements.
  expected.chop(2);
  // Leader and directory, 24 + 48 bytes, are kept as they are. The replacing starts at the
  // directory's own terminator.
  expected =
      expected.left(24 + 48) + expected.mid(24 + 48).replace('\x1F', "#31").replace('\x1E', "#30") + "#30#29";
  EXPECT_EQ(text, expected);
  // The leader still counts each delimiter as one byte. Eleven delimiters grow by two bytes each,
  // so the text has 157 + 22 = 179 bytes although it says 157.
  EXPECT_EQ(text.left(5), "00157");
  // Installed on top of the first switch, which is still alive. This one is destroyed first and
  // hands back to it, and that one then restores the original services.
  TDelimiterSwitch off(false);
  EXPECT_EQ(record.GetRecordText(), SampleRecord);
}
