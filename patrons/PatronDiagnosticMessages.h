// "Patron Diagnostic Messages": one language at a time, the numbered messages the circulation
// programs show a patron, and the translations of the block codes. Codes 1 and 2 are edited in
// their own controls, never in the grid. The edits of each page and language are kept while the
// person looks at another page or language; Save writes them all in one unit, each language's rows
// replaced as a whole; a failed save is told and the dialog keeps the user's rows.
#pragma once

#include "circulation/BlockCodeTranslation.h"
#include "core/ListPane.h"
#include "core/RowsRead.h"

#include <QString>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class TMessageString;
class TOracleSession;
class TSaveScope;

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
  // The two pages, in their order.
  enum TPage { MessagesPage, BlockCodesPage };
  // One language's rows of a page as the person left them: kept from his first edit until Save,
  // Close or Refresh, whatever page or language he looks at meanwhile, with the stored rows as
  // read, which their save compares. A language left unedited is read afresh when shown again.
  struct TKept {
    std::vector<TListRow> Rows;
    // The messages page's: codes 1 and 2 as read, and the texts of their controls.
    std::vector<TListRow> Reserved;
    QString ErrorMessage;
    QString Recallable;
    TRowsRead *Read = nullptr;
    bool Edited = false;
  };
  // A language's rows Save writes, inside the check of the rows read.
  struct TWritten {
    TRowsRead *Read;
    std::function<void()> Write;
  };

  TPage shownPage() const;
  TListPane *paneOf(TPage page) const;
  // The rows of codes 1 and 2 out of the grid, their texts into their controls.
  void FillDiagnostics(std::vector<TListRow> rows);
  void FillBlockCodes();
  // Whether the page shows other rows (or, on the messages page, other texts of codes 1 and 2)
  // than it read, a text typed into a cell's editor among them.
  bool shownEdited(TPage page) const;
  // The page's language as shown: kept when the person edited it; else its rows read go free.
  void keepShown(TPage page);
  // Shows the page in the language: its kept rows, else those stored (read for the save's check
  // first). `english` reads the English messages as the dialog opens.
  void showLanguage(TPage page, const QString &languageCode, bool english = false);
  // Shows a kept language on its page (a check of its rows refused the save).
  void bringForward(TPage page, const QString &languageCode);
  // Every kept language given up and every block of rows read free.
  void dropKept();
  TRowsRead *freeRowsRead();
  // Writes the rows from `index` on, each inside the check of the rows it read.
  void writeAll(TSaveScope &scope, const std::vector<TWritten> &written, size_t index);
  // Replaces the language's translations by the rows marked translated.
  static void writeTranslations(const QString &languageCode, const std::vector<TListRow> &rows);
  // False (told, after a beep) when a grid row's text is blank.
  bool CheckRows();
  void StoreMessage(TListRow &row, int column, const QString &text);
  void StoreTranslation(TListRow &row, int column, const QString &text);
  void AddButtonClick();
  void DeleteButtonClick();
  void SaveButtonClick();
  void RefreshButtonClick();
  void LanguageFilterComboBoxChange();
  void DiagnosticsPageControlChange();
  void ShowMessage(const TMessageString *message);

  std::unique_ptr<TDiagMessages> FMessages;
  IBlockCodeTranslationManagerPtr FManager;
  // Each page's kept languages by language code; the language it shows and the rows read of it.
  std::array<std::map<QString, TKept>, 2> FKept;
  std::array<QString, 2> FShownLanguage;
  std::array<TRowsRead *, 2> FShownRead = {};
  std::array<bool, 2> FShownKept = {};
  // The blocks of rows read, kept for the dialog's life and reused.
  std::vector<TRowsRead *> FRowsRead;
  // The rows of codes 1 and 2 of the language the messages page shows, as read; written after the
  // grid's.
  std::vector<TListRow> FReserved;
  int FDiagnosticsIndex = 8;
  int FBlockCodesIndex = 8;
};
