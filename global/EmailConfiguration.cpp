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
  Bindings.AddToggle(UseServerCheckBox, SystemParameter::UseServerForClientEmail);
  LayOut(UseServerCheckBox);
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}
