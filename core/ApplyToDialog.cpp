/*
 * Gives dialogs that apply a source's values to chosen targets a shared frame and a guarded write.
 * A derived dialog adds its targets, then lays them out, and hands over the selects whose rows
 * SyncWithDb reads. Those rows are the baseline: before an apply writes, they are compared with
 * what is stored, either inside the save's scope or ahead of separate saves.
 */
#include "core/ApplyToDialog.h"

#include "core/RowsRead.h"
#include "core/SaveScope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TApplyToDialog::TApplyToDialog(QWidget *owner, ui::TButtonKind okKind, std::function<void()> apply)
    : TQuarnellForm(owner), OKBtn(ui::Button(this, "OKBtn", QStringLiteral("OK"), okKind, std::move(apply))),
      CancelBtn(ui::Button(this, "CancelBtn", QStringLiteral("Cancel"), ui::TButtonKind::Cancel)),
      FTargetsRead(new TRowsRead(this))
{}

void TApplyToDialog::SetTargetRows(std::vector<TRowsRead::TSelect> selects)
{
  FTargetsRead->SetSelects(std::move(selects));
}

void TApplyToDialog::SyncWithDb()
{
  if (!FTargetsRead->Selects().empty())
    FTargetsRead->Read(GetSession());
}

QListWidget *TApplyToDialog::TargetList(const char *name, QAbstractItemView::SelectionMode mode)
{
  auto *list = ui::Named(new QListWidget(this), name);
  list->setSelectionMode(mode);
  return list;
}

QList<QListWidgetItem *> TApplyToDialog::ChosenItems(const QListWidget *list)
{
  QList<QListWidgetItem *> chosen;
  // Walking by row number gives list order, whatever order the items were selected in.
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->isSelected())
      chosen.push_back(list->item(i));
  return chosen;
}

void TApplyToDialog::AddTargets(QLabel *label, QWidget *chooser)
{
  FTargets.emplace_back(label, chooser);
}

void TApplyToDialog::LayOut(int width, int height)
{
  auto *columns = new QHBoxLayout;
  for (const auto &[label, chooser] : FTargets) {
    auto *column = new QVBoxLayout;
    column->addWidget(label);
    column->addWidget(chooser, 1);
    columns->addLayout(column);
  }
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(columns, 1);
  layout->addLayout(ui::ButtonRow({OKBtn, CancelBtn}));
  // The buttons were made before the targets: Tab reaches them after the targets.
  if (!FTargets.empty())
    setTabOrder(FTargets.back().second, OKBtn);
  setTabOrder(OKBtn, CancelBtn);
  resize(width, height);
}

void TApplyToDialog::SetOKEnabledWhen(std::function<bool()> ready)
{
  FReady = std::move(ready);
  UpdateOK();
}

void TApplyToDialog::UpdateOK()
{
  // Until a predicate is set, OK keeps the enabled state it has.
  if (FReady)
    OKBtn->setEnabled(FReady());
}

bool TApplyToDialog::TargetsChangedElsewhere(const TRowsRead::TWithin &chosen, const TDialogErrorTexts &texts)
{
  if (FTargetsRead->Selects().empty())
    return false;
  try {
    // The session is checked first, as a save checks it (logged on again when it can be).
    Query->SetConnectOnExecute(true);
    // Both throws in this block land in the catch below, so a missing session, a failed read and a
    // changed row are told the same way and all answer true.
    if (!Query->EnsureSession())
      throw ESessionNotConnected();
    if (!FTargetsRead->ChangedSinceRead(GetSession(), chosen))
      return false;
    throw EChangedElsewhere();
  } catch (const std::exception &error) {
    // Told as the apply's own saves tell a failure; nothing was written.
    DiscardPendingWork();
    TellSaveFailure(error, texts, true);
    // Only a change elsewhere calls for a fresh baseline; after other failures nothing is read
    // again here.
    if (dynamic_cast<const EChangedElsewhere *>(&error))
      SyncWithDb();
  }
  return true;
}

void TApplyToDialog::WriteTargets(TSaveScope &scope, bool own, const std::function<void()> &write,
                                  const TRowsRead::TWithin &chosen)
{
  // The two checks nest: the targets' Write runs this closure, which passes `write` through the
  // opener's rows when `own` is set and an opener was given. With neither selects nor such an
  // opener, `write` runs directly.
  const auto opener = [&] {
    if (own && FOpenerRead)
      FOpenerRead->Write(scope, write);
    else
      write();
  };
  if (FTargetsRead->Selects().empty())
    opener();
  else
    FTargetsRead->Write(scope, opener, chosen);
}

bool TApplyToDialog::ApplyInOneUnit(const std::function<void()> &apply, const TDialogErrorTexts &texts,
                                    bool beep, bool own, const TRowsRead::TWithin &chosen)
{
  const bool applied =
      RunSave([&](TSaveScope &scope) { WriteTargets(scope, own, apply, chosen); }, texts, beep);
  // mrNone keeps the dialog open after a failure, replacing a result set earlier.
  SetModalResult(applied ? mrOk : mrNone);
  return applied;
}
