// Damaged record texts and view files: the reader refuses them or reads what it can, and never
// reads outside the text (the sanitizers of the test build watch it). A table of known damages,
// then a fixed series of random changes to a good view record.
#include "marc/MARCView.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>

namespace {

// A view record: a format, a language, a primary row with a search link and a general column.
QByteArray GoodView()
{
  TMARCView view;
  view.AddViewTag("025", "", false, "\\a Serials \\b a,s");
  view.AddViewTag("050", "", false, "\\a French");
  view.AddViewTag("100", "", false, "\\a Title \\b 245**00 \\f %a* \\j 1 \\m Title \\p 0");
  view.AddViewTag("101", "", false, "\\a Titre \\f %a*");
  view.AddViewTag("200", "", false, "\\a Location \\b 852**00 \\f %b* \\i 100");
  view.AddViewTag("008", "", false, "850101s1999");
  view.AddViewTag("999", "", false, "\\a 20001");
  return view.GetRecordText();
}

class TAnswerEveryMessage final : public testsupport::ScriptedInteraction {
public:
  TModalResult MessageBox(const ui::MessageRequest &request) override
  {
    Texts.append(request.text);
    return mrOk;
  }

  QStringList Texts;
};

// While it lives, every message box is answered with OK (the reader goes on or gives up either
// way) and its text kept.
class TReaderMessages {
public:
  TReaderMessages()
  {
    auto answering = std::make_unique<TAnswerEveryMessage>();
    FAnswering = answering.get();
    FScripted = ui::SetInteraction(std::move(answering));
  }
  ~TReaderMessages() { ui::SetInteraction(std::move(FScripted)); }
  QStringList &Texts() { return FAnswering->Texts; }

private:
  TAnswerEveryMessage *FAnswering;
  std::unique_ptr<ui::Interaction> FScripted;
};

void WriteFile(const QString &path, const QByteArray &bytes)
{
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

// Reads the text as a stored view and as a view file. What is read is written again, and that
// text reads back as itself, without a warning.
void ReadBothWays(TReaderMessages &messages, const QByteArray &text, const QString &fileName, bool fromFile)
{
  try {
    TMARCView view(text);
    QByteArray written;
    try {
      written = view.GetRecordText();
    } catch (const Exception &) {
      written.clear(); // a field or record too long for the format
    }
    if (!written.isEmpty()) {
      messages.Texts().clear();
      TMARCView again(written);
      EXPECT_TRUE(messages.Texts().isEmpty()) << messages.Texts().join('|').toStdString();
      EXPECT_EQ(again.GetRecordText(), written);
    }
  } catch (const Exception &) {
  }
  if (fromFile) {
    WriteFile(fileName, text);
    const std::unique_ptr<TMARCView> view = TMARCView::CreateFromFile(fileName);
    ASSERT_NE(view, nullptr);
    try {
      view->GetRecordText();
    } catch (const Exception &) {
    }
  }
  messages.Texts().clear();
}

TEST(DamagedRecord, ALeaderLengthBelowALeaderIsRefusedBeforeReading)
{
  QTemporaryDir dir;
  const QString fileName = dir.filePath("view.REC");
  const QByteArray good = GoodView();
  TReaderMessages messages;
  for (const QByteArray &text :
       {QByteArray("00000"), QByteArray(24, '0'), "00000" + good.mid(5), "00023" + good.mid(5), QByteArray("00001"),
        QByteArray("    0") + good.mid(5)}) {
    SCOPED_TRACE(text.left(24).toStdString());
    WriteFile(fileName, text);
    try {
      TMARCRec record(fileName, 0);
      ADD_FAILURE() << "read";
    } catch (const ReadError &error) {
      EXPECT_EQ(error.Message(), "The record length indicated in a MARC record leader (" +
                                     QString::fromLatin1(text.left(5)) + ") is invalid.");
    }
    // The editor's File > Open tells it and goes on with a blank view.
    messages.Texts().clear();
    const std::unique_ptr<TMARCView> view = TMARCView::CreateFromFile(fileName);
    EXPECT_EQ(view->TagCount(), 0);
    EXPECT_EQ(messages.Texts(), QStringList{"Record corrupted.  Creating new blank record."});
  }
  // An in-memory text too short for a leader is refused, after the reader's warning.
  for (const QByteArray &text : {QByteArray(), QByteArray("00000")}) {
    SCOPED_TRACE(text.toStdString());
    EXPECT_THROW(TMARCRec record(text), ReadError);
  }
}

TEST(DamagedRecord, DamagedLengthsDirectoriesAndSeparatorsAreReadOrRefused)
{
  QTemporaryDir dir;
  const QString fileName = dir.filePath("view.REC");
  const QByteArray good = GoodView();
  const qsizetype base = good.mid(12, 5).toInt();
  TReaderMessages messages;
  auto changed = [&](qsizetype position, const QByteArray &bytes) {
    QByteArray text = good;
    return text.replace(position, bytes.size(), bytes);
  };
  const QByteArray cases[] = {
      QByteArray(),
      QByteArray("0"),
      QByteArray(4, '\x1E'),
      changed(0, "99999"),          // longer than the file
      changed(0, "00030"),          // shorter than its directory
      changed(12, "00000"),         // no directory
      changed(12, "00012"),         // the base inside the leader
      changed(12, "00024"),         // the base at the first entry
      changed(12, "00030"),         // half an entry
      changed(12, "99999"),         // the base past the end
      changed(12, "     "),         // no base
      changed(24, "abc"),           // a tag that is no number
      changed(27, "9999"),          // a field past the end
      changed(27, "0000"),          // a field of no bytes
      changed(31, "99999"),         // a start past the end
      changed(base - 1, "\x1F"),    // no terminator before the fields
      good.left(good.size() - 1),   // no record terminator
      good.left(base),              // the directory alone
      good.left(base - 5),          // part of the directory
      good + good,                  // two records where one is announced
      QByteArray(good).replace('\x1E', "\x1D"),
      QByteArray(good).replace('\x1F', "\x1E"),
      QByteArray(good).replace('\x1E', ""),
  };
  for (const QByteArray &text : cases) {
    SCOPED_TRACE(QByteArray(text).replace('\x1F', '$').replace('\x1E', '^').replace('\x1D', '~').toStdString());
    ReadBothWays(messages, text, fileName, true);
  }
}

// Random changes to the good record: bytes set to digits, blanks, separators or anything, bytes
// dropped or repeated, the text cut short. The series is the same on every run.
TEST(DamagedRecord, RandomlyDamagedViewsAreReadOrRefused)
{
  QTemporaryDir dir;
  const QString fileName = dir.filePath("view.REC");
  const QByteArray good = GoodView();
  TReaderMessages messages;
  std::mt19937 random(2709);
  const auto below = [&](qsizetype n) { return qsizetype(std::uniform_int_distribution<qsizetype>(0, n - 1)(random)); };
  const char special[] = {'0', '1', '9', ' ', '-', '\x1D', '\x1E', '\x1F', '\0'};
  for (int round = 0; round < 3000; ++round) {
    QByteArray text = good;
    for (int change = 0, changes = 1 + int(below(3)); change < changes && !text.isEmpty(); ++change) {
      const qsizetype at = below(text.size());
      switch (below(5)) {
      case 0:
        text[at] = special[below(sizeof special)];
        break;
      case 1:
        text[at] = char(below(256));
        break;
      case 2:
        text.remove(at, 1 + below(8));
        break;
      case 3:
        text.insert(at, text.mid(below(text.size()), 1 + below(12)));
        break;
      default:
        text.truncate(at);
        break;
      }
    }
    SCOPED_TRACE(round);
    ReadBothWays(messages, text, fileName, round % 10 == 0);
    if (HasFatalFailure())
      return;
  }
}

} // namespace
