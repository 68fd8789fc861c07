#include "cataloging/ColumnKeys.h"

#include "core/ListPane.h"
#include "marc/EntryEvents.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/VirtualTree.h"

#include <QKeyEvent>
#include <QLineEdit>

void AcceptOnlyKeys(TListPane &pane, int column, const QString &accepted)
{
  // The pane makes the editor; its line edit exists from then on.
  pane.Grid->OnCreateEditor = [make = pane.Grid->OnCreateEditor, column,
                               accepted](PVirtualNode node, TColumnIndex edited, IVTEditLinkPtr &link) {
    make(node, edited, link);
    const auto text = std::dynamic_pointer_cast<TStringEditLink>(link);
    if (edited != column || !text)
      return;
    ui::OnKeyPress(text->Edit(), [accepted](QKeyEvent *event) {
      const QString typed = event->text();
      return typed.size() == 1 && !accepted.contains(typed.at(0));
    });
  };
}

void RefuseRecordDelimiters(TListPane &pane, int column)
{
  pane.Grid->OnCreateEditor = [make = pane.Grid->OnCreateEditor, column](PVirtualNode node, TColumnIndex edited,
                                                                        IVTEditLinkPtr &link) {
    make(node, edited, link);
    if (const auto text = std::dynamic_pointer_cast<TStringEditLink>(link); text && edited == column)
      marc::RefuseRecordDelimiters(text->Edit());
  };
}
