/*
 * Builds the dialog that switches the collection of connection history on or off: its one check
 * box is bound to the CollectConnectionHistory system parameter, and the base switch dialog
 * supplies the Save and Cancel buttons that SaveBtn and CancelBtn point to.
 */
#include "global/SessionHistory.h"

#include "core/DialogTexts.h"
#include "global/ParameterIds.h"
#include "platform/ui/Components.h"

#include <QCheckBox>

TSessionHistoryForm::TSessionHistoryForm(QWidget *owner)
    : TSwitchDialog(owner, "SaveBtn", "CancelBtn"),
      CollectHistoryCheckBox(ui::Named(new QCheckBox(QStringLiteral("Collect Connection History"), this),
                                       "CollectHistoryCheckBox")),
      SaveBtn(SaveButton), CancelBtn(CancelButton), StatusBar(ui::Named(new TStatusBar(this), "StatusBar"))
{
  SetName(QStringLiteral("SessionHistoryForm"));
  SetCaption(QStringLiteral("Connection History"));
  SetHelpContext(1739);
  Bindings.AddToggle(CollectHistoryCheckBox, SystemParameter::CollectConnectionHistory);
  ShowLastModifiedIn(StatusBar);
  LayOut(CollectHistoryCheckBox);
}
