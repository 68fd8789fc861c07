/*
 * Lets the user edit a short list of tags that is stored as one string parameter. SyncWithDb gives
 * the list pane a THeadingTagSource, whose Load cuts the string into rows of three characters and
 * whose Save joins the rows into one string again. Load has to come before Save, because both work
 * on the same parameter set. Adding and deleting change the pane's rows; the string is written
 * when the Save button has passed ValidateTags.
 */
#include "cataloging/NewHeadingMessage.h"

#include "cataloging/ColumnKeys.h"
#include "cataloging/ListLayout.h"
#include "core/DialogTexts.h"
#include "core/ListPane.h"
#include "core/MainWindowServices.h"
#include "core/SystemParameters.h"
#include "platform/rtl/Beep.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/VirtualTree.h"

#include <QRegularExpression>

namespace {

constexpr int NewHeadingTags = 3; // string
constexpr int MaxTags = 8;
const QString InvalidTagMessage = QStringLiteral("Tag must be three characters.");
const QString tagField = QStringLiteral("TAG");
const QString noTags = QStringLiteral("   ");

QString tagOf(const TListRow &row)
{
  return row.Fields.value(tagField).toString();
}

TListRow newTag(const QString &tag = QString())
{
  return {.Fields = {{tagField, tag}}, .Changed = true};
}

// The tags of the string: each group of three characters, the first eight; what is left over is
// ignored.
class THeadingTagSource : public IListSource {
public:
  THeadingTagSource(TQuarnellForm &form, TStatusBar *statusBar) : FForm(form), FStatusBar(statusBar) {}

  std::vector<TListRow> Load() override
  {
    FString = TParameterSet();
    FString.Add(TParameterKind::String, NewHeadingTags);
    FString.Load(FForm.GetSession());
    QString audit;
    IMainWindowServices::LastModifiedText(FString[0], audit);
    FStatusBar->SetSimpleText(audit);
    return rowsOf(FString[0].Value);
  }

  // Reads the value afresh and leaves FString alone, since Save needs the set as Load filled it.
  std::vector<TListRow> Stored() override
  {
    return rowsOf(TSystemParameters::Value(FForm.GetSession(), TParameterKind::String, NewHeadingTags));
  }

  // The tags of the parameter's row; none without a row.
  static std::vector<TListRow> rowsOf(const std::optional<QVariant> &value)
  {
    std::vector<TListRow> rows;
    if (!value)
      return rows;
    QString text = value->toString();
    // An empty string would give no row at all; taken as three blanks it gives one blank row to
    // type into.
    if (text.trimmed().isEmpty())
      text = noTags;
    // The division drops an incomplete group: "65065" has 5 characters, 5 / 3 = 1, so "650" is the
    // one row.
    for (int k = 0; k < text.size() / 3 && int(rows.size()) < MaxTags; ++k)
      rows.push_back({.Fields = {{tagField, text.mid(3 * k, 3)}}});
    return rows;
  }

  std::optional<TListRow> NewRow() override { return newTag(); }
  // A deleted row needs no statement of its own, because Save rebuilds the whole string from the
  // rows that are left.
  bool DeleteWrites() const override { return false; }
  bool Delete(const TListRow &) override { return false; }

  // Tags go in untrimmed and without a separator, so ValidateTags must have passed them: "65" and
  // "651" would join to "65651" and be read back as "656".
  void Save(const std::vector<TListRow> &rows, TSaveScope &, int &) override
  {
    QString text;
    for (const TListRow &row : rows)
      if (!tagOf(row).trimmed().isEmpty())
        text += tagOf(row);
    // The set also finds a change elsewhere that the tags do not show (what follows the eighth).
    FString[0].Value = text.isEmpty() ? noTags : text;
    FString.Save(*FForm.Query, FForm.Context().UserId);
  }

private:
  TQuarnellForm &FForm;
  TStatusBar *FStatusBar;
  // The string as loaded.
  TParameterSet FString;
};

} // namespace

// Tags must stay declared before HeadingMessageGrid in the class, as the grid pointer is taken
// from the pane.
TNewHeadingMessageDlg::TNewHeadingMessageDlg(QWidget *owner)
    : TQuarnellForm(owner), Tags(new TListPane(*this)), HeadingMessageGrid(Tags->Grid),
      AddButton(ui::Button(this, "AddButton", QStringLiteral("Add"), ui::TButtonKind::Plain,
                           [this] { AddButtonClick(); })),
      DeleteButton(ui::Button(this, "DeleteButton", QStringLiteral("Delete"), ui::TButtonKind::Plain,
                              [this] { DeleteButtonClick(); })),
      SaveBtn(ui::Button(this, "SaveBtn", QStringLiteral("Save"), ui::TButtonKind::Default,
                         [this] { SaveBtnClick(); })),
      CancelBtn(ui::Button(this, "CancelBtn", QStringLiteral("Cancel"), ui::TButtonKind::Cancel)),
      StatusBar(ui::Named(new TStatusBar(this), "StatusBar"))
{
  SetName(QStringLiteral("NewHeadingMessageDlg"));
  SetCaption(QStringLiteral("New Heading Message"));
  HeadingMessageGrid->setObjectName(QStringLiteral("HeadingMessageGrid"));
  HeadingMessageGrid->SetMultiSelect(false);
  // A tag is a digit and two digits or X's ("x" is taken as "X"), three characters at most.
  Tags->SetColumns({{.Caption = QStringLiteral("Tags"), .Field = tagField, .Width = 120, .MaxLength = 3}});
  // Upper case comes first, or the expression would drop a small "x". "6x-" becomes "6X-" and then
  // "6X", which ValidateTags refuses as too short.
  Tags->StoreText = [](TListRow &row, int, const QString &text) {
    static const QRegularExpression other(QStringLiteral("[^0-9X]"));
    row.Fields.insert(tagField, text.toUpper().remove(other));
  };
  AcceptOnlyKeys(*Tags, 0, QStringLiteral("0123456789xX"));
  Tags->DeleteKeepsCursor = true;

  LayOutListDialog(this, Tags, {AddButton, DeleteButton}, {SaveBtn, CancelBtn}, StatusBar);
  resize(320, 300);
}

TNewHeadingMessageDlg::~TNewHeadingMessageDlg() = default;

void TNewHeadingMessageDlg::SyncWithDb()
{
  Query->SetConnectOnExecute(true);
  Tags->SetSource(std::make_shared<THeadingTagSource>(*this, StatusBar));
  Tags->Load();
}

void TNewHeadingMessageDlg::AddButtonClick()
{
  if (HeadingMessageGrid->IsEditing())
    HeadingMessageGrid->EndEditNode();
  // Tested before the search for a blank tag, so with eight rows the cursor does not move, even if
  // one of them is blank.
  if (Tags->RowCount() >= MaxTags)
    return;
  for (int r = 0; r < Tags->RowCount(); ++r)
    if (tagOf(Tags->Row(r)).trimmed().isEmpty()) {
      Tags->FocusCell(r, 0);
      HeadingMessageGrid->setFocus();
      return;
    }
  Tags->AddRow();
}

void TNewHeadingMessageDlg::DeleteButtonClick()
{
  if (Tags->RowCount() == 0)
    return;
  if (!HeadingMessageGrid->FocusedNode())
    Tags->FocusCell(0, 0);
  Tags->DeleteSelectedRows({});
  HeadingMessageGrid->setFocus();
}

// A row is compared with the later ones, then measured. Rows "650", "651", "650" put the cursor on
// the third (index 2). A blank row skips the comparison but fails the length test, so an empty
// list is saved by deleting the rows.
bool TNewHeadingMessageDlg::ValidateTags()
{
  const std::vector<TListRow> &rows = Tags->Rows();
  for (size_t i = 0; i < rows.size(); ++i) {
    const QString tag = tagOf(rows[i]).trimmed();
    int cursor = -1;
    if (!tag.isEmpty())
      for (size_t later = i + 1; later < rows.size() && cursor < 0; ++later)
        if (tagOf(rows[later]).trimmed() == tag) {
          Beep();
          MessageDlg(GeneralModuleText("DuplicateEntriesMessage", "Duplicate entries are not allowed."),
                     mtError, mbOK, 0);
          cursor = int(later);
        }
    if (tag.size() != 3) {
      Beep();
      MessageDlg(InvalidTagMessage, mtError, mbOK, 0);
      cursor = int(i);
    }
    if (cursor >= 0) {
      Tags->FocusCell(cursor, 0);
      return false;
    }
  }
  return true;
}

void TNewHeadingMessageDlg::SaveBtnClick()
{
  // The open edit is ended first so that the tag being typed is checked and stored too.
  if (HeadingMessageGrid->IsEditing())
    HeadingMessageGrid->EndEditNode();
  if (!ValidateTags())
    return;
  const bool saved =
      RunSave([this](TSaveScope &scope) { Tags->Save(scope); }, {.Other = DbNotUpdatedText()}, true);
  Tags->SaveEnded(saved);
  if (saved)
    SetModalResult(mrOk);
}
