// Account adjustment notes: the notes a staff user chooses from when he adjusts a fee on a
// patron's account, whether each is offered (active), their order, and the global switch that an
// adjustment needs a note. Delete removes each selected note and commits at once; Save writes the
// switch and every note with its place in the grid as its position, in one unit, and closes.
#pragma once

#include "core/ListPane.h"
#include "core/SystemParameters.h"

class QCheckBox;
class TAction;
class TButton;
class TOracleSession;
class TStatusBar;

// The notes (PATRON_FEE_ADJUST_REASON) as the rows of a list: REASON_ID, REASON, POSITION,
// ACTIVE (any value but 0 is active), LAST_MODIFIED_DATE and USER_ID.
class TAccountFeeNoteManager : public IListSource {
public:
  TAccountFeeNoteManager(TOracleSession *session, int currentUser);

  // Every note, by position.
  std::vector<TListRow> Load() override;
  // Loading keeps nothing for the save: the stored rows are read the same way.
  std::vector<TListRow> Stored() override { return Load(); }
  bool StoredReadsTables() const override { return true; }
  // An active note without text, with a new id from the sequence.
  std::optional<TListRow> NewRow() override;
  // Notes are deleted one by one with DeleteNote, each committed at once: the list only loses them.
  bool DeleteWrites() const override { return false; }
  bool Delete(const TListRow &) override { return false; }
  // Writes every note (update, else insert), its index in the list as its position; the caller
  // commits.
  void Save(const std::vector<TListRow> &notes, TSaveScope &scope, int &current) override;
  QString Table() const override { return QStringLiteral("PATRON_FEE_ADJUST_REASON"); }
  // Deletes the note's row; the caller commits.
  void DeleteNote(const TListRow &note);

private:
  TOracleSession *FSession;
  int FCurrentUser;
};

class TAccountNotesForm : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TAccountNotesForm(QWidget *owner = nullptr);

  void SyncWithDb() override;

  TListPane *const Notes;
  TVirtualStringTree *const NoteTree;
  QCheckBox *const RequireNoteCheckBox;
  TButton *const UpBtn;
  TButton *const DownBtn;
  TButton *const AddButton;
  TButton *const DeleteButton;
  TButton *const SaveButton;
  TButton *const CancelButton;
  TStatusBar *const StatusBar;
  TAction *const AddNoteAction;
  TAction *const DeleteNoteAction;
  TAction *const SaveNotesAction;
  TAction *const MoveNoteUpAction;
  TAction *const MoveNoteDownAction;

private:
  void deleteNotes();
  void saveNotes();
  // Moves the selected row by `by` places; the move is possible with one row selected that has a
  // row on that side.
  bool canMove(int by) const;
  void move(int by);
  std::vector<int> selectedRows() const;

  std::shared_ptr<TAccountFeeNoteManager> FManager;
  TParameterBindings Bindings;
};
