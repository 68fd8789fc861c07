/*
 * Builds a page's button or edit in one call, so that each has its name, help context and hint or
 * popup menu when it is returned.
 */
#include "marc/PageControls.h"

#include "marc/EntryEvents.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Components.h"
#include "platform/ui/Forms.h"
#include "platform/ui/TextLimit.h"

#include <QLineEdit>

namespace marc {

TButton *PageButton(QWidget *page, const char *name, const QString &caption, const QString &hint, int help)
{
  auto *button = ui::Named(new TButton(caption, page), name, help);
  button->setToolTip(hint);
  return button;
}

QLineEdit *PageEdit(QWidget *page, const char *name, int help, TPopupMenu *menu, int maxLength)
{
  auto *edit = ui::Named(new QLineEdit(page), name, help);
  RefuseRecordDelimiters(edit);
  // The limit counts characters, not encoded bytes, so accented text can take more bytes than
  // maxLength.
  if (maxLength)
    LimitText(edit, {maxLength, TLengthUnit::Characters});
  ui::SetPopupMenu(edit, menu);
  return edit;
}

} // namespace marc
