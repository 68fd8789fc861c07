// Texts drawn without shaping where that draws them alike. Shaping (joining, reordering, mirroring,
// placing marks, kerning, ligatures) costs several times what laying glyphs side by side does, and
// a dialog's captions and the rows of its lists are measured and drawn again and again; most of
// them are plain Latin.
#pragma once

#include <QFont>
#include <QStringView>
#include <QStyledItemDelegate>

class QAbstractItemView;
class QWidget;

namespace ui {

// Whether the text is drawn alike glyph by glyph: every character lies below the combining marks
// (U+0300), in the Latin letters, digits and signs, which need no joining, reordering, mirroring or
// marks placed. Without shaping they lose only kerning and ligatures.
bool DrawnAlikeUnshaped(QStringView text);

// The font to measure and draw the text with: the font without shaping where the text is drawn
// alike so, else the font with shaping.
QFont FontForText(const QFont &font, QStringView text);

// The font without shaping: the program's. Once a widget has it, ShapingGuard must watch the
// program; what draws texts itself measures and draws each in FontForText, or with shaping.
QFont WithoutShaping(QFont font);
// The font with shaping.
QFont WithShaping(QFont font);

// Gives shaping back, before it paints, to a widget without shaping that is to draw a text that
// needs it (a label, button, group box, tab bar, header, menu, edit or combo box), to a text
// editor, a help popup, and an item view whose rows are not drawn by a TTextDelegate. Installed on
// the program once.
void ShapingGuard();

// The delegate of an item view whose rows are measured and drawn each in the font for its text.
class TTextDelegate : public QStyledItemDelegate {
  Q_OBJECT

public:
  using QStyledItemDelegate::QStyledItemDelegate;

protected:
  void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

// Tells ShapingGuard and UseTextDelegate that the view's model gives each row the font for its
// text (Qt::FontRole): the view keeps its font and its delegate.
void SetRowsFittedByModel(QAbstractItemView *view);

// Gives the view a TTextDelegate where it has Qt's plain delegate; a delegate of its own stays.
void UseTextDelegate(QAbstractItemView *view);
// The same for the item views below the widget, and the widget itself.
void UseTextDelegates(QWidget *widget);

} // namespace ui
