#include "users/LDAPOptions.h"

#include "core/DialogTexts.h"
#include "core/MainDataModule.h"
#include "core/SystemParameters.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/TextLimit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

QLineEdit *edit(QWidget *parent, const char *name, int helpContext)
{
  auto *result = ui::Named(new QLineEdit(parent), name, helpContext);
  LimitText(result, {1000, TLengthUnit::Characters});
  return result;
}

} // namespace

TLDAPOptions::TLDAPOptions(QWidget *owner)
    : TQuarnellForm(owner), HostUrlEdit(edit(this, "HostUrlEdit", 1722)),
      BaseDnEdit(edit(this, "BaseDnEdit", 1723)), UserAttributeEdit(edit(this, "UserAttributeEdit", 1724)),
      SaveButton(ui::Button(this, "SaveButton", QStringLiteral("Save"), ui::TButtonKind::Ok,
                            [this] { SaveOptions(); })),
      CancelButton(ui::Button(this, "CancelButton", QStringLiteral("Cancel"), ui::TButtonKind::Cancel)),
      StatusBar(ui::Named(new TStatusBar(this), "StatusBar"))
{
  SetName(QStringLiteral("LDAPOptions"));
  SetCaption(QStringLiteral("LDAP Options"));
  SetHelpContext(1721);
  SaveButton->setToolTip(QStringLiteral("Updates Database"));
  for (QLineEdit *e : {HostUrlEdit, BaseDnEdit, UserAttributeEdit})
    connect(e, &QLineEdit::textChanged, this, [this] { UpdateSaveButton(); });

  auto *fields = new QFormLayout;
  fields->addRow(QStringLiteral("LDAP Server URL"), HostUrlEdit);
  fields->addRow(QStringLiteral("Base DN"), BaseDnEdit);
  fields->addRow(QStringLiteral("User Attribute"), UserAttributeEdit);
  auto *buttons = ui::ButtonRow({SaveButton, CancelButton});
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addLayout(buttons);
  layout->addWidget(StatusBar);
  resize(460, 160);
}

TLDAPOptions::~TLDAPOptions() = default;

void TLDAPOptions::LoadOptions()
{
  const int institution = MainDM->InstitutionId;
  FOptions = TParameterSet();
  FOptions.Add(TParameterKind::String, SystemParameter::LdapHostUrl, institution);
  FOptions.Add(TParameterKind::String, SystemParameter::LdapBaseDn, institution);
  FOptions.Add(TParameterKind::String, SystemParameter::LdapUserAttribute, institution);
  FOptions.Load(GetSession());
  const TParameter &hostUrl = FOptions[0];
  StatusBar->SetSimpleText(AuditLineOf(hostUrl));
  for (auto [index, target] :
       {std::pair{0, HostUrlEdit}, std::pair{1, BaseDnEdit}, std::pair{2, UserAttributeEdit}})
    target->setText(FOptions[index].Value ? FOptions[index].Value->toString() : QString());
  UpdateSaveButton();
}

void TLDAPOptions::UpdateSaveButton()
{
  SaveButton->setEnabled(!HostUrlEdit->text().isEmpty() && !BaseDnEdit->text().isEmpty() &&
                         !UserAttributeEdit->text().isEmpty());
}

void TLDAPOptions::SaveOptions()
{
  const bool saved = RunSave(
      [&](TSaveScope &) {
        for (auto [index, source] :
             {std::pair{0, HostUrlEdit}, std::pair{1, BaseDnEdit}, std::pair{2, UserAttributeEdit}})
          FOptions[index].Value = source->text();
        FOptions.Save(*Query, Context().UserId);
      },
      {.Other = QStringLiteral("Database was not updated")}, true);
  // A failed save keeps the dialog open with the edits.
  if (!saved)
    SetModalResult(mrNone);
}
