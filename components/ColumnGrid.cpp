#include "components/ColumnGrid.h"

#include "foundation/StdContainers.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/TextFont.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <algorithm>

namespace {

[[noreturn]] void ListIndexError(int Index)
{
  throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
}

QColor SystemColor(QPalette::ColorRole Role)
{
  return QApplication::palette().color(Role);
}

// The sort marker images: a small grey triangle pointing down (image 0) or up (image 1) on a
// transparent background.
QPixmap MakeSortImage(bool Down)
{
  constexpr int Size = 8;
  QImage image(Size, Size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  for (int i = 0; i < Size / 2; ++i) {
    const int y = Down ? 2 + i : 5 - i;
    painter.fillRect(QRect(i, y, Size - 2 * i, 1), QColor(128, 128, 128));
  }
  painter.end();
  return QPixmap::fromImage(image);
}

// The standard cursors by their numbers; 0 (the default) and unknown numbers are the arrow.
Qt::CursorShape CursorShape(int Number)
{
  switch (Number) {
  case -3:
    return Qt::CrossCursor;
  case -4:
    return Qt::IBeamCursor;
  case -6:
    return Qt::SizeBDiagCursor;
  case -7:
    return Qt::SizeVerCursor;
  case -8:
    return Qt::SizeFDiagCursor;
  case -9:
    return Qt::SizeHorCursor;
  case -10:
    return Qt::UpArrowCursor;
  case -11:
  case -17:
    return Qt::WaitCursor;
  case -12:
  case -16:
    return Qt::DragMoveCursor;
  case -13:
  case -18:
    return Qt::ForbiddenCursor;
  case -14:
    return Qt::SplitHCursor;
  case -15:
    return Qt::SplitVCursor;
  case -19:
    return Qt::BusyCursor;
  case -20:
    return Qt::WhatsThisCursor;
  case -21:
    return Qt::PointingHandCursor;
  case -22:
    return Qt::SizeAllCursor;
  default:
    return Qt::ArrowCursor;
  }
}

// A one-pixel edge inside Rect, which then shrinks by it: raised (light above and left, shadow
// below and right) or sunken.
void DrawInnerEdge(QPainter &Canvas, QRect &Rect, const QPalette &Palette, bool Sunken)
{
  if (Rect.width() < 2 || Rect.height() < 2)
    return;
  const QColor topLeft = Palette.color(Sunken ? QPalette::Shadow : QPalette::Light);
  const QColor bottomRight = Palette.color(Sunken ? QPalette::Midlight : QPalette::Dark);
  Canvas.fillRect(QRect(Rect.left(), Rect.top(), Rect.width(), 1), topLeft);
  Canvas.fillRect(QRect(Rect.left(), Rect.top(), 1, Rect.height()), topLeft);
  Canvas.fillRect(QRect(Rect.left(), Rect.bottom(), Rect.width(), 1), bottomRight);
  Canvas.fillRect(QRect(Rect.right(), Rect.top(), 1, Rect.height()), bottomRight);
  Rect.adjust(1, 1, -1, -1);
}

// A column's width, widened where its one-line title needs more (a title drawn 2 pixels in, with
// as much room after it, inside the raised edge of a 3D grid's fixed cell and beside its sort
// marker): no caption is cut.
int WidthShowingTitle(const TSelvarColumn &Column)
{
  if (Column.Width() <= 0 || Column.WrapTitle() || Column.Caption().isEmpty())
    return Column.Width();
  int needed = QFontMetrics(Column.Font()).horizontalAdvance(Column.Caption()) + 4;
  if (const TCustomSelvarGrid *grid = Column.Collection() ? Column.Collection()->Grid() : nullptr) {
    if (grid->Ctl3D())
      needed += 2;
    if (Column.SortMarker() != smNone)
      needed += 2 * grid->SortImage(Column.SortMarker() - 1).width();
  }
  return std::max(Column.Width(), needed);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Values as text

QString CellValueText(const QVariant &Value)
{
  switch (Value.typeId()) {
  case QMetaType::Int:
  case QMetaType::Short:
  case QMetaType::SChar:
  case QMetaType::Long:
  case QMetaType::LongLong:
    return QString::number(Value.toLongLong());
  case QMetaType::UInt:
  case QMetaType::UShort:
  case QMetaType::UChar:
  case QMetaType::ULong:
  case QMetaType::ULongLong:
    return QString::number(Value.toULongLong());
  case QMetaType::Double:
  case QMetaType::Float:
    return FloatToStr(Value.toDouble());
  case QMetaType::QString:
    return Value.toString();
  case QMetaType::QDate: {
    const QDate date = Value.toDate();
    return date.isValid() ? DateToStr(QDateTimeToTDateTime(date.startOfDay())) : QString();
  }
  case QMetaType::QDateTime: {
    const QDateTime dateTime = Value.toDateTime();
    return dateTime.isValid() ? DateToStr(QDateTimeToTDateTime(dateTime)) : QString();
  }
  case QMetaType::Bool:
    return Value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
  default:
    if (Value.typeId() == qMetaTypeId<TCurrencyValue>())
      return CurrToStr(Value.value<TCurrencyValue>().Value);
    return {};
  }
}

void DrawCellText(QPainter &Canvas, const QRect &Rect, const QString &Text)
{
  if (Text.isEmpty())
    return;
  static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
  Canvas.save();
  Canvas.setFont(ui::FontForText(Canvas.font(), Text));
  const QFontMetrics metrics(Canvas.font());
  const int x = Rect.left() + 2;
  const int width = std::max(0, Rect.left() + Rect.width() - x);
  int y = Rect.top() + 2;
  Canvas.setClipRect(Rect, Qt::IntersectClip);
  for (const QString &line : Text.split(lineBreak)) {
    if (y >= Rect.top() + Rect.height())
      break;
    Canvas.drawText(QRect(x, y, width, metrics.height()), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                    metrics.elidedText(line, Qt::ElideRight, width));
    y += metrics.height();
  }
  Canvas.restore();
}

// ---------------------------------------------------------------------------------------------
// TSelvarCell

TSelvarCell::TSelvarCell(QObject *AOwner)
    : QObject(AOwner), FColor(SystemColor(QPalette::Base)), FFont(QApplication::font()),
      FFontColor(SystemColor(QPalette::Text)), FHighlightColor(SystemColor(QPalette::Highlight)),
      FHighlightTextColor(SystemColor(QPalette::HighlightedText))
{}

TCustomSelvarGrid *TSelvarCell::Grid() const
{
  return FGrid;
}

void TSelvarCell::Paint(QPainter &Canvas, int, int, const QRect &Rect, TGridDrawState, const QVariant &Value)
{
  // A value that cannot be shown leaves the cell empty rather than break the painting.
  try {
    DrawCellText(Canvas, Rect, CellValueText(Value));
  } catch (...) {
  }
}

void TSelvarCell::SetGrid(TCustomSelvarGrid *AGrid)
{
  FGrid = AGrid;
}

void TSelvarCell::GetHint(const QVariant &, QString &) {}

void TSelvarCell::DrawCell(QPainter &Canvas, int ACol, int ARow, const QRect &Rect, TGridDrawState State,
                           const QVariant &Value)
{
  if (!FGrid || (State.testFlag(gdFocused) && FGrid->EditorMode()))
    return;
  TCellAttributes attributes{FAlignment, FColor, FFont, FFontColor};
  if (State.testFlag(gdSelected) && State.testFlag(gdFocused)) {
    attributes.Color = FHighlightColor;
    attributes.FontColor = FHighlightTextColor;
  }
  if (FGrid->OnGetCellAttributes)
    FGrid->OnGetCellAttributes(this, ACol, ARow, attributes, true);
  FCanvasTextAlign = attributes.Alignment == taCenter ? Qt::AlignHCenter : Qt::AlignLeft;
  Canvas.setBrush(attributes.Color);
  Canvas.setFont(attributes.Font);
  Canvas.setPen(attributes.FontColor);
  Canvas.fillRect(Rect, attributes.Color);
  Paint(Canvas, ACol, ARow, Rect, State, Value);
  FCanvasTextAlign = Qt::AlignLeft;
}

void TSelvarCell::Repaint()
{
  if (FGrid) {
    FGrid->Lock();
    FGrid->Unlock();
  }
}

void TSelvarCell::SetAlignment(TAlignment Value)
{
  FAlignment = Value;
  Repaint();
}

void TSelvarCell::SetColor(const QColor &Value)
{
  FColor = Value;
  Repaint();
}

void TSelvarCell::SetFont(const QFont &Value)
{
  FFont = Value;
  Repaint();
}

void TSelvarCell::SetFontColor(const QColor &Value)
{
  FFontColor = Value;
  Repaint();
}

// ---------------------------------------------------------------------------------------------
// TSelvarColumn

TSelvarColumn::TSelvarColumn(TSelvarColumns *ACollection)
    : FCollection(ACollection), FColor(SystemColor(QPalette::Base)), FFontColor(SystemColor(QPalette::Text))
{
  TCustomSelvarGrid *grid = Grid();
  FFont = grid ? grid->font() : QApplication::font();
  FWidth = grid ? grid->DefaultColWidth() : 64;
}

TCustomSelvarGrid *TSelvarColumn::Grid() const
{
  return FCollection ? FCollection->Grid() : nullptr;
}

int TSelvarColumn::Index() const
{
  if (!FCollection)
    return -1;
  const auto &items = FCollection->FItems;
  for (int i = 0; i < int(items.size()); ++i)
    if (items[i].get() == this)
      return i;
  return -1;
}

void TSelvarColumn::SetIndex(int Value)
{
  const int index = Index();
  if (index >= 0 && Value != index)
    FCollection->Move(index, Value);
}

void TSelvarColumn::Changed()
{
  if (FCollection && FCollection->UpdateCount() == 0)
    FCollection->Update(this);
}

void TSelvarColumn::Assign(const TSelvarColumn &Source)
{
  if (&Source == this)
    return;
  if (FCollection)
    FCollection->BeginUpdate();
  struct TEnd {
    TSelvarColumns *Collection;
    ~TEnd()
    {
      if (Collection)
        Collection->EndUpdate();
    }
  } end{FCollection};
  SetAlignment(Source.FAlignment);
  SetColor(Source.FColor);
  SetDefaultCell(Source.FDefaultCell);
  SetFont(Source.FFont);
  SetFontColor(Source.FFontColor);
  FRowLimit = Source.FRowLimit;
  SetSizable(Source.FSizable);
  FCells.Clear();
  for (int row = 0; row < Source.FCells.Count(); ++row)
    if (void *cell = Source.FCells.Get(row))
      FCells.Put(row, cell);
  SetStyle(Source.FStyle);
  SetCaption(Source.FCaption);
  SetWidth(Source.FWidth);
  FTextWidth = Source.FTextWidth;
}

QString TSelvarColumn::DisplayName() const
{
  return FCaption.isEmpty() ? QStringLiteral("TSelvarColumn") : FCaption;
}

TSelvarCell *TSelvarColumn::GetCell(int ARow) const
{
  if (void *cell = FCells.Get(ARow))
    return static_cast<TSelvarCell *>(cell);
  return FDefaultCell;
}

void TSelvarColumn::PaintCell(QPainter &Canvas, int ARow, const QRect &Rect, TGridDrawState State,
                              const QVariant &Value)
{
  TCustomSelvarGrid *grid = Grid();
  if (!grid)
    return;
  if (ARow < grid->FixedRows()) {
    PaintTitle(Canvas, ARow, Rect, Value);
    return;
  }
  const int col = Index();
  if (TSelvarCell *cell = GetCell(ARow)) {
    cell->DrawCell(Canvas, col, ARow, Rect, State, Value);
    return;
  }
  Canvas.setBrush(grid->Color());
  Canvas.setFont(grid->font());
  Canvas.setPen(grid->palette().color(QPalette::Text));
  if (col >= grid->FixedCols())
    Canvas.fillRect(Rect, grid->Color());
  DrawCellText(Canvas, Rect, CellValueText(Value));
}

void TSelvarColumn::PaintTitle(QPainter &Canvas, int, const QRect &Rect, const QVariant &Value)
{
  TCustomSelvarGrid *grid = Grid();
  Canvas.save();
  const QString text = Value.toString();
  Canvas.setFont(ui::FontForText(FFont, text));
  Canvas.setPen(FFontColor);
  const QPixmap *image = nullptr;
  if (grid && FSortMarker != smNone)
    image = &grid->SortImage(FSortMarker - 1);
  QRect textRect = Rect;
  if (image)
    textRect.setWidth(std::max(0, textRect.width() - 2 * image->width()));
  if (FWrapTitle) {
    Canvas.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
  } else {
    Canvas.setClipRect(textRect, Qt::IntersectClip);
    Canvas.drawText(textRect.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    Canvas.setClipping(false);
  }
  if (image) {
    const int x = Rect.left() + Rect.width() - image->width() - 2;
    const int y = (2 * Rect.top() + Rect.height() - image->height()) / 2;
    Canvas.fillRect(QRect(QPoint(x, y), image->size()), grid->FixedColor());
    Canvas.drawPixmap(x, y, *image);
  }
  Canvas.restore();
}

void TSelvarColumn::SetAlignment(TAlignment Value)
{
  if (FAlignment != Value) {
    FAlignment = Value;
    Changed();
  }
}

void TSelvarColumn::SetCaption(const QString &Value)
{
  if (FCaption != Value) {
    FCaption = Value;
    Changed();
  }
}

void TSelvarColumn::SetColor(const QColor &Value)
{
  if (FColor != Value) {
    FColor = Value;
    Changed();
  }
}

void TSelvarColumn::SetDefaultCell(TSelvarCell *Value)
{
  if (FDefaultCell == Value)
    return;
  FDefaultCell = Value;
  if (Value)
    Value->SetGrid(Grid());
}

void TSelvarColumn::SetFont(const QFont &Value)
{
  if (FFont != Value) {
    FFont = Value;
    Changed();
  }
}

void TSelvarColumn::SetFontColor(const QColor &Value)
{
  if (FFontColor != Value) {
    FFontColor = Value;
    Changed();
  }
}

void TSelvarColumn::SetSizable(bool Value)
{
  if (FSizable != Value) {
    FSizable = Value;
    Changed();
  }
}

void TSelvarColumn::SetSortMarker(TSortMarker Value)
{
  if (FSortMarker == Value)
    return;
  FSortMarker = Value;
  if (TCustomSelvarGrid *grid = Grid())
    grid->InvalidateRow(0);
}

void TSelvarColumn::SetStyle(THeaderSectionStyle Value)
{
  if (FStyle != Value) {
    FStyle = Value;
    Changed();
  }
}

void TSelvarColumn::SetWidth(int Value)
{
  if (FWidth != Value) {
    FWidth = Value;
    Changed();
  }
}

void TSelvarColumn::SetWrapTitle(bool Value)
{
  if (FWrapTitle == Value)
    return;
  FWrapTitle = Value;
  Changed();
  if (TCustomSelvarGrid *grid = Grid())
    grid->InvalidateRow(0);
}

// ---------------------------------------------------------------------------------------------
// TSelvarColumns

TSelvarColumns::TSelvarColumns(TCustomSelvarGrid *AGrid) : FGrid(AGrid) {}

TSelvarColumns::~TSelvarColumns() = default;

TSelvarColumn *TSelvarColumns::GetItem(int Index) const
{
  if (Index < 0 || Index >= Count())
    ListIndexError(Index);
  return FItems[Index].get();
}

TSelvarColumn *TSelvarColumns::Add()
{
  if (FGrid)
    FGrid->Lock();
  TSelvarColumn *column = nullptr;
  try {
    FItems.push_back(std::make_unique<TSelvarColumn>(this));
    column = FItems.back().get();
    Changed();
  } catch (...) {
    if (FGrid)
      FGrid->Unlock();
    throw;
  }
  if (FGrid) {
    FGrid->Unlock();
    FGrid->LayoutChanged();
  }
  return column;
}

void TSelvarColumns::Delete(int Index)
{
  if (Index < 0 || Index >= Count())
    ListIndexError(Index);
  FItems.erase(FItems.begin() + Index);
  Changed();
}

void TSelvarColumns::Clear()
{
  if (FItems.empty())
    return;
  BeginUpdate();
  FItems.clear();
  EndUpdate();
}

TSelvarCell *TSelvarColumns::GetCell(int ACol, int ARow) const
{
  if (ACol < 0 || ACol >= Count())
    return nullptr;
  return FItems[ACol]->GetCell(ARow);
}

void TSelvarColumns::BeginUpdate()
{
  ++FUpdateCount;
}

void TSelvarColumns::EndUpdate()
{
  --FUpdateCount;
  Changed();
}

void TSelvarColumns::Move(int FromIndex, int ToIndex)
{
  if (ToIndex < 0 || ToIndex >= Count())
    ListIndexError(ToIndex);
  auto column = std::move(FItems[FromIndex]);
  FItems.erase(FItems.begin() + FromIndex);
  FItems.insert(FItems.begin() + ToIndex, std::move(column));
  Changed();
}

void TSelvarColumns::Changed()
{
  if (FUpdateCount == 0)
    Update(nullptr);
}

void TSelvarColumns::Update(TSelvarColumn *Item)
{
  if (!FGrid || FGrid->Loading())
    return;
  if (Item) {
    const int index = Item->Index();
    if (index < 0 || index >= FGrid->ColCount())
      return;
    FGrid->InvalidateCol(index);
    FGrid->SetColWidths(index, WidthShowingTitle(*Item));
  } else if (FGrid->TryLock()) {
    FGrid->Unlock();
  }
}

// ---------------------------------------------------------------------------------------------
// TCustomSelvarGrid

TCustomSelvarGrid::TCustomSelvarGrid(QWidget *AParent)
    : TAbstractSelvarGrid(AParent), FColumns(std::make_unique<TSelvarColumns>(this))
{
  Lock();
  try {
    for (int i = 0; i < ColCount(); ++i)
      FColumns->Add();
  } catch (...) {
    Unlock();
    throw;
  }
  Unlock();
  SetVirtualView(true);
  FSortImages = {MakeSortImage(true), MakeSortImage(false)};
}

TCustomSelvarGrid::~TCustomSelvarGrid() = default;

void TCustomSelvarGrid::SetCustomDrawing(bool Value)
{
  if (FCustomDrawing != Value) {
    FCustomDrawing = Value;
    InvalidateGrid();
  }
}

void TCustomSelvarGrid::SetCtl3D(bool Value)
{
  if (FCtl3D != Value) {
    FCtl3D = Value;
    InvalidateGrid();
  }
}

void TCustomSelvarGrid::SetRowLimit(int Value)
{
  SetRowCount(Value);
  for (int i = 0; i < FColumns->Count(); ++i)
    FColumns->GetItem(i)->SetRowLimit(Value);
}

TSelvarCell *TCustomSelvarGrid::GetCell(int ACol, int ARow) const
{
  return FColumns->GetCell(ACol, ARow);
}

void TCustomSelvarGrid::ApplyFontToColumns()
{
  Lock();
  try {
    for (int i = 0; i < FColumns->Count(); ++i)
      FColumns->GetItem(i)->SetFont(font());
  } catch (...) {
    Unlock();
    throw;
  }
  Unlock();
}

void TCustomSelvarGrid::Lock()
{
  if (FUpdateLock == 0)
    FColumns->BeginUpdate();
  ++FUpdateLock;
}

bool TCustomSelvarGrid::TryLock()
{
  if (FUpdateLock != 0)
    return false;
  Lock();
  return true;
}

void TCustomSelvarGrid::Unlock()
{
  struct TDrop {
    int &Lock;
    ~TDrop() { --Lock; }
  } drop{FUpdateLock};
  if (FUpdateLock != 1)
    return;
  // The collection update ends even when copying the layout fails.
  struct TEnd {
    TSelvarColumns *Columns;
    ~TEnd() { Columns->EndUpdate(); }
  } end{FColumns.get()};
  if (!Loading())
    CopyLayout();
}

void TCustomSelvarGrid::CopyLayout()
{
  SetColCount(FColumns->Count());
  const int count = std::min(FColumns->Count(), ColCount());
  for (int i = 0; i < count; ++i)
    SetColWidths(i, WidthShowingTitle(*FColumns->GetItem(i)));
  InvalidateGrid();
}

void TCustomSelvarGrid::LayoutChanged()
{
  if (!TryLock())
    return;
  try {
    CopyLayout();
  } catch (...) {
    Unlock();
    throw;
  }
  Unlock();
}

bool TCustomSelvarGrid::CanEditShow()
{
  if (!TAbstractSelvarGrid::CanEditShow())
    return false;
  const TSelvarCell *cell = GetCell(Col(), Row());
  return cell != nullptr && cell->CanModify();
}

TInplaceEditLink *TCustomSelvarGrid::GetEditLink(int ACol, int ARow)
{
  TSelvarCell *cell = GetCell(ACol, ARow);
  TInplaceEditLink *link = cell ? cell->GetLink() : nullptr;
  // Columns sharing a cell type share its editor: it takes the limit of the column it edits now.
  if (link && link->Editor() && ACol >= 0 && ACol < FColumns->Count()) {
    if (const std::optional<TTextWidth> width = FColumns->GetItem(ACol)->TextWidth())
      LimitCellText(link->Editor(), *width);
    else
      RemoveTextLimit(link->Editor());
  }
  return link;
}

bool TCustomSelvarGrid::CanTabTo(int ACol, int ARow)
{
  return SelectCell(ACol, ARow);
}

bool TCustomSelvarGrid::CanEditCell(int ACol, int ARow)
{
  return GetCell(ACol, ARow) != nullptr;
}

bool TCustomSelvarGrid::SelectCell(int ACol, int ARow)
{
  const TSelvarCell *cell = GetCell(ACol, ARow);
  bool canSelect = cell != nullptr && cell->CanSelect();
  if (OnSelectCell)
    OnSelectCell(this, ACol, ARow, canSelect);
  return canSelect;
}

void TCustomSelvarGrid::CellSelected(int ACol, int ARow)
{
  TAbstractSelvarGrid::CellSelected(ACol, ARow);
  if (OnSelectedCell)
    OnSelectedCell(this, ACol, ARow);
}

void TCustomSelvarGrid::ShowEditor()
{
  if (OnCellEdit)
    OnCellEdit(this, Col(), Row());
  TAbstractSelvarGrid::ShowEditor();
}

QVariant TCustomSelvarGrid::GetEditData(int ACol, int ARow)
{
  if (ARow < FixedRows()) {
    if (ACol < 0 || ACol >= FColumns->Count())
      return {};
    return FColumns->GetItem(ACol)->Caption();
  }
  QVariant data;
  if (OnGetEditData)
    OnGetEditData(this, ACol, ARow, data);
  return data;
}

void TCustomSelvarGrid::SetEditData(int ACol, int ARow, const QVariant &Value)
{
  if (OnSetEditData)
    OnSetEditData(this, ACol, ARow, Value);
}

void TCustomSelvarGrid::ColumnMoved(int FromIndex, int ToIndex)
{
  FColumns->GetItem(FromIndex)->SetIndex(ToIndex);
  if (OnColumnMoved)
    OnColumnMoved(this, FromIndex, ToIndex);
}

void TCustomSelvarGrid::RowMoved(int FromIndex, int ToIndex)
{
  if (OnRowMoved)
    OnRowMoved(this, FromIndex, ToIndex);
}

void TCustomSelvarGrid::TopLeftChanged()
{
  TAbstractSelvarGrid::TopLeftChanged();
  if (OnTopLeftChanged)
    OnTopLeftChanged(this);
}

void TCustomSelvarGrid::ColWidthsChanged()
{
  TAbstractSelvarGrid::ColWidthsChanged();
  if (!TryLock())
    return;
  try {
    const int count = std::min(FColumns->Count(), ColCount());
    for (int i = 0; i < count; ++i) {
      // A width widened for the title stays the engine's; the column keeps its own.
      TSelvarColumn *column = FColumns->GetItem(i);
      if (ColWidths(i) != WidthShowingTitle(*column))
        column->SetWidth(ColWidths(i));
    }
  } catch (...) {
    Unlock();
    throw;
  }
  Unlock();
}

void TCustomSelvarGrid::Loaded()
{
  TAbstractSelvarGrid::Loaded();
  LayoutChanged();
}

void TCustomSelvarGrid::DrawCell(QPainter &Canvas, int ACol, int ARow, const QRect &ARect,
                                 TGridDrawState AState)
{
  if (FCustomDrawing && OnDrawCell) {
    OnDrawCell(this, Canvas, ACol, ARow, ARect, AState);
    return;
  }
  QRect rect = ARect;
  if (AState.testFlag(gdFixed) && FCtl3D) {
    Canvas.fillRect(rect, FixedColor());
    const bool pressed = FTitlePressed && FDownCol == ACol && FDownRow == ARow;
    DrawInnerEdge(Canvas, rect, palette(), pressed);
    if (pressed)
      rect.translate(1, 1);
  }
  if (ACol < 0 || ACol >= FColumns->Count())
    return;
  const QVariant value = GetEditData(ACol, ARow);
  FColumns->GetItem(ACol)->PaintCell(Canvas, ARow, rect, AState, value);
}

void TCustomSelvarGrid::CellClick(int ACol, int ARow)
{
  if (OnCellClick)
    OnCellClick(this, ACol, ARow);
}

void TCustomSelvarGrid::TitleClick(int ACol, int)
{
  if (OnTitleClick && ACol >= 0 && ACol < FColumns->Count())
    OnTitleClick(this, FColumns->GetItem(ACol));
}

void TCustomSelvarGrid::TrackTitle(const QPoint &Pos)
{
  const TGridCoord cell = MouseCoord(Pos.x(), Pos.y());
  const bool pressed =
      FTitleTracking && cell.X == FDownCol && cell.Y == FDownRow && FDownRow >= 0 && FDownRow < FixedRows();
  if (pressed != FTitlePressed) {
    FTitlePressed = pressed;
    InvalidateRow(0);
  }
}

void TCustomSelvarGrid::StopTracking()
{
  FTracking = false;
  FTitleTracking = false;
  TrackTitle(QPoint(-1, -1));
}

void TCustomSelvarGrid::mousePressEvent(QMouseEvent *e)
{
  const QPoint pos = e->position().toPoint();
  const TGridCoord cell = MouseCoord(pos.x(), pos.y());
  TAbstractSelvarGrid::mousePressEvent(e);
  if (e->button() != Qt::LeftButton || cell.X < 0 || GridState() == gsColSizing || GridState() == gsRowSizing)
    return;
  FTracking = true;
  FDownCol = cell.X;
  FDownRow = cell.Y;
  if (cell.Y < FixedRows() && cell.X < FColumns->Count() && FColumns->GetItem(cell.X)->TitleButton()) {
    FTitleTracking = true;
    TrackTitle(pos);
  }
}

void TCustomSelvarGrid::mouseMoveEvent(QMouseEvent *e)
{
  const QPoint pos = e->position().toPoint();
  if (FTitleTracking)
    TrackTitle(pos);
  const TGridCoord cell = MouseCoord(pos.x(), pos.y());
  TSelvarCell *cellType = nullptr;
  if (cell.X >= FixedCols() && cell.Y >= FixedRows()) {
    cellType = GetCell(cell.X, cell.Y);
    if (cellType) {
      QString hint;
      cellType->GetHint(GetEditData(cell.X, cell.Y), hint);
      setToolTip(hint);
    }
  }
  TAbstractSelvarGrid::mouseMoveEvent(e);
  if (cellType && GridState() == gsNormal)
    viewport()->setCursor(CursorShape(cellType->Cursor()));
}

void TCustomSelvarGrid::mouseReleaseEvent(QMouseEvent *e)
{
  if (e->button() == Qt::LeftButton && FTracking) {
    struct TStop {
      TCustomSelvarGrid *Grid;
      ~TStop() { Grid->StopTracking(); }
    } stop{this};
    const QPoint pos = e->position().toPoint();
    const TGridCoord cell = MouseCoord(pos.x(), pos.y());
    if (cell.X == FDownCol && cell.Y == FDownRow) {
      if (FTitleTracking)
        TitleClick(cell.X, cell.Y);
      else
        CellClick(cell.X, cell.Y);
    }
  }
  TAbstractSelvarGrid::mouseReleaseEvent(e);
}

void TCustomSelvarGrid::changeEvent(QEvent *e)
{
  TAbstractSelvarGrid::changeEvent(e);
  if (e->type() == QEvent::FontChange && !Loading())
    ApplyFontToColumns();
}

// ---------------------------------------------------------------------------------------------
// TPersistentGrid

TPersistentGrid::TPersistentGrid(QWidget *AParent) : TCustomSelvarGrid(AParent)
{
  FData.SetColCount(Columns()->Count());
  FData.SetRowCount(RowLimit());
}

void TPersistentGrid::SetRowLimit(int Value)
{
  TCustomSelvarGrid::SetRowLimit(Value);
  FData.SetRowCount(RowLimit());
}

void TPersistentGrid::LayoutChanged()
{
  TCustomSelvarGrid::LayoutChanged();
  FData.SetColCount(Columns()->Count());
}

QVariant TPersistentGrid::GetEditData(int ACol, int ARow)
{
  if (ARow < FixedRows())
    return TCustomSelvarGrid::GetEditData(ACol, ARow);
  QVariant value;
  FData.GetValue(ACol, ARow, value);
  return value;
}

void TPersistentGrid::SetEditData(int ACol, int ARow, const QVariant &Value)
{
  FData.SetValue(ACol, ARow, Value);
  InvalidateCell(ACol, ARow);
}

int TCustomSelvarGrid::CaptionCount() const { return FColumns->Count(); }

QString TCustomSelvarGrid::ColumnCaption(int column) const { return FColumns->GetItem(column)->Caption(); }

void TCustomSelvarGrid::SetColumnCaption(int column, const QString &text)
{
  FColumns->GetItem(column)->SetCaption(text);
}
