#include "platform/ui/DialogChrome.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using testsupport::Scripted;

namespace {

// A dialog with Save, a button of its own and Cancel in its row, and an edit that Enter and Esc are
// typed in.
class TChromeDlg : public TForm {
public:
  TChromeDlg()
      : Edit(new QLineEdit(this)),
        Other(ui::Named(new TButton(QStringLiteral("Apply To"), this), "ApplyToBtn")),
        Ok(ui::Button(
            this, "SaveBtn", QStringLiteral("Save"), ui::TButtonKind::Ok,
            [this] { Clicked.push_back(QStringLiteral("SaveBtn")); }, 1831)),
        Cancel(ui::Button(this, "CancelBtn", QStringLiteral("Cancel"), ui::TButtonKind::Cancel))
  {
    SetName(QStringLiteral("ChromeDlg"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Edit);
    Row = ui::ButtonRow({Ok, Other, Cancel});
    layout->addLayout(Row);
  }

  QLineEdit *Edit;
  TButton *Other;
  TButton *Ok;
  TButton *Cancel;
  QHBoxLayout *Row;
  QStringList Clicked;
};

TEST(DialogChrome, EachButtonKindSetsItsResultFlagsAndName)
{
  struct Case {
    ui::TButtonKind kind;
    TModalResult result;
    bool isDefault;
    bool isCancel;
  };
  const Case cases[] = {{ui::TButtonKind::Ok, mrOk, true, false},
                        {ui::TButtonKind::Default, mrNone, true, false},
                        {ui::TButtonKind::Cancel, mrCancel, false, true}};
  QWidget parent;
  for (const Case &c : cases) {
    TButton *button = ui::Button(&parent, "TheBtn", QStringLiteral("Caption"), c.kind, {}, 77);
    EXPECT_EQ(button->ModalResult(), c.result) << int(c.kind);
    EXPECT_EQ(button->Default(), c.isDefault) << int(c.kind);
    EXPECT_EQ(button->Cancel(), c.isCancel) << int(c.kind);
    EXPECT_EQ(button->objectName(), QStringLiteral("TheBtn"));
    EXPECT_EQ(button->text(), QStringLiteral("Caption"));
    EXPECT_EQ(button->parentWidget(), &parent);
    EXPECT_EQ(ui::HelpContext(button), 77);
  }
}

TEST(DialogChrome, RowPutsTheButtonsRightInTheirOrder)
{
  TChromeDlg dlg;
  QStringList order;
  for (int i = 0; i < dlg.Row->count(); ++i) {
    QLayoutItem *item = dlg.Row->itemAt(i);
    order << (item->widget() ? item->widget()->objectName() : QStringLiteral("|"));
  }
  EXPECT_EQ(order, QStringList({"|", "SaveBtn", "ApplyToBtn", "CancelBtn"}));
}

TEST(DialogChrome, EnterRunsTheOkHandlerAndClosesEscCancels)
{
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
    auto *dlg = new TChromeDlg;
    Scripted().AnswerModal([&](TForm &) { QTest::keyClick(dlg->Edit, key); });
    EXPECT_EQ(dlg->ShowModal(), key == Qt::Key_Escape ? mrCancel : mrOk);
    EXPECT_EQ(dlg->Clicked, key == Qt::Key_Escape ? QStringList() : QStringList({"SaveBtn"}));
    delete dlg;
  }
}

TEST(DialogChrome, DigitsEditTakesDigitsUpToItsLength)
{
  struct Case {
    int maxDigits;
    const char *typed;
    const char *kept;
  };
  const Case cases[] = {{4, "12a3456", "1234"}, {0, "9x87654321", "987654321"}, {2, "-5", "5"}};
  QWidget parent;
  for (const Case &c : cases) {
    QLineEdit *edit = ui::DigitsEdit(&parent, "PeriodEdit", c.maxDigits);
    EXPECT_EQ(edit->objectName(), QStringLiteral("PeriodEdit"));
    QTest::keyClicks(edit, QString::fromLatin1(c.typed));
    EXPECT_EQ(edit->text(), QString::fromLatin1(c.kept)) << c.typed;
  }
}

TEST(DialogChrome, MemoKeepsItsLengthWhereverTheTextComesFrom)
{
  QWidget parent;
  QPlainTextEdit *memo = ui::Memo(&parent, "NoteMemo", 5);
  EXPECT_EQ(memo->objectName(), QStringLiteral("NoteMemo"));
  QTest::keyClicks(memo, QStringLiteral("abcdefg"));
  EXPECT_EQ(memo->toPlainText(), QStringLiteral("abcde")) << "typing stops at the limit";
  // Typed in the middle: the text before the cursor and after it stay.
  memo->setPlainText(QStringLiteral("abd"));
  QTextCursor cursor = memo->textCursor();
  cursor.setPosition(2);
  memo->setTextCursor(cursor);
  memo->insertPlainText(QStringLiteral("cXYZ"));
  EXPECT_EQ(memo->toPlainText(), QStringLiteral("abcXd"));
  memo->setPlainText(QStringLiteral("123456789"));
  EXPECT_EQ(memo->toPlainText(), QStringLiteral("12345")) << "a longer text set is cut at its end";
  QPlainTextEdit *unlimited = ui::Memo(&parent, "FreeMemo");
  unlimited->setPlainText(QString(3000, QLatin1Char('x')));
  EXPECT_EQ(unlimited->toPlainText().size(), 3000);
}

TEST(DialogChrome, KeyPressHandlerSwallowsTheKeysItAnswersTrueFor)
{
  QWidget parent;
  auto *edit = new QLineEdit(&parent);
  QStringList seen;
  ui::OnKeyPress(edit, [&](QKeyEvent *event) {
    seen << event->text();
    return event->text() == QStringLiteral("x");
  });
  QTest::keyClicks(edit, QStringLiteral("axb"));
  EXPECT_EQ(edit->text(), QStringLiteral("ab"));
  EXPECT_EQ(seen, QStringList({"a", "x", "b"}));
}

} // namespace
