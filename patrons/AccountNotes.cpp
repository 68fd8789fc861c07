/*
 * Edits the notes offered for fee adjustments: a manager turns table rows into list rows and back,
 * and a form shows them in a grid and lets the user add, reorder, change and delete them.
 * SyncWithDb has to run first, because it creates the manager from the session and user and gives
 * it to the grid as its source. Edits and moves then stay in the grid until saveNotes writes them
 * together with the switch, while deletions reach the database at once, one by one. The order is
 * held only by the sequence of the grid's rows.
 */
#include "patrons/AccountNotes.h"

#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "foundation/GeneralModule.h"
#include "patrons/ParameterIds.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/VirtualTree.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// These names serve both as columns of the query and as keys in a row's Fields, so that saving and
// deleting find what loading stored.
const QString idField = QStringLiteral("REASON_ID");
const QString reasonField = QStringLiteral("REASON");
const QString activeField = QStringLiteral("ACTIVE");
const QString modifiedField = QStringLiteral("LAST_MODIFIED_DATE");
const QString userField = QStringLiteral("USER_ID");

// An action run by a button, the button enabled as the action is.
TAction *buttonAction(QWidget *owner, const char *name, TButton *button, std::function<void()> execute)
{
  // The caption is taken from the button, so the button has to exist first. The owner is the
  // action's parent and deletes it with itself.
  auto *action = ui::Named(new TAction(button->text(), owner), name);
  action->SetOnExecute(std::move(execute));
  button->SetOnClick([action] { action->Execute(); });
  // QAction::changed is emitted when a property of the action changes, its enabled state among
  // them. With the button as context object the connection ends when the button is destroyed.
  QObject::connect(action, &QAction::changed, button,
                   [action, button] { button->setEnabled(action->isEnabled()); });
  return action;
}

} // namespace

TAccountFeeNoteManager::TAccountFeeNoteManager(TOracleSession *session, int currentUser)
    : FSession(session), FCurrentUser(currentUser)
{}

std::vector<TListRow> TAccountFeeNoteManager::Load()
{
  std::vector<TListRow> notes;
  auto query = SessionQuery(FSession);
  // The index in the returned list is the rank from here on; gaps left by deletions close at the
  // next save, so 0, 2, 5 becomes 0, 1, 2.
  SetStatement(*query, QStringLiteral("SELECT * FROM patron_fee_adjust_reason ORDER BY Position "));
  // ACTIVE is brought to three states: NULL stays an invalid value, 0 stays 0 and another number,
  // such as 5, becomes 1. Stored() reads through the same method, so the same normalising applies
  // when stored rows are compared with loaded ones.
  for (query->Execute(); !query->Eof(); query->Next())
    notes.push_back(
        {.Fields = {{idField, query->FieldAsInteger(idField)},
                    {reasonField, query->FieldAsString(reasonField)},
                    {activeField, query->FieldIsNull(activeField)
                                      ? QVariant()
                                      : QVariant(query->FieldAsInteger(activeField) != 0 ? 1 : 0)},
                    {modifiedField, query->FieldAsDate(modifiedField)},
                    {userField, query->FieldAsInteger(userField)}}});
  return notes;
}

std::optional<TListRow> TAccountFeeNoteManager::NewRow()
{
  auto query = SessionQuery(FSession);
  SetStatement(*query,
               QStringLiteral("select Patron_Fee_Adjust_Reasn_Id_Seq.NEXTVAL as  NEXT_NOTE_ID from dual "));
  // The select from dual gives exactly one row, so the end of the result is not tested. The number
  // is used up even if the note is never saved, which leaves a gap in the ids.
  query->Execute();
  // The id matches no stored row yet, which makes Save insert the note. The time and user are for
  // display until then; Save writes the database's sysdate and the user of that save.
  return TListRow{.Fields = {{idField, query->FieldAsInteger(QStringLiteral("NEXT_NOTE_ID"))},
                             {reasonField, QString()},
                             {activeField, 1},
                             {modifiedField, QDateTime::currentDateTime()},
                             {userField, FCurrentUser}}};
}

namespace {

// A note's Active read empty (the box shows it off) and left so is written empty.
TBind activeBind(const TListRow &note)
{
  // Gives an invalid value both for a NULL that was read and for a field that is absent.
  const QVariant active = note.Fields.value(activeField);
  // The null carries the integer type, so the variable is declared the same way in both cases.
  return active.isValid() ? TBind("Active", active.toInt() != 0 ? 1 : 0) : TBind("Active", Null(otInteger));
}

} // namespace

void TAccountFeeNoteManager::Save(const std::vector<TListRow> &notes, TSaveScope &, int &current)
{
  auto query = SessionQuery(FSession);
  for (size_t i = 0; i < notes.size(); ++i) {
    // Set before the statement runs, so that after an exception the caller's variable still points
    // at the note that failed.
    current = int(i);
    // :UserID and :UserId name one variable.
    SetStatement(
        *query,
        QStringLiteral("begin update PATRON_FEE_ADJUST_REASON set REASON =  :Reason, POSITION = "
                       ":Position, ACTIVE = :Active,  LAST_MODIFIED_DATE = sysdate, USER_ID = :UserID "
                       "where  REASON_ID = :ReasonId;  if SQL%NOTFOUND then insert into "
                       "PATRON_FEE_ADJUST_REASON  (REASON_ID, REASON, POSITION, ACTIVE, "
                       "LAST_MODIFIED_DATE, USER_ID)  values  (:ReasonId, :Reason, :Position, :Active, "
                       "sysdate, :UserId);   end if; end;"),
        {{"Reason", notes[i].Fields.value(reasonField).toString()},
         {"Position", int(i)},
         activeBind(notes[i]),
         {"UserId", FCurrentUser},
         {"ReasonId", notes[i].Fields.value(idField).toInt()}});
    // The block tries the update first and inserts only when no row had the id, so loaded and new
    // notes take the same path. Every note is written, because moving one changes the position of
    // another; each row thus also gets the time and user of this save. Positions start at 0.
    query->Execute();
  }
}

// A note that was never stored matches no row, and the statement then ends without an error.
void TAccountFeeNoteManager::DeleteNote(const TListRow &note)
{
  auto query = SessionQuery(FSession);
  SetStatement(*query, QStringLiteral("delete from PATRON_FEE_ADJUST_REASON where REASON_ID =  :ReasonId"),
               {{"ReasonId", note.Fields.value(idField).toInt()}});
  query->Execute();
}

TAccountNotesForm::TAccountNotesForm(QWidget *owner)
    : TQuarnellForm(owner), Notes(new TListPane(*this)), NoteTree(Notes->Grid),
      RequireNoteCheckBox(
          ui::Named(new QCheckBox(QStringLiteral("Require Adjustment Note"), this), "RequireNoteCheckBox")),
      UpBtn(ui::Named(new TButton(QString(), this), "UpBtn")),
      DownBtn(ui::Named(new TButton(QString(), this), "DownBtn")),
      AddButton(ui::Named(new TButton(QStringLiteral("Add"), this), "Add")),
      DeleteButton(ui::Named(new TButton(QStringLiteral("Delete"), this), "Delete")),
      SaveButton(ui::Button(this, "Save", QStringLiteral("Save"), ui::TButtonKind::Default)),
      CancelButton(ui::Button(this, "Cancel", QStringLiteral("Cancel"), ui::TButtonKind::Cancel)),
      StatusBar(ui::Named(new TStatusBar(this), "StatusBar")),
      AddNoteAction(buttonAction(this, "AddNoteAction", AddButton, [this] { Notes->AddRow(); })),
      DeleteNoteAction(buttonAction(this, "DeleteNoteAction", DeleteButton, [this] { deleteNotes(); })),
      SaveNotesAction(buttonAction(this, "SaveNotesAction", SaveButton, [this] { saveNotes(); })),
      MoveNoteUpAction(buttonAction(this, "MoveNoteUpAction", UpBtn, [this] { move(-1); })),
      MoveNoteDownAction(buttonAction(this, "MoveNoteDownAction", DownBtn, [this] { move(1); }))
{
  // The initialisers above run in the order in which the header declares the members. The buttons
  // must stay declared before the actions, since buttonAction reads the button's caption and
  // connects to it.
  SetName(QStringLiteral("AccountNotesForm"));
  SetCaption(QStringLiteral("Account Adjustment Notes"));
  NoteTree->setObjectName(QStringLiteral("NoteTree"));
  // The order gives the column numbers: 0 is the check box and 1 the text, the column that move()
  // focuses.
  Notes->SetColumns({{.Caption = "Active", .Field = activeField, .Width = 60, .Kind = TListColumnKind::Check},
                     {.Caption = "Note Text", .Field = reasonField, .Width = 551}});
  UpBtn->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
  UpBtn->setToolTip(QStringLiteral("Move Up"));
  DownBtn->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
  DownBtn->setToolTip(QStringLiteral("Move Down"));
  // The state depends on the selection and the number of rows, so it is worked out anew at each
  // update of the action; the button follows through the connection made in buttonAction.
  MoveNoteUpAction->SetOnUpdate([this] { MoveNoteUpAction->SetEnabled(canMove(-1)); });
  MoveNoteDownAction->SetOnUpdate([this] { MoveNoteDownAction->SetEnabled(canMove(1)); });
  // 1 alone means an adjustment needs a note.
  Bindings.Add(
      {.Kind = TParameterKind::Toggle,
       .ParameterId = SystemParameter::RequireAdjustmentNote,
       .InstitutionId = SystemParameter::GlobalRow,
       .Show =
           [this](const QVariant &value) {
             // A missing row, NULL and a number such as 2 all show the box off. Since Take gives 1
             // or 0 and never an empty result, saving then writes 0 in place of that 2.
             RequireNoteCheckBox->setChecked(value.isValid() && !value.isNull() && value.toLongLong() == 1);
           },
       .Take = [this]() -> std::optional<QVariant> { return RequireNoteCheckBox->isChecked() ? 1 : 0; }});

  auto *moves = new QVBoxLayout;
  // The stretch here and the one after the buttons keep the two arrows at the middle of the list's
  // height.
  moves->addStretch(1);
  moves->addWidget(UpBtn);
  moves->addWidget(DownBtn);
  moves->addStretch(1);
  auto *list = new QHBoxLayout;
  list->addWidget(Notes, 1);
  list->addLayout(moves);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(list, 1);
  layout->addWidget(RequireNoteCheckBox);
  layout->addLayout(ui::ButtonRow({AddButton, DeleteButton, SaveButton, CancelButton}));
  layout->addWidget(StatusBar);
}

void TAccountNotesForm::SyncWithDb()
{
  // Held by the form under its own type as well as given to the list, because deleteNotes calls
  // DeleteNote, which the list's Delete does not do.
  FManager = std::make_shared<TAccountFeeNoteManager>(GetSession(), Context().UserId);
  Notes->SetSource(FManager);
  // The source has to be set before the list can load from it, and the status text below needs the
  // loaded rows.
  Notes->Load();
  Bindings.Load(GetSession());
  // The stamp of the first note in the order shown, not that of the latest change.
  StatusBar->SetSimpleText(Notes->RowCount() == 0
                               ? QString()
                               : LastModifiedAtText(Notes->Row(0).Fields.value(modifiedField).toDateTime(),
                                                    Notes->Row(0).Fields.value(userField).toInt()));
}

std::vector<int> TAccountNotesForm::selectedRows() const
{
  std::vector<int> rows;
  // A node's index is used directly as the row number in Notes, which holds as long as the grid
  // shows the rows flat and in list order.
  for (PVirtualNode node = NoteTree->GetFirstSelected(); node; node = NoteTree->GetNextSelected(node))
    rows.push_back(int(node->Index()));
  return rows;
}

bool TAccountNotesForm::canMove(int by) const
{
  const std::vector<int> selected = selectedRows();
  if (selected.size() != 1)
    return false;
  // With three rows and row 2 selected, a move by 1 gives target 3, which is refused, and a move
  // by -1 gives 1, which is allowed.
  const int target = selected.front() + by;
  return target >= 0 && target < Notes->RowCount();
}

void TAccountNotesForm::move(int by)
{
  // Asked again here although the action is disabled without a possible move: front() needs a
  // selected row and the swap needs both indexes in range.
  if (!canMove(by))
    return;
  const int from = selectedRows().front();
  // The exchange is made in a copy that replaces the rows as a whole; the database learns of it
  // only through the positions of the next save.
  std::vector<TListRow> rows = Notes->Rows();
  std::swap(rows[size_t(from)], rows[size_t(from + by)]);
  Notes->SetRows(std::move(rows));
  Notes->FocusCell(from + by, 1);
}

void TAccountNotesForm::deleteNotes()
{
  // An edit still open is ended first, so that the copy of the rows taken below has the typed
  // text.
  if (NoteTree->IsEditing())
    NoteTree->EndEditNode();
  const TDialogErrorTexts texts{.InUse = GeneralMessage(&TGeneralDataModule::RecordCannotBeDeletedMessage),
                                .Other = GeneralMessage(&TGeneralDataModule::DbNotUpdatedMessage)};
  std::vector<TListRow> kept;
  std::vector<TListRow> deleted;
  const std::vector<int> selected = selectedRows();
  // The loop runs over a copy, so the selected indexes stay right whatever happens to the list
  // meanwhile.
  const std::vector<TListRow> notes = Notes->Rows();
  for (size_t i = 0; i < notes.size(); ++i) {
    const TListRow &note = notes[i];
    // Each delete is committed by itself; a note that cannot go stays. A note another workstation
    // changed since it was read is not deleted: the refusal is told and the note is shown as
    // stored, the user's edits of the others kept.
    bool changedElsewhere = false;
    // The selection is tested first, so no delete is started for an unselected note. A selected
    // note counts as gone only if its delete succeeded; one still in use ends up among the kept.
    const bool gone = std::find(selected.begin(), selected.end(), int(i)) != selected.end() &&
                      RunDeleteAtOnce(
                          [&](TSaveScope &scope) {
                            // Compared in the same scope as the delete and before it; the
                            // exception prevents DeleteNote from running.
                            if (!Notes->RowsStoredAsLoaded(scope, {note}, idField))
                              throw EChangedElsewhere();
                            FManager->DeleteNote(note);
                          },
                          texts, [&] {
                            // Refused for a change elsewhere, whether of the note itself or of
                            // anything else the dialog read: the notes deleted before it are
                            // gone; it and the rest stay.
                            changedElsewhere = true;
                            // Starts at the refused note itself. With five notes and 1 and 3
                            // selected, a refusal of 3 finds 0 and 2 kept and adds 3 and 4, while
                            // 1 is in the deleted list.
                            kept.insert(kept.end(), notes.begin() + std::ptrdiff_t(i), notes.end());
                            Notes->SetRows(std::move(kept));
                            Notes->DeletesCommitted(deleted, idField);
                            Notes->ShowStoredAgain(idField, {note.Fields.value(idField)});
                          });
    // The callback has already given the rows to the list and moved from `kept`, so neither the
    // loop nor the ending below may run again.
    if (changedElsewhere)
      return;
    (gone ? deleted : kept).push_back(note);
  }
  Notes->SetRows(std::move(kept));
  Notes->DeletesCommitted(deleted, idField);
}

void TAccountNotesForm::saveNotes()
{
  const int user = Context().UserId;
  const bool saved = RunSave(
      [&](TSaveScope &scope) {
        // The switch and the notes are written in one run, so a failure of the notes also counts
        // as a failure for the switch.
        Bindings.Save(*Query, user);
        Notes->Save(scope);
      },
      {.Other = DialogText::SaveFailed}, true);
  // Called for either outcome, and before the dialog closes, so the list learns of a failed save
  // too.
  Notes->SaveEnded(saved);
  // A failed save keeps the dialog open with the user's edits.
  if (saved)
    SetModalResult(mrOk);
}
