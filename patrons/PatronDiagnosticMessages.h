// "Patron Diagnostic Messages": one language at a time, the numbered messages the circulation
// programs show a patron, and the translations of the block codes. Codes 1 and 2 are edited in
// their own controls, never in the grid. A save replaces the language's rows as a whole; a failed
// save is told and the dialog keeps the user's rows.
#pragma once

#include "circulation/BlockCodeTranslation.h"
#include "core/ListPane.h"
#include "core/RowsRead.h"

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

// The messages of a language as rows of their CODE and MESSAGE, in code order.
class TDiagMessages {
public:
  explicit TDiagMessages(TOracleSession *session) : FSession(session) {}

  // The English messages, as the dialog opens.
  std::vector<TListRow> English() const;
  std::vector<TListRow> Load(const QString &languageCode) const;
  // Replaces the language's rows by these, in their order; runs in the caller's save scope.
  void Save(const QString &languageCode, const std::vector<TListRow> &rows) const;

private:
  TOracleSession *FSession;
};

class TPatronDiagnosticMessagesForm : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TPatronDiagnosticMessagesForm(QWidget *owner = nullptr);

  void SyncWithDb() override;

  // The language code of a filter index; empty for any other index.
  static QString LanguageCode(int index);

  QComboBox *const LanguageFilterComboBox;
  QLabel *const CurrentLanguageLabel;
  TButton *const RefreshButton;
  QTabWidget *const DiagnosticsPageControl;
  TListPane *const MessagesPane;
  TVirtualStringTree *const PatronDiagTree;
  QPlainTextEdit *const ErrorMessageMemo;
  QLineEdit *const Recallable3MEdit;
  TButton *const AddButton;
  TButton *const DeleteButton;
  TListPane *const BlockCodesPane;
  TVirtualStringTree *const BlockCodesTree;
  TButton *const SaveButton;
  TButton *const CloseButton;

  TMessageString *const DiagCodeRequirementsMessageString;
  TMessageString *const NoBlanksMessageString;
  TMessageString *const DiagMessageLimitMessageString;
  TMessageString *const BlockCodeTranslationLimitMessageString;
  TMessageString *const TranslationCopyToWarning;

private:
  // The rows of codes 1 and 2 out of the grid, their texts into their controls.
  void FillDiagnostics(std::vector<TListRow> rows);
  void FillBlockCodes();
  // The block codes of the language, its stored translations first, read for the save.
  void LoadBlockCodes(const QString &languageCode);
  // Reads the stored messages of the language as the save compares them, before they are shown.
  void ReadMessages(const QString &languageCode);
  // False (told, after a beep) when a grid row's text is blank.
  bool CheckRows();
  void StoreMessage(TListRow &row, int column, const QString &text);
  void StoreTranslation(TListRow &row, int column, const QString &text);
  void AddButtonClick();
  void DeleteButtonClick();
  void SaveButtonClick();
  void RefreshButtonClick();
  void DiagnosticsPageControlChange();
  void ShowMessage(const TMessageString *message);

  std::unique_ptr<TDiagMessages> FMessages;
  IBlockCodeTranslationManagerPtr FManager;
  // The stored translations of the language the block codes were loaded in, as read: the codes'
  // save writes them back.
  TRowsRead *const FTranslationsRead = new TRowsRead(this);
  // The stored messages of the language shown, as read: the messages' save replaces a language's.
  TRowsRead *const FMessagesRead = new TRowsRead(this);
  QString FBlockCodesLanguage;
  // The rows of codes 1 and 2, written after the grid's.
  std::vector<TListRow> FReserved;
  int FDiagnosticsIndex = 8;
  int FBlockCodesIndex = 8;
};
