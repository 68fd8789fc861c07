// The view editor opened from File > MARC View Editor on a view file, and what its page tests
// read and type.
#pragma once

#include "marc/ViewEditor.h"
#include "tests/support/dialogs/DemoMainWindow.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QTest>
#include <gtest/gtest.h>

class TViewFileTest : public TDemoMainWindowTest {
protected:
  // The editor showing a view file of the type (tag 999) that holds the tags given (number,
  // indicators, display text). Leaving without saving is confirmed.
  void openTypedViewFile(int viewType, const QList<std::tuple<QString, QByteArray, QByteArray>> &tags,
                         const std::function<void(TMARCViewEditForm &)> &drive)
  {
    using testsupport::Scripted;
    TMARCView view;
    for (const auto &[number, indicators, text] : tags)
      view.AddTag(number, indicators, text);
    view.AddViewTag("999", "", false, "\\a " + QByteArray::number(viewType));
    const QString fileName = FDir.filePath(QStringLiteral("view%1.REC").arg(++FFiles));
    view.SaveToFile(fileName);
    if (!MainDM->AppLoggedOn)
      connectAdmin();
    Form->OPACTree->SetSelected(nullptr);
    bool shown = false;
    Scripted().AnswerModal([&](TForm &form) {
      shown = true;
      auto &editor = dynamic_cast<TMARCViewEditForm &>(form);
      Scripted().AnswerFile(fileName);
      editor.OpenMenuItem->trigger();
      drive(editor);
      if (editor.Modified())
        Scripted().AnswerMessage(mrYes);
      if (form.isVisible())
        form.Close();
    });
    Form->MARCViewEditorMenuItem->trigger();
    EXPECT_TRUE(shown);
  }
  static void type(QLineEdit *edit, const QString &text)
  {
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }
  static void leave(QWidget *edit)
  {
    QFocusEvent event(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(edit, &event);
    QApplication::processEvents();
  }
  // A click on the list's row as the mouse gives it: the focus goes to the list, then the row is
  // chosen. The page is scrolled to show the list first.
  static void clickRow(QListWidget *list, int row)
  {
    for (QWidget *parent = list->parentWidget(); parent; parent = parent->parentWidget())
      if (auto *scroller = qobject_cast<QScrollArea *>(parent))
        scroller->ensureWidgetVisible(list);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
  }
  static QStringList items(const QListWidget *list)
  {
    QStringList texts;
    for (int n = 0; n < list->count(); ++n)
      texts.append(list->item(n)->text());
    return texts;
  }
  static QList<QByteArray> tagTexts(const TMARCView &view, int number)
  {
    QList<QByteArray> texts;
    for (int n = 0; n < view.GetTagCount(number); ++n)
      texts.append(view.GetTag(number, n)->GetIndicators() + "|" + view.GetTag(number, n)->GetDisplayText());
    return texts;
  }

  int FFiles = 0;
};
