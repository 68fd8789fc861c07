// Publisher Prefix Configuration: the book industry codes, the country codes and the publisher id
// ranges of the ZembKiv edition in three editable lists, saved together. Every row stays on its
// code or range object: all editing happens in the manager's lists, and only Save writes.
#pragma once

#include "cataloging/PublisherPrefixManager.h"
#include "core/QuarnellForm.h"

#include <QStringList>
#include <functional>

class QGroupBox;
class TButton;
class TListPane;
class TMessageString;
class TRowsRead;
class TVirtualStringTree;
struct TListRow;

class TPublisherPrefixConfigForm : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TPublisherPrefixConfigForm(QWidget *owner = nullptr);
  ~TPublisherPrefixConfigForm() override;

  // Loads the manager; the codes the ranges may take are those of this moment.
  void SyncWithDb() override;

  const IPublisherPrefixManagerPtr &Manager() const { return FManager; }

  QGroupBox *IndustryCodesGroupBox;
  TListPane *IndustryCodes;
  TVirtualStringTree *IndustryCodeTree;
  TButton *AddIndustryCodeButton;
  TButton *DeleteIndustryCodeButton;
  QGroupBox *CountryCodesGroupBox;
  TListPane *CountryCodes;
  TVirtualStringTree *CountryCodeTree;
  TButton *AddCountryCodeButton;
  TButton *DeleteCountryCodeButton;
  QGroupBox *PublisherIDRangesGroupBox;
  TListPane *Ranges;
  TVirtualStringTree *PublisherIDRangeTree;
  TButton *AddRangeButton;
  TButton *DeleteRangeButton;
  TButton *SaveButton;
  TButton *CancelButton;

  TMessageString *InvalidRange;
  TMessageString *NextIDInvalidUnavailable;
  TMessageString *UnspecifiedNextID;
  TMessageString *CodeMustBeThreeDigits;
  TMessageString *DuplicateIndustryCode;
  TMessageString *DuplicateCountryCode;
  TMessageString *ExhaustedRange;

private:
  // The pane's rows: one per item of the list not marked deleted, in list order.
  static void ShowItems(TListPane &pane, const IListPtr &list);
  void SetUpCodes(TListPane &pane, const QString &treeName, const std::function<IListPtr()> &list,
                  const std::function<void()> &add, TButton *addButton, TButton *deleteButton);
  void SetUpRanges();
  void StoreCode(IPublisherCodes &code, int column, const QString &text);
  void StoreRange(IPublisherIDRange &range, int column, const QString &text);
  void DeleteRangeButtonClick();
  void SaveButtonClick();
  // The checks before the save; each tells the first fault it finds.
  bool CheckRanges();
  bool CheckNextIds();
  bool CheckCodes(TListPane &pane, const IListPtr &codes, TMessageString *duplicate);
  // A stored code deleted that a range kept names (given it after the delete): the range's cell of
  // the code is shown and the refusal told.
  bool CheckDeletedCodes(TListPane &pane, const IListPtr &codes);
  // The first range not deleted that names the code of the pane's list; null for none.
  const IPublisherIDRange *RangeNaming(const TListPane &pane, const IPublisherCodes &code) const;
  void TellInUse();
  // Opens the cell of the item's row, when it has one.
  static void EditItemCell(TListPane &pane, const IInterface &item, int column);
  void Tell(TMessageString *message);

  IPublisherPrefixManagerPtr FManager;
  // The codes and ranges as read: the save writes every one of them back.
  TRowsRead *const FRowsRead;
  QStringList IndustryCodeTexts;
  QStringList CountryCodeTexts;
};
