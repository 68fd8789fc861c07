// The layout of the folder's list dialogs.
#pragma once

#include <initializer_list>

class QLayout;
class QWidget;

// The list (with what stands beside or below it) above a row of buttons, the list's own on the
// left and the dialog's on the right, and the status bar (if any) at the bottom.
void LayOutListDialog(QWidget *form, QLayout *list, std::initializer_list<QWidget *> listButtons,
                      std::initializer_list<QWidget *> dialogButtons, QWidget *statusBar);
void LayOutListDialog(QWidget *form, QWidget *list, std::initializer_list<QWidget *> listButtons,
                      std::initializer_list<QWidget *> dialogButtons, QWidget *statusBar);
