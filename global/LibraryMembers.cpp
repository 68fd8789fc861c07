#include "global/LibraryMembers.h"

#include "components/ColumnGrid.h"
#include "components/GridCells.h"
#include "core/ColumnWidths.h"
#include "core/MainDataModule.h"
#include "core/QueryHelpers.h"
#include "foundation/Translator.h"
#include "platform/oracle/Query.h"
#include "platform/rtl/Beep.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/Forms.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

namespace {

enum TMemberColumn { colSymbol = 0, colTag = 1, colName = 2 };

TMessageString *newMessage(QObject *owner, const char *name, const char *caption)
{
  return new TMessageString(QString::fromLatin1(name), QString::fromLatin1(caption), owner);
}

TSelvarColumn *addColumn(TSelvarGrid *grid, const char *caption, int width, TSelvarCell *cell)
{
  TSelvarColumn *column = grid->Columns()->Add();
  column->SetCaption(QString::fromLatin1(caption));
  column->SetWidth(width);
  column->SetDefaultCell(cell);
  return column;
}

} // namespace

TLibraryMemberRecord TLibraryMemberRecord::Default()
{
  return {QStringLiteral("DR"), QStringLiteral("950"), QStringLiteral("DR"), QStringLiteral("0"),
          QStringLiteral("Default Record")};
}

TLibraryMembersDlg::TLibraryMembersDlg(QWidget *owner)
    : TQuarnellForm(owner), LibraryMembersGrid(ui::Named(new TSelvarGrid(this), "LibraryMembersGrid", 1795)),
      AddBtn(ui::Named(new TButton(QStringLiteral("Add"), this), "AddBtn", 1602)),
      DeleteBtn(ui::Named(new TButton(QStringLiteral("Delete"), this), "DeleteBtn", 1603)),
      SaveBtn(ui::Button(
          this, "SaveBtn", QStringLiteral("Save"), ui::TButtonKind::Default, [this] { SaveBtnClick(); }, 2)),
      CancelBtn(ui::Button(this, "CancelBtn", QStringLiteral("Cancel"), ui::TButtonKind::Cancel, {}, 3)),
      StatusBar(new TStatusBar(this)),
      NotUnion(
          newMessage(this, "NotUnion",
                     "Sorry. Since you are not connected to a Union database, Selvar cannot save Library "
                     "Members.")),
      DuplicateEntries(newMessage(this, "DuplicateEntries", "Duplicate entries")),
      InvalidEntry(newMessage(this, "InvalidEntry", "Invalid entry. Value must not be empty")),
      FTextCell(new TMaskCell(this)), FTagCell(new TNumericCell(this))
{
  SetName(QStringLiteral("LibraryMembersDlg"));
  SetCaption(QStringLiteral("Library Members"));
  SetHelpContext(1794);
  StatusBar->setObjectName(QStringLiteral("StatusBar"));
  AddBtn->SetOnClick([this] { AddBtnClick(); });
  DeleteBtn->SetOnClick([this] { DeleteBtnClick(); });

  FTextCell->SetDataType(edString);
  FTagCell->SetDataType(edInteger);
  FTagCell->SetDecimals(0);
  FTagCell->SetMaxLength(3);
  FTagCell->SetMinValue(0);
  FTagCell->SetMaxValue(999);
  LibraryMembersGrid->Columns()->BeginUpdate();
  LibraryMembersGrid->Columns()->Clear();
  addColumn(LibraryMembersGrid, "Library Symbol", 75, FTextCell);
  addColumn(LibraryMembersGrid, "Symbol Tag", 61, FTagCell);
  addColumn(LibraryMembersGrid, "Library Name", 301, FTextCell);
  LibraryMembersGrid->Columns()->EndUpdate();
  LibraryMembersGrid->SetFixedCols(0);
  LibraryMembersGrid->SetFixedRows(1);
  LibraryMembersGrid->SetOptions(LibraryMembersGrid->Options() | goEditing | goTabs);
  LibraryMembersGrid->SetScrollBars(ssVertical);
  LibraryMembersGrid->SetRowLimit(2);
  LibraryMembersGrid->OnGetEditData = [this](QObject *, int col, int row, QVariant &data) {
    data = GetEditData(col, row);
  };
  LibraryMembersGrid->OnSetEditData = [this](QObject *, int col, int row, const QVariant &value) {
    SetEditData(col, row, value);
  };

  auto *buttons = new QHBoxLayout;
  buttons->addWidget(AddBtn);
  buttons->addWidget(DeleteBtn);
  buttons->addStretch();
  buttons->addWidget(SaveBtn);
  buttons->addWidget(CancelBtn);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(LibraryMembersGrid);
  layout->addLayout(buttons);
  layout->addWidget(StatusBar);

  // The grid is made as wide as its columns; whatever width it gains or loses later goes to the
  // library name.
  int columnsWidth = 0;
  for (int col = 0; col < LibraryMembersGrid->ColCount(); ++col)
    columnsWidth += LibraryMembersGrid->ColWidths(col) + LibraryMembersGrid->GridLineWidth();
  const int frame =
      2 * LibraryMembersGrid->frameWidth() + LibraryMembersGrid->verticalScrollBar()->sizeHint().width();
  LibraryMembersGrid->setMinimumWidth(columnsWidth + frame);
  LibraryMembersGrid->resize(columnsWidth + frame, 200);
  FOtherWidth = LibraryMembersGrid->width() - LibraryMembersGrid->ColWidths(colName);
  LibraryMembersGrid->installEventFilter(this);
  FRowsRead->SetSelects(
      {{QStringLiteral("LIBRARY_MEMBERS"), QStringLiteral("select * from LIBRARY_MEMBERS")}});
}

void TLibraryMembersDlg::SyncWithDb()
{
  LimitGridColumns(LibraryMembersGrid, GetSession(), QStringLiteral("LIBRARY_MEMBERS"),
                   {{colSymbol, "LIBRARY_SYMBOL"}, {colName, "LIBRARY_NAME"}});
  FRowsRead->Read(GetSession());
  FMembers.clear();
  SetStatement(*Query, QStringLiteral("select * from LIBRARY_MEMBERS order by LIBRARY_NAME"));
  Query->Execute();
  ShowLastModified(StatusBar);
  for (; !Query->Eof(); Query->Next())
    FMembers.push_back({Query->FieldAsString(QStringLiteral("LIBRARY_SYMBOL")),
                        Query->FieldAsString(QStringLiteral("SYMBOL_TAG")),
                        Query->FieldAsString(QStringLiteral("SCHEMA_NAME")),
                        Query->FieldAsString(QStringLiteral("IP_ADDRESS")),
                        Query->FieldAsString(QStringLiteral("LIBRARY_NAME"))});
  if (FMembers.empty())
    FMembers.push_back(TLibraryMemberRecord::Default());
  RefreshGrid();
}

bool TLibraryMembersDlg::eventFilter(QObject *watched, QEvent *event)
{
  if (watched == LibraryMembersGrid && event->type() == QEvent::Resize)
    GridResized();
  return TQuarnellForm::eventFilter(watched, event);
}

void TLibraryMembersDlg::GridResized()
{
  TSelvarColumn *name = LibraryMembersGrid->Columns()->Items(colName);
  name->SetWidth(std::max(1, LibraryMembersGrid->width() - FOtherWidth));
}

QVariant TLibraryMembersDlg::GetEditData(int col, int row) const
{
  const int index = row - 1;
  if (index < 0 || index >= int(FMembers.size()))
    return {};
  const TLibraryMemberRecord &member = FMembers[size_t(index)];
  switch (col) {
  case colSymbol:
    return member.LibrarySymbol;
  case colTag: {
    // The tag cell edits numbers: a tag that is no number is shown blank and edited from 0.
    bool ok = false;
    const int tag = member.SymbolTag.trimmed().toInt(&ok);
    return ok ? QVariant(tag) : QVariant();
  }
  case colName:
    return member.LibraryName;
  default:
    return {};
  }
}

void TLibraryMembersDlg::SetEditData(int col, int row, const QVariant &value)
{
  const int index = row - 1;
  if (index < 0 || index >= int(FMembers.size()))
    return;
  TLibraryMemberRecord &member = FMembers[size_t(index)];
  switch (col) {
  case colSymbol:
    member.LibrarySymbol = value.toString();
    break;
  case colTag: {
    const bool number = value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Int ||
                        value.typeId() == QMetaType::LongLong;
    member.SymbolTag = (number ? QString::number(qRound64(value.toDouble())) : value.toString()).left(3);
    break;
  }
  case colName:
    member.LibraryName = value.toString();
    break;
  default:
    break;
  }
}

void TLibraryMembersDlg::RefreshGrid()
{
  LibraryMembersGrid->HideEditor();
  LibraryMembersGrid->SetRowLimit(std::max(2, int(FMembers.size()) + 1));
  LibraryMembersGrid->InvalidateGrid();
}

void TLibraryMembersDlg::AddBtnClick()
{
  int row = 1;
  if (CheckComplete()) {
    FMembers.push_back(TLibraryMemberRecord::Default());
    RefreshGrid();
    row = int(FMembers.size());
  }
  LibraryMembersGrid->setFocus();
  LibraryMembersGrid->SetCol(colSymbol);
  LibraryMembersGrid->SetRow(row);
}

void TLibraryMembersDlg::DeleteBtnClick()
{
  if (FMembers.size() <= 1)
    return;
  LibraryMembersGrid->HideEditor();
  const int index = LibraryMembersGrid->Row() - 1;
  if (index >= 0 && index < int(FMembers.size()))
    FMembers.erase(FMembers.begin() + index);
  RefreshGrid();
}

void TLibraryMembersDlg::SaveBtnClick()
{
  if (CheckDuplicates() && CheckComplete() && Write())
    SetModalResult(mrOk);
}

void TLibraryMembersDlg::Warn(TMessageString *message)
{
  MessageBeep(0);
  TStringTranslator::ShowDialogMessage(this, message, mtWarning, mbOK, 0);
}

bool TLibraryMembersDlg::CheckDuplicates()
{
  // Symbols are compared exactly: "A1" and "a1" are two libraries.
  for (size_t i = 0; i < FMembers.size(); ++i)
    for (size_t j = i + 1; j < FMembers.size(); ++j)
      if (FMembers[i].LibrarySymbol == FMembers[j].LibrarySymbol) {
        Warn(DuplicateEntries);
        LibraryMembersGrid->SetCol(colSymbol);
        LibraryMembersGrid->SetRow(int(i) + 1);
        LibraryMembersGrid->setFocus();
        return false;
      }
  return true;
}

bool TLibraryMembersDlg::CheckComplete()
{
  for (size_t i = 0; i < FMembers.size(); ++i) {
    const TLibraryMemberRecord &m = FMembers[i];
    for (const QString *value : {&m.LibrarySymbol, &m.SymbolTag, &m.SchemaName, &m.IPAddress, &m.LibraryName})
      if (value->trimmed().isEmpty()) {
        Warn(InvalidEntry);
        LibraryMembersGrid->SetRow(int(i) + 1);
        LibraryMembersGrid->setFocus();
        return false;
      }
  }
  return true;
}

bool TLibraryMembersDlg::IsUnionDatabase()
{
  SetStatement(*Query, QStringLiteral(" select LIBRARY_TYPE from CHECK_USER "));
  ExecuteQuery();
  if (Query->RowCount() != 1)
    return false;
  const QString type = Query->FieldAsString(QStringLiteral("LIBRARY_TYPE"));
  return type == QLatin1String("UNION") || type == QLatin1String("THAI_UNION");
}

bool TLibraryMembersDlg::Write()
{
  const TDialogErrorTexts texts{.Other = QStringLiteral("Error while Saving!  The database was not updated")};
  try {
    if (!IsUnionDatabase()) {
      TStringTranslator::ShowDialogMessage(this, NotUnion, mtError, mbOK, 0);
      return false;
    }
  } catch (const std::exception &error) {
    SaveFailed(error, texts, true);
    return false;
  }
  LibraryMembersGrid->HideEditor();
  return RunSave(
      [this](TSaveScope &scope) {
        FRowsRead->Write(scope, [this] {
          SetStatement(*Query, QStringLiteral(" delete from LIBRARY_MEMBERS "));
          ExecuteQuery();
          const QString insert = QStringLiteral(
              " insert into LIBRARY_MEMBERS (LIBRARY_SYMBOL, SYMBOL_TAG,  SCHEMA_NAME, IP_ADDRESS, "
              "LIBRARY_NAME, "
              "TIMESTAMP, MODIFIED_BY)  values (:LibrarySymbol, :SymbolTag, :SchemaName, :IPAddress,  "
              ":LibraryName, sysdate, :CurrentUser) ");
          SetStatement(*Query, insert);
          for (const TLibraryMemberRecord &member : FMembers) {
            Bind(*Query, {{"LibrarySymbol", member.LibrarySymbol},
                          {"SymbolTag", member.SymbolTag},
                          {"SchemaName", member.SchemaName},
                          {"IPAddress", member.IPAddress},
                          {"LibraryName", member.LibraryName},
                          {"CurrentUser", Context().UserId}});
            ExecuteQuery();
          }
        });
      },
      texts, true);
}
