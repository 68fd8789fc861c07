// What the apply-to dialogs share: the targets to choose, each a label over a list or a tree,
// side by side above OK and Cancel; OK applies the source's values to what was chosen.
#pragma once

#include "core/QuarnellForm.h"
#include "core/RowsRead.h"
#include "platform/ui/DialogChrome.h"

#include <QAbstractItemView>
#include <QList>
#include <QListWidget>
#include <QVariant>
#include <functional>
#include <vector>

class QLabel;
class TSaveScope;

class TApplyToDialog : public TQuarnellForm {
  Q_OBJECT

public:
  TButton *const OKBtn;
  TButton *const CancelBtn;

  // The rows its opener read of the record it applies from (a route, a cell), when that record may
  // be among the targets: the opener's save writes them back later.
  void SetOpenerRowsRead(TRowsRead *read) { FOpenerRead = read; }

  // Reads the rows of the targets offered that an apply writes (SetTargetRows); the targets'
  // loading calls it, so a dialog that loads them anew reads them anew.
  void SyncWithDb() override;

protected:
  // OK is of the kind given: Ok closes the dialog unless the apply keeps it open, Default leaves
  // closing to the apply. `apply` is what OK runs.
  TApplyToDialog(QWidget *owner, ui::TButtonKind okKind, std::function<void()> apply);

  // A list to choose targets from; its items carry their ids.
  QListWidget *TargetList(const char *name, QAbstractItemView::SelectionMode mode);
  // Fills a target list with records that have a Name: each item shows it and carries the id.
  template <class Records, class Record, class Id>
  static void FillTargets(QListWidget *list, const Records &records, Id Record::*id)
  {
    list->clear();
    for (const Record &record : records)
      (new QListWidgetItem(record.Name, list))->setData(Qt::UserRole, QVariant::fromValue(record.*id));
  }
  // The chosen items, in list order, and their ids.
  static QList<QListWidgetItem *> ChosenItems(const QListWidget *list);
  template <class Id> static std::vector<Id> Chosen(const QListWidget *list)
  {
    std::vector<Id> ids;
    for (const QListWidgetItem *item : ChosenItems(list))
      ids.push_back(item->data(Qt::UserRole).template value<Id>());
    return ids;
  }

  // Adds a column of targets: the label over what they are chosen in.
  void AddTargets(QLabel *label, QWidget *chooser);
  // Lays the columns out above the button row, in the order they were added, and sizes the dialog.
  void LayOut(int width, int height);
  // OK is enabled only while `ready` answers true; UpdateOK asks again.
  void SetOKEnabledWhen(std::function<bool()> ready);
  void UpdateOK();

  // The selects of the rows an apply writes of the targets it offers, one per table, each reading
  // the rows of every target offered; read by SyncWithDb. An apply overwrites what it writes of
  // a target as the user chose, but not unseen what another workstation stored since: the rows of
  // the targets chosen are compared with those read before it writes (WriteTargets).
  void SetTargetRows(std::vector<TRowsRead::TSelect> selects);

  // For an apply that writes each target in a unit of its own, before it writes the first: whether
  // a row read of the targets chosen was changed, added or deleted elsewhere since, or the read
  // failed. Then nothing is written: it is told as the apply's saves tell a failure (`texts`, after
  // a beep), a change elsewhere with the changed-elsewhere text, after which the dialog reads what
  // is stored (SyncWithDb); the dialog ends as after any failure of its apply.
  bool TargetsChangedElsewhere(const TRowsRead::TWithin &chosen, const TDialogErrorTexts &texts);

  // Applies in one unit: every target is written, or none. A failure is undone and told, and
  // keeps the dialog open; a success closes it with mrOk.
  // `own`: the opener's own record is among the targets; `chosen`: the targets' rows (WriteTargets).
  bool ApplyInOneUnit(const std::function<void()> &apply, const TDialogErrorTexts &texts, bool beep = true,
                      bool own = false, const TRowsRead::TWithin &chosen = {});
  // Runs `write` in the scope. The rows read of the targets chosen (the rows of the target rows'
  // selects whose columns hold the ids chosen) are compared first with those stored now: a row
  // another workstation changed, added or deleted since stops the apply before it writes
  // (EChangedElsewhere). When it writes the opener's own record (`own`) the opener's rows read are
  // compared too, as its save compares them, and what was written counts as read by the opener
  // once the scope commits: its next save is no change of another workstation.
  void WriteTargets(TSaveScope &scope, bool own, const std::function<void()> &write,
                    const TRowsRead::TWithin &chosen = {});

private:
  std::vector<std::pair<QLabel *, QWidget *>> FTargets;
  std::function<bool()> FReady;
  TRowsRead *FOpenerRead = nullptr;
  TRowsRead *const FTargetsRead;
};
