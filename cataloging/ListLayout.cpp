/*
 * Both overloads give one arrangement: the one taking a widget wraps it in a layout and calls the
 * other.
 */
#include "cataloging/ListLayout.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

void LayOutListDialog(QWidget *form, QLayout *list, std::initializer_list<QWidget *> listButtons,
                      std::initializer_list<QWidget *> dialogButtons, QWidget *statusBar)
{
  auto *buttons = new QHBoxLayout;
  for (QWidget *button : listButtons)
    buttons->addWidget(button);
  // Takes the spare width, keeping the two groups at opposite edges.
  buttons->addStretch();
  for (QWidget *button : dialogButtons)
    buttons->addWidget(button);
  // Installs itself on the form, which must not have a layout yet.
  auto *layout = new QVBoxLayout(form);
  layout->addLayout(list);
  layout->addLayout(buttons);
  if (statusBar)
    layout->addWidget(statusBar);
}

void LayOutListDialog(QWidget *form, QWidget *list, std::initializer_list<QWidget *> listButtons,
                      std::initializer_list<QWidget *> dialogButtons, QWidget *statusBar)
{
  // Needs no parent, since addLayout in the other overload adopts it.
  auto *above = new QVBoxLayout;
  above->addWidget(list);
  LayOutListDialog(form, above, listButtons, dialogButtons, statusBar);
}
