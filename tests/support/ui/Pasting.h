// Pasting into an edit as a person does: through the keyboard, the edit's context menu or a drop.
#pragma once

#include <QString>

class QWidget;

namespace testsupport {

enum class TPasteWay { CtrlV, ShiftInsert, ContextMenu, Drop };

inline constexpr TPasteWay PasteWays[] = {TPasteWay::CtrlV, TPasteWay::ShiftInsert, TPasteWay::ContextMenu,
                                          TPasteWay::Drop};

const char *NameOf(TPasteWay way);

// Pastes the text into a line edit or a multi-line edit (at its cursor, over its selection) the
// way given: the keys with the text the keyboard sends for them (Ctrl+V types the control
// character 0x16, Shift+Insert nothing), sent where the edit's focus goes (the box of a combo or
// spin box's edit), the Paste entry of the context menu the edit shows (a combo box shows its
// edit's; a spin box's runs a loop of its own, not to be asked for here), or a drop of the text onto
// the edit's left end (nothing where the edit takes no drops). The clipboard holds the text
// afterwards.
void PasteInto(QWidget *edit, const QString &text, TPasteWay way);

} // namespace testsupport
