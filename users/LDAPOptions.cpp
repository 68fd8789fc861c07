#include "users/LDAPOptions.h"

#include "core/MainDataModule.h"
#include "core/SystemParameters.h"
#include "platform/rtl/DateUtils.h"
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
  TSystemParameters::Select(*Query, TParameterKind::String, SystemParameter::LdapHostUrl, institution);
  if (Query->Eof()) {
    StatusBar->SetSimpleText(QStringLiteral("NOT SET!"));
  } else {
    HostUrlEdit->setText(Query->FieldAsString(QStringLiteral("Value")));
    StatusBar->SetSimpleText(
        QStringLiteral("Last modified: ") +
        DateTimeToStr(QDateTimeToTDateTime(Query->FieldAsDate(QStringLiteral("Timestamp")))));
  }
  for (auto [id, target] : {std::pair{SystemParameter::LdapBaseDn, BaseDnEdit},
                            std::pair{SystemParameter::LdapUserAttribute, UserAttributeEdit}}) {
    TSystemParameters::Select(*Query, TParameterKind::String, id, institution);
    if (!Query->Eof())
      target->setText(Query->FieldAsString(QStringLiteral("Value")));
  }
  UpdateSaveButton();
}

void TLDAPOptions::UpdateSaveButton()
{
  SaveButton->setEnabled(!HostUrlEdit->text().isEmpty() && !BaseDnEdit->text().isEmpty() &&
                         !UserAttributeEdit->text().isEmpty());
}

void TLDAPOptions::SaveOptions()
{
  const int institution = MainDM->InstitutionId;
  const bool saved = RunSave(
      [&](TSaveScope &) {
        for (auto [id, source] : {std::pair{SystemParameter::LdapHostUrl, HostUrlEdit},
                                  std::pair{SystemParameter::LdapBaseDn, BaseDnEdit},
                                  std::pair{SystemParameter::LdapUserAttribute, UserAttributeEdit}})
          TSystemParameters::Set(*Query, TParameterKind::String, id, institution, Context().UserId,
                                 source->text());
      },
      {.Other = QStringLiteral("Database was not updated")}, true);
  // A failed save keeps the dialog open with the edits.
  if (!saved)
    SetModalResult(mrNone);
}
