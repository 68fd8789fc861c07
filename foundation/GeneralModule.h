// The data module created at start-up that holds the Language menu's actions and the messages that
// dialogs of many subsystems show (through TStringTranslator::ShowModuleMessage with this module).
#pragma once

#include "foundation/DataModule.h"
#include "foundation/LanguageAction.h"
#include "platform/registry/Registry.h"
#include "platform/ui/Components.h"

#include <QSet>
#include <functional>
#include <optional>

class TLanguageRegistryInterface;

class TGeneralDataModule : public TDataModule {
  Q_OBJECT

public:
  explicit TGeneralDataModule(QObject *owner = nullptr);
  ~TGeneralDataModule() override;

  // Makes the language current and translates the open forms, the actions and menu items of the
  // open data modules, and (through the hook below) the module trees.
  void ChangeLanguage(const QString &languageName);
  // False only for a language whose registry flag is false; languages without a flag are offered.
  bool IsLanguageEnabled(const QString &languageName) const;

  // The handlers of LanguageActions: the update checks the current language's action and shows the
  // enabled ones; the execution stores the chosen language and changes to it. Both leave other
  // actions alone (handled stays false).
  void LanguageActionUpdateExecute(QAction *action, bool &handled);
  void LanguageActionsExecute(QAction *action, bool &handled);

  // Rebuilds the main window's module trees so that their captions are read again; the main window
  // sets it once the tree-captions module exists. Run last by ChangeLanguage.
  void SetRebuildModuleTrees(std::function<void()> rebuild) { FRebuildModuleTrees = std::move(rebuild); }

  // The action list: its children are the language actions, in list order.
  QObject *LanguageActions;
  // The language actions, in the order of the action list.
  QList<TLanguageAction *> LanguageActionList() const;

  TMessageString *DbNotUpdatedMessage;
  TMessageString *RecordCannotBeDeletedMessage;
  TMessageString *DuplicateEntriesMessage;
  TMessageString *InvalidEntryMessage;
  TMessageString *UniquenessConstraintMessage;
  TMessageString *OracleErrorMessage;
  TMessageString *SelectLocation;
  TMessageString *DuplicatePatronTypeNamePerInstitution;
  TMessageString *DuplicatePatronTypeCode;
  TMessageString *DuplicateItemClassPerInstitution;
  TMessageString *DuplicatePatronTypeName;
  TMessageString *DuplicateItemClass;
  TMessageString *ItemClassChildRecordFound;
  TMessageString *DuplicatePrefixEntriesMessage;
  TMessageString *CollectionCodeChildRecord;
  TMessageString *PatronDistrictChildRecord;
  TMessageString *PatronNominatorChildRecord;
  TMessageString *DuplicateSOSEntriesMessage;
  TMessageString *PurchaseRequestGroupInUse;
  TMessageString *BlockCodeChildRecord;
  TMessageString *DuplicateDeleteReasonEntriesMessage;
  TMessageString *DistributionGroupCannotBeDeleted;
  TMessageString *DistributionGroupNoLibraries;
  TMessageString *PatronGroupInUseMessage;
  TMessageString *StatusNameBlank;
  TMessageString *LanguageLCCountrySortScriptWarning;
  TMessageString *PatronEditorNameTabString;
  TMessageString *PatronEditorMainAddressTabString;
  TMessageString *PatronEditorSecAddressTabString;
  TMessageString *PatronEditorGuarantorTabString;
  TMessageString *PatronEditorSecondGuarantorTabString;
  TMessageString *PatronEditorEmailPhoneTabString;
  TMessageString *PatronEditorBirthdateTabString;
  TMessageString *PatronEditorCardNumPasswordTabString;
  TMessageString *PatronEditorIdPasswordTabString;
  TMessageString *PatronEditorBlocksTabString;
  TMessageString *PatronEditorRegularBlocksTabString;
  TMessageString *PatronEditorNotesTabString;
  TMessageString *PatronEditorReadingProgramTabString;
  TMessageString *PatronEditorDatesTabString;
  TMessageString *PatronEditorPassportTabString;
  TMessageString *PatronEditorAcademicTabString;
  TMessageString *PatronEditorCorporateNameTabString;
  TMessageString *PatronEditorDisputeLostCountsTabString;
  TMessageString *ItemClassTypeRegular;
  TMessageString *ItemClassTypeReserve;
  TMessageString *ItemClassTypeBookable;
  TMessageString *ItemClassMediaAudioTape;
  TMessageString *ItemClassMediaBook;
  TMessageString *ItemClassMediaBookWithAudioTape;
  TMessageString *ItemClassMediaBookWithCD;
  TMessageString *ItemClassMediaBookWithDiskette;
  TMessageString *ItemClassMediaBoundJournal;
  TMessageString *ItemClassMediaCDROM;
  TMessageString *ItemClassMediaCD;
  TMessageString *ItemClassMediaDiskette;
  TMessageString *ItemClassMediaMagazine;
  TMessageString *ItemClassMediaMicroform;
  TMessageString *ItemClassMediaVideoTape;
  TMessageString *UnitsMinutes;
  TMessageString *UnitsHours;
  TMessageString *UnitsDays;
  TMessageString *UnitsYears;
  TMessageString *CommunicationTypePaper;
  TMessageString *CommunicationTypeEmail;
  TMessageString *CommunicationTypeText;
  TMessageString *CommunicationTypeTextAndEmail;

private:
  // The current language and the languages whose flags are off.
  struct TLanguageState {
    QString Current;
    QSet<QString> Disabled;
  };
  // The language settings as they are now; within a run of the action updates, looked at once for
  // all the language actions, and read again only when the user's settings have changed.
  const TLanguageState &LanguageState();
  static bool IsLanguageEnabled(const TLanguageRegistryInterface &settings, const QString &languageName);

  std::function<void()> FRebuildModuleTrees;
  TLanguageState FLanguageState;
  int FLanguagePass = 0;
  std::optional<TRegistry::TStamp> FLanguageStamp;
};

// The program's general data module while it exists.
extern TGeneralDataModule *GeneralDataModule;
