// The controls the view editor's pages make: named, with their help context, their hint and the
// popup menu of an edit.
#pragma once

#include <QString>

class QLineEdit;
class QWidget;
class TButton;
class TPopupMenu;

namespace marc {

TButton *PageButton(QWidget *page, const char *name, const QString &caption, const QString &hint, int help);
// A length of 0 sets no limit.
QLineEdit *PageEdit(QWidget *page, const char *name, int help, TPopupMenu *menu, int maxLength = 0);

} // namespace marc
