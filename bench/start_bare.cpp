// The baseline of the start-up bench: a bare Qt window with a menu, six tabbed trees and a status
// bar, of the main window's size and shape (every tab shown, the status bar's one panel), ended
// once it is shown and painted. Linked with Qt Widgets alone. Run by bench_start: start_bare
// <parent's clock in ns>.
#include "bench/FirstPaint.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char **argv)
{
  if (argc < 2)
    return 2;
  const qint64 startNs = QByteArray(argv[1]).toLongLong();
  QApplication application(argc, argv);
  TFirstPaintExit firstPaint(QStringLiteral("BareWindow"), startNs);
  QWidget window;
  window.setObjectName(QStringLiteral("BareWindow"));
  window.setWindowTitle(QStringLiteral("Bare window"));
  auto *layout = new QVBoxLayout(&window);
  auto *menuBar = new QMenuBar(&window);
  for (const char *title : {"&File", "&Edit", "&System", "&Options", "&Help"}) {
    QMenu *menu = menuBar->addMenu(QString::fromLatin1(title));
    for (const char *item : {"&First", "&Second", "&Third"})
      menu->addAction(QString::fromLatin1(item));
  }
  layout->setMenuBar(menuBar);
  auto *tabs = new QTabWidget(&window);
  tabs->setUsesScrollButtons(false);
  for (const char *caption : {"Global Settings", "OPAC", "Cataloging", "Circulation", "Acquisitions", "ASR"}) {
    auto *tree = new QTreeWidget(tabs);
    tree->setHeaderHidden(true);
    new QTreeWidgetItem(tree, {QString::fromLatin1(caption)});
    tabs->addTab(tree, QString::fromLatin1(caption));
  }
  layout->addWidget(tabs, 1);
  auto *statusBar = new QStatusBar(&window);
  statusBar->setSizeGripEnabled(false);
  statusBar->addWidget(new QLabel(QStringLiteral("NOT CONNECTED"), statusBar), 1);
  layout->addWidget(statusBar);
  window.resize(480, 680);
  window.show();
  return QApplication::exec();
}
