#include "global/SessionHistory.h"

#include "global/ParameterIds.h"
#include "core/DialogTexts.h"
#include "platform/ui/Components.h"
#include "core/MainDataModule.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

TSessionHistoryForm::TSessionHistoryForm(QWidget *owner)
    : TQuarnellForm(owner),
      CollectHistoryCheckBox(new QCheckBox(QStringLiteral("Collect Connection History"), this)),
      SaveBtn(new TButton(QStringLiteral("Save"), this)),
      CancelBtn(new TButton(QStringLiteral("Cancel"), this)), StatusBar(new TStatusBar(this))
{
  SetName(QStringLiteral("SessionHistoryForm"));
  SetCaption(QStringLiteral("Connection History"));
  SetHelpContext(1739);
  CollectHistoryCheckBox->setObjectName(QStringLiteral("CollectHistoryCheckBox"));
  SaveBtn->setObjectName(QStringLiteral("SaveBtn"));
  SaveBtn->SetModalResult(mrOk);
  SaveBtn->SetDefault(true);
  SaveBtn->SetOnClick([this] { SaveBtnClick(); });
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
  CancelBtn->SetModalResult(mrCancel);
  CancelBtn->SetCancel(true);
  StatusBar->setObjectName(QStringLiteral("StatusBar"));
  Bindings.AddToggle(CollectHistoryCheckBox, SystemParameter::CollectConnectionHistory);

  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(SaveBtn);
  buttons->addWidget(CancelBtn);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(CollectHistoryCheckBox);
  layout->addLayout(buttons);
  layout->addWidget(StatusBar);
}

void TSessionHistoryForm::SyncWithDb()
{
  Bindings.Load(GetSession());
  TSystemParameters::Select(*Query, TParameterKind::Toggle, SystemParameter::CollectConnectionHistory,
                            SystemParameter::GlobalRow);
  if (Query->Eof())
    StatusBar->SetSimpleText(QStringLiteral("NOT SET!"));
  else
    StatusBar->SetSimpleText(LastModifiedAtText(Query->FieldAsDate(QStringLiteral("Timestamp")),
                                                Query->FieldAsInteger(QStringLiteral("Modified_By"))));
}

void TSessionHistoryForm::SaveBtnClick()
{
  if (!RunSave([this](TSaveScope &) { Bindings.Save(*Query, Context().UserId); }, {}))
    SetModalResult(mrNone);
}
