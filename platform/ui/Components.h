// Components of the original class library that Qt lacks, and access to the texts of every
// control kind by its kind, for the translator and for tests.
#pragma once

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QObject>
#include <QStatusBar>
#include <QStringList>
#include <optional>

// A message text placed on a form or data module so that it is translated like any component.
class TMessageString : public QObject {
  Q_OBJECT

public:
  TMessageString(const QString &name, const QString &caption, QObject *owner);

  QString Caption() const { return FCaption; }
  void SetCaption(const QString &caption) { FCaption = caption; }

private:
  QString FCaption;
};

// A group box of radio buttons built from its Items, laid out in Columns; ItemIndex -1 when none
// is chosen.
class TRadioGroup : public QGroupBox {
  Q_OBJECT

public:
  explicit TRadioGroup(const QString &caption = {}, QWidget *parent = nullptr);

  QStringList Items() const { return FItems; }
  void SetItems(const QStringList &items);
  int Columns() const { return FColumns; }
  void SetColumns(int columns);
  int ItemIndex() const;
  void SetItemIndex(int index);

signals:
  // A person or the program chose another item.
  void Click();

private:
  void rebuild();

  QStringList FItems;
  int FColumns = 1;
  QButtonGroup *FButtons;
};

// A status bar with one simple panel whose text stays until the program changes it.
class TStatusBar : public QStatusBar {
  Q_OBJECT

public:
  explicit TStatusBar(QWidget *parent = nullptr);

  QString SimpleText() const;
  void SetSimpleText(const QString &text);

private:
  QLabel *FPanel;
};

namespace ui {

// Texts by control kind. A getter answers nothing, and a setter false, for a kind that does not
// have the text.
// Caption: label, button, check box, radio button, group box, radio group, tab page (the text of
// its tab), action and menu item, message string, form (its window title).
std::optional<QString> GetCaption(const QObject *component);
bool SetCaption(QObject *component, const QString &text);
// Hint: the tool tip of a control, the status tip of an action or menu item.
std::optional<QString> GetHint(const QObject *component);
bool SetHint(QObject *component, const QString &text);
// Items.Strings: combo box, list box, radio group. Setting keeps the data of the items that stay
// and, where it can, the current item.
std::optional<QStringList> GetItems(const QObject *component);
bool SetItems(QObject *component, const QStringList &items);
// Lines.Strings: memo.
std::optional<QStringList> GetLines(const QObject *component);
bool SetLines(QObject *component, const QStringList &lines);
// Column captions of list views, trees and tables (their header), and of the own controls that
// keep their column captions themselves (IColumnCaptions).
class IColumnCaptions {
public:
  virtual ~IColumnCaptions() = default;
  virtual int CaptionCount() const = 0;
  virtual QString ColumnCaption(int column) const = 0;
  virtual void SetColumnCaption(int column, const QString &text) = 0;
};
std::optional<int> ColumnCount(const QObject *component);
std::optional<QString> GetColumnCaption(const QObject *component, int column);
bool SetColumnCaption(QObject *component, int column, const QString &text);
// Status bar simple text.
std::optional<QString> GetSimpleText(const QObject *component);
bool SetSimpleText(QObject *component, const QString &text);

} // namespace ui
