// "Patron Diagnostic Messages": one language at a time, the numbered messages the circulation
// programs show a patron, and the translations of the block codes. Codes 1 and 2 are edited in
// their own controls, never in the grid. A save replaces the language's rows as a whole; a failed
// save is told and the dialog keeps the user's rows.
#pragma once

#include "circulation/BlockCodeTranslation.h"
#include "core/QuarnellForm.h"

#include <QString>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class TMessageString;
class TOracleSession;
class TVirtualStringTree;

struct TDiagMessage {
  int Code = 0;
  QString Message;
};

// The messages of one language, in the order they were loaded or added.
class TDiagMessages {
public:
  // Loads the English messages.
  explicit TDiagMessages(TOracleSession *session);

  int Count() const { return int(FItems.size()); }
  // Replaces the entries by the language's messages in code order.
  void Load(const QString &languageCode);
  // Replaces the language's rows by the entries in list order; runs in the caller's save scope.
  void Save(const QString &languageCode) const;
  int Add(const TDiagMessage &entry);
  // The first entry with the code: its index (-1 without one), or the entry (null without one).
  int IndexOfCode(int code) const;
  TDiagMessage *FindCode(int code);
  // Null outside 0 .. Count-1.
  TDiagMessage *Items(int index);
  void Delete(int index);

private:
  TOracleSession *FSession;
  std::vector<TDiagMessage> FItems;
};

class TPatronDiagnosticMessagesForm : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TPatronDiagnosticMessagesForm(QWidget *owner = nullptr);
  ~TPatronDiagnosticMessagesForm() override;

  void SyncWithDb() override;

  // The language code of a filter index; empty for any other index.
  static QString LanguageCode(int index);

  QComboBox *const LanguageFilterComboBox;
  QLabel *const CurrentLanguageLabel;
  TButton *const RefreshButton;
  QTabWidget *const DiagnosticsPageControl;
  TVirtualStringTree *const PatronDiagTree;
  QPlainTextEdit *const ErrorMessageMemo;
  QLineEdit *const Recallable3MEdit;
  TButton *const AddButton;
  TButton *const DeleteButton;
  TVirtualStringTree *const BlockCodesTree;
  TButton *const SaveButton;
  TButton *const CloseButton;

  TMessageString *const DiagCodeRequirementsMessageString;
  TMessageString *const NoBlanksMessageString;
  TMessageString *const DiagMessageLimitMessageString;
  TMessageString *const BlockCodeTranslationLimitMessageString;
  TMessageString *const TranslationCopyToWarning;

private:
  // Codes 1 and 2 out of the list (their texts into their controls when asked), and back at the
  // end of the list with the controls' texts.
  void TakeOutReservedCodes(bool intoControls);
  void PutBackReservedCodes();
  void FillDiagnostics();
  void FillBlockCodes();
  // False (told, after a beep) when a grid row's text is blank.
  bool CheckRows();
  void DiagnosticsNewText(int row, int column, const QString &text);
  void BlockCodeNewText(int row, int column, const QString &text);
  void AddButtonClick();
  void DeleteButtonClick();
  void SaveButtonClick();
  void RefreshButtonClick();
  void DiagnosticsPageControlChange();
  void ShowMessage(const TMessageString *message);

  std::unique_ptr<TDiagMessages> FMessages;
  IBlockCodeTranslationManagerPtr FManager;
  // The rows the grid shows: the first entries of the list.
  int FShownRows = 0;
  bool FTookCode1 = false;
  bool FTookCode2 = false;
  int FDiagnosticsIndex = 8;
  int FBlockCodesIndex = 8;
};
