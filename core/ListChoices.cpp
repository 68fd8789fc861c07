#include "core/ListChoices.h"

#include "components/DruxCurrencyEdit.h"
#include "components/EditLinks.h"
#include "core/ListPane.h"
#include "platform/ui/VirtualTree.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QListWidget>
#include <algorithm>
#include <memory>
#include <optional>

namespace {

// The id of the item chosen, from the end of the edit to the pane's storing of the cell.
using TPendingId = std::shared_ptr<std::optional<QVariant>>;

QStringList textsOf(const std::vector<TListChoice> &items)
{
  QStringList texts;
  for (const TListChoice &item : items)
    texts << item.Text;
  return texts;
}

// A drop-down of items with ids: it opens on the item of the cell's id and hands on the id of the
// item chosen, whatever other items share its text.
class TChoiceEditLink : public TComboEditLink {
public:
  TChoiceEditLink(std::vector<TListChoice> items, const QVariant &current, TPendingId pending, bool typeAhead)
      : TComboEditLink(textsOf(items), typeAhead, false), FItems(std::move(items)), FPending(std::move(pending))
  {
    const auto shown = std::find_if(FItems.begin(), FItems.end(), [&](const TListChoice &item) {
      return current.isValid() && item.Id.isValid() && item.Id == current;
    });
    FCurrent = shown == FItems.end() ? -1 : int(shown - FItems.begin());
  }

  bool PrepareEdit(TVirtualStringTree *tree, PVirtualNode node, TColumnIndex column) override
  {
    if (!TComboEditLink::PrepareEdit(tree, node, column))
      return false;
    Combo()->setCurrentIndex(FCurrent);
    return true;
  }

  bool EndEdit() override
  {
    // No item chosen, the item shown, or an item without an id leaves the cell as it is.
    const int chosen = Combo()->currentIndex();
    Combo()->hidePopup();
    Combo()->hide();
    if (chosen >= 0 && chosen != FCurrent && FItems[size_t(chosen)].Id.isValid()) {
      *FPending = FItems[size_t(chosen)].Id;
      WriteCell(FItems[size_t(chosen)].Text);
      FPending->reset();
    }
    ResetNode();
    return true;
  }

private:
  std::vector<TListChoice> FItems;
  TPendingId FPending;
  int FCurrent = -1;
};

} // namespace

void ChooseByIds(TListPane &pane, int column, TListChoiceItems items, TListChoiceStore store, bool typeAhead)
{
  const TPendingId pending = std::make_shared<std::optional<QVariant>>();
  pane.Grid->OnCreateEditor = [&pane, column, items = std::move(items), pending, typeAhead,
                               editor = pane.Grid->OnCreateEditor](PVirtualNode node, TColumnIndex at,
                                                                   IVTEditLinkPtr &link) {
    if (at != column) {
      if (editor)
        editor(node, at, link);
      return;
    }
    const int row = int(node->Index());
    const TListRow edited = row < pane.RowCount() ? pane.Row(row) : TListRow();
    link = std::make_shared<TChoiceEditLink>(
        items(edited), edited.Fields.value(pane.Columns()[size_t(column)].Field), pending, typeAhead);
  };
  pane.StoreText = [&pane, column, store = std::move(store), pending,
                    storeText = pane.StoreText](TListRow &row, int at, const QString &text) {
    if (at != column) {
      if (storeText)
        storeText(row, at, text);
      else
        row.Fields.insert(pane.Columns()[size_t(at)].Field, text);
      return;
    }
    if (!*pending)
      return;
    if (store)
      store(row, **pending);
    else
      row.Fields.insert(pane.Columns()[size_t(column)].Field, **pending);
  };
}
