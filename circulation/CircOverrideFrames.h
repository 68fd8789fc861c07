// The frames that edit the override lists of one location-patron-item cell: TNoticeFrame one
// list of override notices, TFineFrame one list of override fine bands. Each loads its list when
// initialised and edits it in place; the dialog that holds them saves the lists with the cell.
#pragma once

#include "circulation/CircNoticeManager.h"
#include "foundation/StdContainers.h"
#include "platform/ui/Forms.h"

#include <QStringList>
#include <memory>

class QLabel;
class TButton;
class TCurrencyEditLink;
class TMessageString;
class TVirtualStringTree;

// The location-patron-item cell whose lists a frame edits.
struct TOverrideCell {
  int Kind = -1; // OverrideKind
  int LocationId = 0;
  QString PatronTypeId;
  int ItemClassId = 0;
};

class TNoticeFrame : public TFrame {
  Q_OBJECT

public:
  explicit TNoticeFrame(QWidget *parent = nullptr);
  ~TNoticeFrame() override;

  QLabel *const OverrideNoticeLabel;
  TVirtualStringTree *const NoticeTree;
  TButton *const AddButton;
  TButton *const DeleteButton;
  TMessageString *const InvalidNoticeNumberType;

  // Loads the cell's notices of the kind (0 recalled, 1 non-recalled items) into the tree.
  void Initialize(int kind, int locationId, const QString &patronTypeId, int itemClassId);
  // The list the frame edits (the same list, not a copy).
  IListPtr GetNotices() const { return FNotices; }
  const TOverrideCell &Cell() const { return FCell; }
  // False when two notices share their number and delivery type.
  bool IsValid() const;
  // Lets the names of the units and delivery types go.
  void FreeLists();

  // Appends a notice 1, period 1, Minutes, Paper and starts editing it.
  void AddButtonClick();
  // Removes the focused notice.
  void DeleteButtonClick();

private:
  void fillTree();

  TOverrideCell FCell;
  ICircNoticeManagerPtr FManager;
  IListPtr FNotices;
  QStringList FUnitNames;     // index = period type - 1
  QStringList FDeliveryNames; // index = delivery type
};

class TFineFrame : public TFrame {
  Q_OBJECT

public:
  explicit TFineFrame(QWidget *parent = nullptr);
  ~TFineFrame() override;

  QLabel *const OverrideFineLabel;
  TVirtualStringTree *const FineTree;
  TButton *const AddButton;
  TButton *const DeleteButton;
  TMessageString *const EnterInteger;

  // Loads the cell's fine bands of the kind into the tree.
  void Initialize(int kind, int locationId, const QString &patronTypeId, int itemClassId);
  IListPtr GetFines() const { return FFines; }
  const TOverrideCell &Cell() const { return FCell; }

  // Appends a band 0 to 0 with fine 0 and starts editing it.
  void AddButtonClick();
  // Removes the focused band.
  void DeleteButtonClick();

private:
  void fillTree();

  TOverrideCell FCell;
  ICircFineManagerPtr FManager;
  IListPtr FFines;
  // The editor open on the "Fine" column.
  std::shared_ptr<TCurrencyEditLink> FFineLink;
};
