/*
 * Creates journey legs between checked starting and ending locations, and lists, sorts and deletes
 * stored ones. Apply looks up the pairs that already exist, asks in a modal list whether to
 * overwrite them, then builds the new legs and saves them against the rows it read. View opens a
 * separate window on the stored legs, where selected ones can be deleted. Both lists share a base
 * form that holds a leg manager and a map of location names; its tree nodes carry only an index
 * into that manager, so the tree must be rebuilt whenever legs are removed.
 */
#include "asr/ASRJourneyLegConfig.h"

#include "core/DialogFactory.h"
#include "core/DialogTexts.h"
#include "core/SaveScope.h"
#include "foundation/StdTypedList.h"
#include "global/InstitutionLocationSelectionFrame.h"
#include "global/LocationManager.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Components.h"
#include "platform/ui/DialogChrome.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/VirtualTree.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// These follow the order in which the list form adds its header columns.
enum { startColumn, endColumn, timeColumn };

// Adding the buttons and the frame to the group's layout makes them children of the group box.
// Radio buttons exclude each other among siblings, so the starting pair and the ending pair are
// chosen independently.
QGroupBox *locationGroup(QWidget *parent, const char *name, const char *caption, QRadioButton *first,
                         QRadioButton *second, TInstitutionLocationSelection *frame)
{
  auto *group = ui::Named(new QGroupBox(QString::fromLatin1(caption), parent), name);
  auto *radios = new QHBoxLayout;
  radios->addWidget(first);
  radios->addWidget(second);
  radios->addStretch();
  auto *layout = new QVBoxLayout(group);
  layout->addLayout(radios);
  layout->addWidget(frame, 1);
  return group;
}

} // namespace

// Members are initialised in the order the class declares them, so the radio buttons and location
// frames have to be declared before the group boxes built from them.
TASRJourneyLegConfigForm::TASRJourneyLegConfigForm(QWidget *owner)
    : TQuarnellForm(owner), InstructionsMemo(ui::Named(new QPlainTextEdit(this), "InstructionsMemo")),
      InspectTimeEdit(ui::Named(new QLineEdit(this), "InspectTimeEdit")),
      InspectTimeComboBox(ui::Combo(this, "InspectTimeComboBox", JourneyTimeUnits)),
      StackRadioButton(ui::Named(new QRadioButton(QStringLiteral("Stacks")), "StackRadioButton")),
      StartWaystationRadioButton(
          ui::Named(new QRadioButton(QStringLiteral("Waystations")), "StartWaystationRadioButton")),
      StartLocationSelectionFrame(
          ui::Named(new TInstitutionLocationSelection(this), "StartLocationSelectionFrame")),
      StartGroupBox(locationGroup(this, "StartGroupBox", "Starting Locations", StackRadioButton,
                                  StartWaystationRadioButton, StartLocationSelectionFrame)),
      RRRadioButton(ui::Named(new QRadioButton(QStringLiteral("Reading Rooms")), "RRRadioButton")),
      EndWaystationRadioButton(
          ui::Named(new QRadioButton(QStringLiteral("Waystations")), "EndWaystationRadioButton")),
      EndLocationSelectionFrame(
          ui::Named(new TInstitutionLocationSelection(this), "EndLocationSelectionFrame")),
      EndGroupBox(locationGroup(this, "EndGroupBox", "Ending Locations", RRRadioButton,
                                EndWaystationRadioButton, EndLocationSelectionFrame)),
      ApplyButton(ui::Button(this, "ApplyButton", QStringLiteral("Apply"), ui::TButtonKind::Default,
                             [this] { ApplyButtonClick(); })),
      ViewButton(ui::Named(new TButton(QStringLiteral("View Legs"), this), "ViewButton")),
      CloseButton(ui::Button(this, "CloseButton", QStringLiteral("Close"), ui::TButtonKind::Cancel))
{
  SetName(QStringLiteral("ASRJourneyLegConfigForm"));
  SetCaption(QStringLiteral("Journey Leg Configuration"));
  InstructionsMemo->setReadOnly(true);
  InstructionsMemo->setPlainText(QStringLiteral(
      "Specify a Journey Time, select one or more Starting and Ending locations and click Apply to \n"
      "add new Journey Legs to the database.  \n\n"
      "Select one or more locations and click View Legs to view the settings for those locations."));
  InstructionsMemo->setMaximumHeight(80);
  // No unit is preselected, which lets Apply tell that the user has not chosen one.
  InspectTimeComboBox->setCurrentIndex(-1);
  ViewButton->SetOnClick([this] { ViewButtonClick(); });
  const auto loadOnCheck = [this](QRadioButton *button, TInstitutionLocationSelection *frame, int kind) {
    // The clicked signal comes from the user's click and not from setChecked, so SyncWithDb has to
    // load the frames itself.
    connect(button, &QRadioButton::clicked, this, [this, frame, kind] { LoadFrame(frame, kind); });
  };
  loadOnCheck(StackRadioButton, StartLocationSelectionFrame, lskClosedStacks);
  loadOnCheck(StartWaystationRadioButton, StartLocationSelectionFrame, lskWayStations);
  loadOnCheck(RRRadioButton, EndLocationSelectionFrame, lskReadingRooms);
  loadOnCheck(EndWaystationRadioButton, EndLocationSelectionFrame, lskWayStations);

  auto *time = new QHBoxLayout;
  time->addWidget(ui::Named(new QLabel(QStringLiteral("Journey Time: "), this), "JourneyTimeLabel"));
  time->addWidget(InspectTimeEdit);
  time->addWidget(InspectTimeComboBox);
  time->addStretch();
  auto *groups = new QHBoxLayout;
  groups->addWidget(StartGroupBox);
  groups->addWidget(EndGroupBox);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(InstructionsMemo);
  layout->addLayout(time);
  layout->addLayout(groups, 1);
  layout->addLayout(ui::ButtonRow({ApplyButton, ViewButton, CloseButton}));
  resize(560, 480);
}

void TASRJourneyLegConfigForm::SyncWithDb()
{
  StackRadioButton->setChecked(true);
  EndWaystationRadioButton->setChecked(true);
  LoadFrame(StartLocationSelectionFrame, lskClosedStacks);
  LoadFrame(EndLocationSelectionFrame, lskWayStations);
}

void TASRJourneyLegConfigForm::LoadFrame(TInstitutionLocationSelection *frame, int kind)
{
  frame->LoadTree(TInstitutionManagerFactory::CreateManager(GetSession()),
                  std::make_shared<TLocationManager>(GetSession()), TLocationSelectionKind(kind));
}

void TASRJourneyLegConfigForm::ApplyButtonClick()
{
  // -1 stands for no number, so typing -1 is refused as well. It is set again after a failed
  // conversion, so that the test does not depend on what the call leaves in the variable.
  qint64 number = -1;
  if (!TryStrToInt64(InspectTimeEdit->text(), number))
    number = -1;
  const int unit = InspectTimeComboBox->currentIndex();
  if (number == -1 || unit == -1) {
    MessageDlg(
        QStringLiteral("Please make sure that both a number and units have been specified for the Journey "
                       "Time"),
        mtError, mbOK, 0);
    return;
  }
  const IListPtr starts = StartLocationSelectionFrame->GetCheckedLocations();
  const IListPtr ends = EndLocationSelectionFrame->GetCheckedLocations();
  const TDialogErrorTexts texts = {.Other = DialogText::SaveFailed};
  try {
    auto check = std::make_shared<TASRJourneyLegManager>(
        TASRJourneyLegManager::CreateForCheck(GetSession(), starts, ends));
    // The pairs stored as the check found them (none is written without a start and an end): a
    // pair another workstation stores or changes before the save is a change elsewhere.
    const bool pairs = starts->Count() > 0 && ends->Count() > 0;
    // With one side left empty there is nothing to select and no first result to look at, so the
    // test of pairs below must stay ahead of front().
    FRowsRead->SetSelects(
        pairs ? std::vector<TRowsRead::TSelect>{{QStringLiteral("ASR_JOURNEY_LEG"), check->Select()}}
              : std::vector<TRowsRead::TSelect>{});
    FRowsRead->Read(GetSession());
    // For example, 2 legs found by the check but 3 rows read means one was added in between; the
    // exception goes to the handler below and nothing is saved.
    if (pairs && FRowsRead->Rows().front().Rows.size() != size_t(check->Count()))
      throw EChangedElsewhere(); // stored between the check and the read
    if (check->Count() > 0) {
      std::unique_ptr<TForm> form(
          CreateDialog(this, GetSession(), FormClassOf<TASRViewDuplicateJourneyLegsForm>()));
      auto *duplicates = dynamic_cast<TASRViewDuplicateJourneyLegsForm *>(form.get());
      duplicates->SetLegs(check);
      // Any answer but Yes ends here, before a leg is written.
      if (form->ShowModal() != mrOk)
        return;
    }
    // The combo's index starts at 0 and the unit passed on at 1, so the first unit goes in as 1.
    FLegs = std::make_shared<TASRJourneyLegManager>(
        TASRJourneyLegManager::CreateForApply(GetSession(), starts, ends, number, unit + 1));
  } catch (const std::exception &error) {
    SaveFailed(error, texts, true);
    return;
  }
  // Write wraps the save so that the pairs read above are checked in the same scope. Only success
  // closes the dialog; after a failure the user can apply again.
  if (RunSave(
          [this](TSaveScope &scope) { FRowsRead->Write(scope, [this] { FLegs->Save(Context().UserId); }); },
          texts, true))
    SetModalResult(mrOk);
}

void TASRJourneyLegConfigForm::ViewButtonClick()
{
  const IListPtr starts = StartLocationSelectionFrame->GetCheckedLocations();
  const IListPtr ends = EndLocationSelectionFrame->GetCheckedLocations();
  // One side is enough here, unlike in Apply: with 3 starting locations and no ending one the view
  // still opens.
  if (starts->Count() == 0 && ends->Count() == 0) {
    MessageDlg(QStringLiteral("There are no Journey Legs to display"), mtInformation, mbOK, 0);
    return;
  }
  try {
    FLegs = std::make_shared<TASRJourneyLegManager>(
        TASRJourneyLegManager::CreateForView(GetSession(), starts, ends));
    // The window goes with the dialog, and keeps the list it shows while a later View replaces the
    // dialog's.
    auto *window = dynamic_cast<TASRViewJourneyLegsForm *>(
        CreateDialog(this, GetSession(), FormClassOf<TASRViewJourneyLegsForm>()));
    window->ShowStoredLegs(FLegs);
    window->Show();
  } catch (const std::exception &error) {
    TellSaveFailure(error, {.Other = DialogText::SaveFailed});
  }
}

// The base form creates the tree but gives it no layout; each derived form places it among its own
// controls.
TASRJourneyLegListForm::TASRJourneyLegListForm(QWidget *owner)
    : TQuarnellForm(owner), LegTree(ui::Named(new TVirtualStringTree(this), "LegTree"))
{
  SetCaption(QStringLiteral("View Journey Legs"));
  for (const char *column : {"Starting Location", "Ending Location", "Journey Time"})
    LegTree->Header().AddColumn(QString::fromLatin1(column), 150);
  LegTree->Header().SetVisible(true);
  LegTree->SetMultiSelect(true);
  LegTree->SetFullRowSelect(true);
  // A node holds the index of its leg in the list, whatever place sorting gives it.
  LegTree->OnInitNode = [this](PVirtualNode, PVirtualNode node) {
    LegTree->SetNodeData(node, int(node->Index()));
  };
  // Texts are looked up in the leg list on demand, so the list has to stay in place as long as the
  // tree has nodes.
  LegTree->OnGetText = [this](PVirtualNode node, TColumnIndex column, QString &text) {
    text = CellText(LegIndex(node), column);
  };
  // Text order, character by character: "10 Minutes" before "5 Minutes".
  LegTree->OnCompareNodes = [this](PVirtualNode first, PVirtualNode second, TColumnIndex column,
                                   int &result) {
    const int compared =
        QString::compare(CellText(LegIndex(first), column), CellText(LegIndex(second), column));
    result = compared < 0 ? -1 : compared > 0 ? 1 : 0;
  };
  LegTree->OnHeaderClick = [this](TColumnIndex column, Qt::MouseButton, Qt::KeyboardModifiers) {
    SortByColumn(column);
  };
  resize(470, 300);
}

TASRJourneyLegListForm::~TASRJourneyLegListForm()
{
  // The tree asks the list for its texts until it goes.
  LegTree->Clear();
}

void TASRJourneyLegListForm::SyncWithDb()
{
  // Names are kept by id so that showing and sorting need no query per cell. An id missing from
  // the map shows as an empty cell.
  for (const ILocation &location : TypedItems<ILocation>(TLocationManager(GetSession()).GetAllLocations()))
    FLocationNames.insert(location.GetId(), location.GetName());
}

void TASRJourneyLegListForm::SetLegs(std::shared_ptr<TASRJourneyLegManager> legs)
{
  FLegs = std::move(legs);
  ReloadTree();
}

void TASRJourneyLegListForm::ReloadTree()
{
  LegTree->Clear();
  // The nodes are made anew so that they get fresh indexes: once leg 0 is removed, the former leg
  // 1 answers to index 0.
  LegTree->SetRootNodeCount(unsigned(FLegs ? FLegs->Count() : 0));
  SortByColumn(endColumn);
}

int TASRJourneyLegListForm::LegIndex(PVirtualNode node) const
{
  const int *index = LegTree->GetNodeData<int>(node);
  return index ? *index : -1;
}

QString TASRJourneyLegListForm::CellText(int index, int column) const
{
  const TASRJourneyLeg *leg = FLegs ? FLegs->Items(index) : nullptr;
  if (!leg)
    return {};
  switch (column) {
  case startColumn:
    return FLocationNames.value(leg->StartLocationId);
  case endColumn:
    return FLocationNames.value(leg->EndLocationId);
  default:
    return JourneyTimeText(*leg);
  }
}

void TASRJourneyLegListForm::SortByColumn(int column)
{
  TVTHeader &header = LegTree->Header();
  // Only the column that the header gives as sorted ascending turns descending; one sorted
  // descending, or another column, is sorted ascending.
  const bool descending = header.SortColumn() == column && header.SortDirection() == sdAscending;
  LegTree->SortTree(column, descending ? sdDescending : sdAscending);
}

TASRViewJourneyLegsForm::TASRViewJourneyLegsForm(QWidget *owner)
    : TASRJourneyLegListForm(owner),
      DeleteButton(ui::Named(new TButton(QStringLiteral("Delete"), this), "DeleteButton")),
      CloseBtn(ui::Named(new TButton(QStringLiteral("Close"), this), "CloseBtn"))
{
  SetName(QStringLiteral("ASRViewJourneyLegsForm"));
  DeleteButton->SetOnClick([this] { DeleteButtonClick(); });
  CloseBtn->SetOnClick([this] { Close(); });
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(LegTree, 1);
  layout->addLayout(ui::ButtonRow({DeleteButton, CloseBtn}));
}

void TASRViewJourneyLegsForm::ShowStoredLegs(std::shared_ptr<TASRJourneyLegManager> legs)
{
  // The rows first, then the list: a leg changed between the two reads is refused at its delete
  // rather than deleted as listed before.
  FRowsRead->SetSelects({{QStringLiteral("ASR_JOURNEY_LEG"), legs->Select()}});
  FRowsRead->Read(GetSession());
  legs->Load();
  // The parameter is a copy of the shared pointer, so DeleteButtonClick can pass FLegs itself
  // without the move emptying it.
  SetLegs(std::move(legs));
}

void TASRViewJourneyLegsForm::DeleteButtonClick()
{
  // The legs are copied out of the list, since removing one in the loop below would shift the
  // indexes and could invalidate pointers into it.
  std::vector<TASRJourneyLeg> chosen;
  for (PVirtualNode node = LegTree->GetFirstSelected(); node; node = LegTree->GetNextSelected(node))
    if (const TASRJourneyLeg *leg = FLegs->Items(LegIndex(node)))
      chosen.push_back(*leg);
  // One transaction per leg: a failed one stays listed, the others go. A leg another workstation
  // changed since the window read it is not deleted unseen: the refusal is told, and the window then
  // lists the legs as stored.
  const QString legId = QStringLiteral("JOURNEY_LEG_ID");
  bool changedElsewhere = false;
  for (const TASRJourneyLeg &leg : chosen)
    if (SaveInScope(
            GetSession(),
            [&](TSaveScope &scope) {
              // The comparison runs in the scope that also deletes, and ahead of the delete; the
              // exception makes the scope fail, so the leg stays in the list.
              if (!FRowsRead->StoredAsRead(scope.Session(), legId, leg.JourneyLegId))
                throw EChangedElsewhere();
              FLegs->Delete(leg);
            },
            [&](const std::exception &error) {
              // Once set, the flag stays set. With three legs chosen and only the second changed
              // elsewhere, the first and third are still deleted and the list is read again
              // afterwards.
              changedElsewhere = changedElsewhere || dynamic_cast<const EChangedElsewhere *>(&error);
              TellSaveFailure(error, {.Other = DialogText::SaveFailed}, true);
            })) {
      // The list and the remembered rows let go of the leg only after its scope has succeeded,
      // which keeps both in step with the database.
      FLegs->Remove(leg.JourneyLegId);
      FRowsRead->Forget(legId, leg.JourneyLegId);
    }
  if (!changedElsewhere) {
    ReloadTree();
    return;
  }
  try {
    ShowStoredLegs(FLegs);
  } catch (const std::exception &error) {
    TellSaveFailure(error, {.Other = DialogText::SaveFailed});
    // When the read fails too, the tree is still rebuilt, because legs removed above would leave
    // its indexes pointing at the wrong entries.
    ReloadTree();
  }
}

// Apply shows this form modally and takes mrOk as consent. The legs come through SetLegs alone,
// because Apply has already read the rows it will compare.
TASRViewDuplicateJourneyLegsForm::TASRViewDuplicateJourneyLegsForm(QWidget *owner)
    : TASRJourneyLegListForm(owner),
      DuplicatesLabel(ui::Named(
          new QLabel(QStringLiteral("The following Journey Legs already exist. Do you want to overwrite?"),
                     this),
          "DuplicatesLabel")),
      YesBtn(ui::Button(this, "YesBtn", QStringLiteral("Yes"), ui::TButtonKind::Ok)),
      NoBtn(ui::Button(this, "NoBtn", QStringLiteral("No"), ui::TButtonKind::Cancel))
{
  SetName(QStringLiteral("ASRViewDuplicateJourneyLegsForm"));
  // No is the default, so pressing Enter by habit does not overwrite stored legs.
  YesBtn->SetDefault(false);
  NoBtn->SetDefault(true);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(DuplicatesLabel);
  layout->addWidget(LegTree, 1);
  layout->addLayout(ui::ButtonRow({YesBtn, NoBtn}));
}
