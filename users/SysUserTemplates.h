// The user templates dialog: lists the templates, adds one from the values of the staff user
// dialog that opened it, renames one in place, deletes one with its rows, and applies one to that
// staff user dialog. It is shown beside the staff user dialog without waiting for it.
#pragma once

#include "core/QuarnellForm.h"
#include "core/RowsRead.h"

#include <QPointer>
#include <memory>

class QTreeWidget;
class QTreeWidgetItem;
class TButton;
class TSysUserGeneralDlg;
class TUserTemplateList;

class TSysUserTemplates : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TSysUserTemplates(QWidget *owner = nullptr);
  ~TSysUserTemplates() override;

  // The staff user dialog whose values are saved into templates and to which templates apply.
  void SetUserDialog(TSysUserGeneralDlg *dialog) { FUserDialog = dialog; }

  QTreeWidget *TemplateListView;
  TButton *UseButton;
  TButton *AddButton;
  TButton *DeleteButton;

  void SyncWithDb() override;

  void AddButtonClick();
  void DeleteButtonClick();
  void UseButtonClick();
  // The caption of the item was edited in place to `text`.
  void TemplateListViewEdited(QTreeWidgetItem *item, const QString &text);

protected:
  void FormClose(TCloseAction &action) override;

private:
  void fillList();
  // Whether an item other than `except` (all items before it when `before`) has this caption.
  bool captionTaken(const QString &caption, const QTreeWidgetItem *except, bool before) const;
  QTreeWidgetItem *appendItem(int templateId, const QString &caption);
  static int idOf(const QTreeWidgetItem *item);
  void tellNotUpdated(const std::exception &error);

  std::unique_ptr<TUserTemplateList> FTemplates;
  QPointer<TSysUserGeneralDlg> FUserDialog;
  // Set while the dialog itself changes captions, so that only the person's edits are renames.
  bool FFilling = false;
  // How often the list was filled: a save refused for another workstation's change fills it anew.
  int FFills = 0;
  // The templates with their locations and groups, as read: an add, a rename and a delete write
  // them back.
  TRowsRead *const FRowsRead = new TRowsRead(this);
};
