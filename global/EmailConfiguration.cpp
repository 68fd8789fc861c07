#include "global/EmailConfiguration.h"

#include "global/ParameterIds.h"
#include "platform/ui/Components.h"

#include <QCheckBox>
#include <QLayout>

TEmailConfigurationForm::TEmailConfigurationForm(QWidget *owner)
    : TSwitchDialog(owner),
      UseServerCheckBox(ui::Named(new QCheckBox(QStringLiteral("Use server to send client emails."), this),
                                  "UseServerCheckBox"))
{
  SetName(QStringLiteral("EmailConfigurationForm"));
  SetCaption(QStringLiteral("Email Configuration"));
  SetHelpContext(1833);
  // Save is no default button here: Enter does not save.
  SaveButton->SetDefault(false);
  Bindings.AddToggle(UseServerCheckBox, SystemParameter::UseServerForClientEmail);
  LayOut(UseServerCheckBox);
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}
