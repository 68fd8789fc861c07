// The named seats of a reading room, to which requested items are delivered.
#pragma once

#include "asr/NameListForm.h"
#include "core/ListPane.h"

class TOracleSession;

// The rows of READING_ROOM_SEAT of one reading room (fields SEAT_ID and SEAT_NAME) by seat name:
// read, deleted at once (the save's commit makes a delete permanent), and written as the given user.
class TASRReadingRoomSeats : public IListSource {
public:
  TASRReadingRoomSeats(TOracleSession *session, int locationId, int currentUser);

  std::vector<TListRow> Load() override;
  // Loading keeps nothing for the save: the stored rows are read the same way.
  std::vector<TListRow> Stored() override { return Load(); }
  bool StoredReadsTables() const override { return true; }
  // A seat with an empty name and the next id of the sequence.
  std::optional<TListRow> NewRow() override;
  bool Delete(const TListRow &row) override;
  // Updates each seat, or inserts it when it is not stored yet.
  void Save(const std::vector<TListRow> &rows, TSaveScope &scope, int &current) override;
  QString Table() const override { return QStringLiteral("READING_ROOM_SEAT"); }

private:
  TOracleSession *FSession;
  int FLocationId;
  int FCurrentUser;
};

// Opened on a reading room's node, whose parent is the reading room's institution.
class TASRReadingRoomDlg : public TASRNameListForm {
  Q_OBJECT

public:
  explicit TASRReadingRoomDlg(QWidget *owner = nullptr);

  void SyncWithDb() override;

  QGroupBox *const SeatGroup;
  TVirtualStringTree *const SeatList;
  QLineEdit *const SeatEdit;
};
