#include "global/LocationSwitches.h"

#include "core/MainDataModule.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// A check box with the rest of its text on a label below it.
QWidget *checkBoxWithLabel(QWidget *parent, QCheckBox *checkBox, QLabel *label)
{
  auto *box = new QWidget(parent);
  auto *layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(checkBox);
  layout->addWidget(label);
  return box;
}

} // namespace

TCheckinLocationDefaultForm::TCheckinLocationDefaultForm(QWidget *owner)
    : TSwitchDialog(owner), CheckinLocationDefaultCheckBox(new QCheckBox(
                                QStringLiteral("New locations will not be selected as a check-in "), this)),
      CheckinLocationDefaultLabel(
          new QLabel(QStringLiteral("location for existing locations by default."), this))
{
  SetName(QStringLiteral("CheckinLocationDefaultForm"));
  SetCaption(QStringLiteral("Check-in Location Default"));
  SetHelpContext(1831);
  CheckinLocationDefaultCheckBox->setObjectName(QStringLiteral("CheckinLocationDefaultCheckBox"));
  CheckinLocationDefaultLabel->setObjectName(QStringLiteral("CheckinLocationDefaultLabel"));
  Bindings.AddToggle(CheckinLocationDefaultCheckBox, SystemParameter::CheckinLocationDefault);
  LayOut(checkBoxWithLabel(this, CheckinLocationDefaultCheckBox, CheckinLocationDefaultLabel));
}

TLoginLocationDefaultForm::TLoginLocationDefaultForm(QWidget *owner)
    : TSwitchDialog(owner), LoginLocationDefaultCheckBox(new QCheckBox(
                                QStringLiteral("Newly created locations will not be selected as"), this)),
      LoginLocationDefaultLabel(new QLabel(QStringLiteral("log-in locations by default."), this))
{
  SetName(QStringLiteral("LoginLocationDefaultForm"));
  SetCaption(QStringLiteral("Log-in Location Default"));
  SetHelpContext(1835);
  LoginLocationDefaultCheckBox->setObjectName(QStringLiteral("LoginLocationDefaultCheckBox"));
  LoginLocationDefaultLabel->setObjectName(QStringLiteral("LoginLocationDefaultLabel"));
  Bindings.AddToggle(LoginLocationDefaultCheckBox, SystemParameter::LoginLocationDefault);
  LayOut(checkBoxWithLabel(this, LoginLocationDefaultCheckBox, LoginLocationDefaultLabel));
  // Not resizable, at the size its texts need in the font it is shown with.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

TLocationListSortForm::TLocationListSortForm(QWidget *owner)
    : TSwitchDialog(owner), SortGroupBox(new QGroupBox(QStringLiteral("Sort Lists of Locations By:"), this)),
      CodeRadioButton(new QRadioButton(QStringLiteral("Code "), SortGroupBox)),
      NameRadioButton(new QRadioButton(QStringLiteral("Name"), SortGroupBox))
{
  SetName(QStringLiteral("LocationListSortForm"));
  SetCaption(QStringLiteral("Location List Sorting"));
  SetHelpContext(1812);
  SortGroupBox->setObjectName(QStringLiteral("SortGroupBox"));
  CodeRadioButton->setObjectName(QStringLiteral("CodeRadioButton"));
  NameRadioButton->setObjectName(QStringLiteral("NameRadioButton"));
  auto *group = new QVBoxLayout(SortGroupBox);
  group->addWidget(CodeRadioButton);
  group->addWidget(NameRadioButton);
  Bindings.Add({TParameterKind::Toggle, SystemParameter::LocationListSorting, SystemParameter::GlobalRow,
                [this](const QVariant &value) {
                  const bool byName = !value.isNull() && value.toLongLong() != 0;
                  NameRadioButton->setChecked(byName);
                  CodeRadioButton->setChecked(!byName);
                },
                [this]() -> std::optional<QVariant> { return NameRadioButton->isChecked() ? 1 : 0; }});
  LayOut(SortGroupBox);
}

TOverrideUserLevelLocationForm::TOverrideUserLevelLocationForm(QWidget *owner)
    : TSwitchDialog(owner),
      OverrideUserLevelLocationCheckBox(new QCheckBox(QStringLiteral("Override User Level Location"), this))
{
  SetName(QStringLiteral("OverrideUserLevelLocationForm"));
  SetCaption(QStringLiteral("Override User Level Location"));
  SetHelpContext(1803);
  OverrideUserLevelLocationCheckBox->setObjectName(QStringLiteral("OverrideUserLevelLocationCheckBox"));
  Bindings.AddToggle(OverrideUserLevelLocationCheckBox, SystemParameter::OverrideUserLevelLocation,
                     MainDM ? MainDM->InstitutionId : SystemParameter::GlobalRow);
  LayOut(OverrideUserLevelLocationCheckBox);
}
