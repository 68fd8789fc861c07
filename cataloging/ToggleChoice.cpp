/*
 * Ties a drop-down list to a stored system parameter whose value is the index of the selected
 * entry. ToggleChoice makes the binding, with one function to show a stored value and one to take
 * the selection back, and TToggleChoiceDlg adds it to the Bindings of its base class and lays out
 * the controls.
 */
#include "cataloging/ToggleChoice.h"

#include "core/DialogTexts.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

// The binding keeps the bare combo pointer, so it must not be used after the combo box is gone.
TParameterBindings::TBinding ToggleChoice(QComboBox *combo, int parameterId, int missing)
{
  return {.Kind = TParameterKind::Toggle,
          .ParameterId = parameterId,
          .InstitutionId = SystemParameter::GlobalRow,
          .Show =
              [combo, missing](const QVariant &value) {
                const int stored = value.isValid() && !value.isNull() ? value.toInt() : missing;
                // With three entries, a stored 2 selects the last one and a stored 5 selects none
                // (-1). Take then returns no value instead of writing an index the user never
                // chose.
                combo->setCurrentIndex(stored >= 0 && stored < combo->count() ? stored : -1);
              },
          .Take = [combo]() -> std::optional<QVariant> {
            if (combo->currentIndex() < 0)
              return std::nullopt;
            return combo->currentIndex();
          },
          .ShownForNull = missing};
}

// SaveBtn and CancelBtn are the base class's own buttons under a second name, not new ones.
TToggleChoiceDlg::TToggleChoiceDlg(QWidget *owner, const TChoice &choice)
    : TSwitchDialog(owner, "SaveBtn", "CancelBtn"),
      TextLabel(ui::Named(new QLabel(choice.Text, this), "TextLabel")),
      ToggleComboBox(ui::Combo(this, "ToggleComboBox", choice.Items)), SaveBtn(SaveButton),
      CancelBtn(CancelButton), StatusBar(ui::Named(new TStatusBar(this), "StatusBar"))
{
  SetName(QString::fromLatin1(choice.Name));
  SetCaption(choice.Caption);
  ui::SetHint(SaveBtn, QStringLiteral("Updates The Database"));
  SaveTexts = {.Other = DbNotUpdatedText()};
  BeepOnSaveFailure = true;
  Bindings.Add(ToggleChoice(ToggleComboBox, choice.ParameterId, choice.Missing));
  ShowLastModifiedIn(StatusBar);
  auto *controls = new QWidget(this);
  auto *layout = new QVBoxLayout(controls);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(TextLabel);
  layout->addWidget(ToggleComboBox);
  // A hidden label takes no room in the layout, so the combo box moves up when there is no text.
  TextLabel->setVisible(!choice.Text.isEmpty());
  LayOut(controls);
}
