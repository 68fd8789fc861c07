/*
 * Sets up two dialogs that each edit one global toggle through a choice from a fixed list. The
 * item flag dialog only hands its texts, items and parameter number to its base class. The
 * indexing type dialog binds a combo box to its toggle with a Show and a Take function, which use
 * one table to turn the stored value into a list position and back.
 */
#include "cataloging/CallNumberSwitches.h"

#include "core/DialogTexts.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"

#include <QComboBox>
#include <QLabel>
#include <array>

namespace {

constexpr int ItemCallNumberFlag = 6;
constexpr int CallNumberIndexingType = 10;

// Value is what the toggle stores. It equals the item's position only up to 4: position 5 holds 7
// and position 6 holds 8.
struct TIndexType {
  int Value;
  const char *Item;
};
// In the order listed; 5 and 6 have no item.
constexpr std::array<TIndexType, 7> indexTypes{{{0, "LC or Dewey"},
                                                {1, "Only Dewey (w/wo prefixes)"},
                                                {2, "Data form"},
                                                {3, "UDC sort form"},
                                                {4, "Special data form"},
                                                {7, "LC or Dewey with 6 digits for numbers instead of 4"},
                                                {8, "Special call number sort for Halmora"}}};

// Keeps the order of indexTypes, because Show and Take use the combo box position as an index into
// that table.
QStringList indexTypeItems()
{
  QStringList items;
  for (const TIndexType &type : indexTypes)
    items << QString::fromLatin1(type.Item);
  return items;
}

} // namespace

TCatItemCallNumberFlagDlg::TCatItemCallNumberFlagDlg(QWidget *owner)
    : TToggleChoiceDlg(owner, {.Name = "CatItemCallNumberFlagDlg",
                               .Caption = QStringLiteral("Item Call Number Flag"),
                               .Text = {},
                               .Items = {QStringLiteral("No Item-level call number"),
                                         QStringLiteral("One Item-level call number"),
                                         QStringLiteral("Two Item-level call numbers")},
                               .ParameterId = ItemCallNumberFlag,
                               .Missing = 0})
{}

// SaveBtn and CancelBtn are the base class's own buttons under this dialog's names, not further
// ones.
TCallNumberIndexingTypeDlg::TCallNumberIndexingTypeDlg(QWidget *owner)
    : TSwitchDialog(owner, "SaveBtn", "CancelBtn"),
      IndexingTypeLabel(
          ui::Named(new QLabel(QStringLiteral("Call Number Indexing Type"), this), "IndexingTypeLabel")),
      ToggleComboBox(ui::Combo(this, "ToggleComboBox", indexTypeItems())), SaveBtn(SaveButton),
      CancelBtn(CancelButton), StatusBar(ui::Named(new TStatusBar(this), "StatusBar"))
{
  SetName(QStringLiteral("CallNumberIndexingTypeDlg"));
  SetCaption(QStringLiteral("Call Number Indexing Type"));
  ui::SetHint(SaveBtn, QStringLiteral("Updates The Database"));
  SaveTexts = {.Other = DbNotUpdatedText()};
  BeepOnSaveFailure = true;
  Bindings.Add({.Kind = TParameterKind::Toggle,
                .ParameterId = CallNumberIndexingType,
                .InstitutionId = SystemParameter::GlobalRow,
                // A stored value without an item (5, 6, or another program's) selects none, as the
                // item flag's does, and Save then leaves the row as it is.
                .Show =
                    [this](const QVariant &value) {
                      // Position 0 can also mean that nothing matched, so the item's value is
                      // compared once more. A stored 7 gives position 5, whose value is 7, and is
                      // listed; a stored 5 gives position 0, whose value is 0, and is not. A
                      // toggle without a value counts as listed and shows the first item.
                      const int position = GetIndexTypeSelectionIndex(value.toString());
                      const bool listed =
                          !value.isValid() || value.isNull() ||
                          QString::number(indexTypes[size_t(position)].Value) == value.toString();
                      ToggleComboBox->setCurrentIndex(listed ? position : -1);
                    },
                .Take = [this]() -> std::optional<QVariant> {
                  const int position = ToggleComboBox->currentIndex();
                  if (position < 0)
                    return std::nullopt;
                  // Gives the item's value and not its position: the sixth item yields 7.
                  return indexTypes[size_t(position)].Value;
                }});
  ShowLastModifiedIn(StatusBar);
  LayOut({IndexingTypeLabel, ToggleComboBox});
}

int TCallNumberIndexingTypeDlg::GetIndexTypeSelectionIndex(const QString &value)
{
  // Compares as text, so "7" gives position 5, while "07" or an empty text matches nothing and
  // ends at 0.
  for (size_t position = 0; position < indexTypes.size(); ++position)
    if (QString::number(indexTypes[position].Value) == value)
      return int(position);
  return 0;
}
