// "Format Filters": the web catalogue's format filters one per row, renamed in place and given
// their codes through a value dialog per column; only Save writes, and Cancel drops every change.
#pragma once

#include "opac/FormatFilters.h"
#include "platform/ui/EditLink.h"
#include "platform/ui/Forms.h"

#include <memory>

class QListWidget;
class TButton;
class TFormatFiltersManager;
class TRowsRead;
class TMessageString;
class TVirtualStringTree;

// The codes of one kind of a filter, chosen from the kind's pick list. Ok appends the codes newly
// chosen (in pick-list order) and removes those unchosen; codes the pick list does not offer stay.
class TFormatFilterValues : public TForm {
  Q_OBJECT

public:
  enum TValueKind { RecordTypes, BibLevels, ItemForms, MaterialTypes };

  explicit TFormatFilterValues(QWidget *owner = nullptr);

  // Each shows the dialog modally on the filter's own list, which Ok changes in place.
  static void ShowRecordTypes(QStringList &list);
  static void ShowBibLevels(QStringList &list);
  static void ShowItemForms(QStringList &list);
  static void ShowMaterialTypes(QStringList &list);

  QListWidget *const ValueListBox;
  TButton *const OkBtn;
  TButton *const CancelBtn;
  TMessageString *const RecordTypesString;
  TMessageString *const BibLevelsString;
  TMessageString *const ItemFormsString;
  TMessageString *const MaterialTypesString;

private:
  static void showKind(TValueKind kind, QStringList &list);
  void OkBtnClick();

  QStringList *FList = nullptr;
};

class TFormatFilters : public TForm {
  Q_OBJECT

public:
  explicit TFormatFilters(QWidget *owner = nullptr);
  ~TFormatFilters() override;

  TVirtualStringTree *const FormatTree;
  TButton *const AddBtn;
  TButton *const DeleteButton;
  TButton *const SaveBtn;
  TButton *const CancelBtn;
  // A name emptied in its editor is refused with it; the editor stays open.
  TMessageString *const InvalidFormatName;

private:
  void FormatTreeColumnClick(int column);
  void AddActionExecute();
  void DeleteActionExecute();
  void SaveActionExecute();
  // Loads the stored filters into the list.
  void showStoredFilters();

  // The stored row of the filters, as read: the save writes it back.
  TRowsRead *const FRowsRead;
  std::unique_ptr<TFormatFiltersManager> FManager;
  TFormatFilterList FFilters;
};
