// Typing past a column's width into each kind of edit and grid cell of the dialogs stops at the
// width, so that the database never refuses a text for its length.
#include "core/NodeKeys.h"
#include "global/AuthChars.h"
#include "global/PostalCodeForm.h"
#include "global/SysStatuses.h"
#include "patrons/PatronDiagnosticMessages.h"
#include "platform/ui/TextLimit.h"
#include "platform/ui/VirtualTree.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/dialogs/ListDriver.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using testsupport::TListDriver;

class ColumnWidthsTest : public TDemoMainWindowTest {};

const QString euro = QString::fromUtf8("€");

TEST_F(ColumnWidthsTest, AnEditStopsAtItsColumnsBytesAndTheSaveStoresWhatItShows)
{
  // ITEM_STATUS.NAME holds 100 bytes.
  connectAdmin();
  Form->GlobalSettingsTree->SetSelected(findNode(NodeKey::GlobalStatusDisplays));
  Form->TreeViewClick(Form->GlobalSettingsTree);
  Open<TSysStatusesDlg>(NodeKey::GlobalStatusDisplays, "101", [&](TSysStatusesDlg &dlg) {
    QLineEdit *edit = dlg.StatusNameEdit;
    edit->selectAll();
    QTest::keyClicks(edit, QString(105, u'x'));
    EXPECT_EQ(edit->text(), QString(100, u'x'));
    edit->clear();
    edit->insert(euro.repeated(40)); // a paste
    EXPECT_EQ(edit->text(), euro.repeated(33));
    dlg.SaveBtn->click();
  });
  EXPECT_EQ(Rows("select NAME from ITEM_STATUS where ITEM_STATUS_ID = 101"), QStringList{euro.repeated(33)});
}

TEST_F(ColumnWidthsTest, AMemoStopsAtItsColumnsBytes)
{
  // PATRON_DIAGNOSTIC_MESSAGE.MESSAGE holds 1000 bytes.
  Open<TPatronDiagnosticMessagesForm>(NodeKey::CircPatronDiagnosticMessages,
                                      [&](TPatronDiagnosticMessagesForm &dlg) {
                                        QPlainTextEdit *memo = dlg.ErrorMessageMemo;
                                        memo->setPlainText(QString(998, u'x'));
                                        memo->moveCursor(QTextCursor::End);
                                        QTest::keyClicks(memo, QStringLiteral("abcd"));
                                        EXPECT_EQ(memo->toPlainText(), QString(998, u'x') + "ab");
                                        memo->clear();
                                        memo->insertPlainText(QString::fromUtf8("ü").repeated(600));
                                        EXPECT_EQ(memo->toPlainText(), QString::fromUtf8("ü").repeated(500));
                                      });
}

TEST_F(ColumnWidthsTest, AGridCellStopsAtItsColumnsWidthInCharactersOrBytes)
{
  // AUTHORIZED_CHARACTER.AUTHORIZED_CHARACTER holds 16 characters: a list on the dialog's statements.
  Open<TAuthCharactersForm>(NodeKey::GlobalAuthorizedCharacters, [&](TAuthCharactersForm &dlg) {
    const TListDriver driver(dlg.Grid);
    ASSERT_GT(dlg.RowCount(), 0);
    EXPECT_TRUE(driver.Type(0, 1, euro.repeated(20)));
    EXPECT_EQ(driver.Column(1).at(0), euro.repeated(16));
    // A cell set as an edit sets it is cut the same way.
    dlg.SetCell(0, 1, QString(17, u'a'));
    EXPECT_EQ(driver.Column(1).at(0), QString(16, u'a'));
  });
  // POSTAL_CODE.CODE holds 20 bytes: a list on its manager.
  Open<TPostalCodeForm>(NodeKey::GlobalPostalCodes, [&](TPostalCodeForm &dlg) {
    const TListDriver driver(dlg.PostalCodeTree);
    ASSERT_GT(dlg.Count(), 0);
    EXPECT_TRUE(driver.Type(0, 0, QStringLiteral("1234567890") + euro.repeated(4)));
    EXPECT_EQ(driver.Column(0).at(0), QStringLiteral("1234567890") + euro.repeated(3));
    dlg.SaveActionExecute();
  });
  EXPECT_EQ(Rows("select count(*) from POSTAL_CODE where CODE = '1234567890" + euro.repeated(3) + "'"),
            QStringList{"1"});
}

} // namespace
