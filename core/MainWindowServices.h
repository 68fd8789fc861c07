// What the dialogs of every subsystem use of the main window: it owns their dialogs and makes them
// with the main session, its font and the current language; the mode the next dialog opens in.
#pragma once

#include "core/DataNode.h"
#include "core/DialogContext.h"
#include "core/DialogRegistry.h"
#include "platform/rtl/Exception.h"

#include <QChar>
#include <QString>
#include <array>

class QObject;
class QWidget;
class TCharMapper;
class TOracleQuery;
struct TParameter;
class TTreeNode;

// The mode the next dialog opens in; it keeps its last value until a tree command sets it.
extern int EditMode;

// A visual permission switched off or on; not set at this level (the groups decide).
constexpr int PermissionOff = 0;
constexpr int PermissionOn = 1;
constexpr int PermissionNotSet = 2;
constexpr int PermissionZero = 0;

// A main location's id is a multiple of the block size; its sub-locations lie below the next one.
constexpr int LocationBlockSize = 10000;

// A stored coding: the letter and the value it is stored as.
struct TLetterCode {
  char Letter;
  int Value;
};
// Period types: overall, minutes, hours, days, years.
inline constexpr std::array<TLetterCode, 5> PeriodTypeCodes{
    {{'O', 0}, {'M', 1}, {'H', 2}, {'D', 3}, {'Y', 4}}};
inline constexpr std::array<TLetterCode, 2> YesNoCodes{{{'Y', 0}, {'N', 1}}};

// The item statuses the system itself sets; they are never deleted.
inline constexpr std::array<int, 11> SystemStatusCodes{2700, 3700, 4600, 4700, 4705, 4710,
                                                       4715, 5700, 5705, 5710, 5720};

// An entry to be added exists already.
class EDuplicateData : public Exception {
public:
  using Exception::Exception;
};

// The main window's trees that the dialogs keep up to date after a save.
enum class TMainTree { GlobalSettings, Circulation, Cataloging };

class IMainWindowServices {
public:
  virtual ~IMainWindowServices() = default;

  // The main window itself: the owner of the dialogs and the window the trees are on.
  virtual QWidget *Window() = 0;
  // Makes a dialog of the class, owned by the main window, not yet shown: a form that works on
  // the database gets the main session (and loads its data), every form gets the main window's
  // font and is translated into the current language.
  // (DialogFactory.h says how.)
  virtual TForm *CreateDialog(const TFormClass &formClass, const TDialogContext &context = {}) = 0;
  // Makes the dialog as CreateDialog does, shows it modally and releases it.
  virtual void ShowDialog(const TFormClass &formClass, const TDialogContext &context = {}) = 0;
  // Whether the MARC record writer shows the subfield delimiters (a command-line switch).
  virtual bool ShowMarcDelimiters() const = 0;
  // The mapper that makes sort keys by the mapping file; null while none was read.
  virtual TCharMapper *CharMapper() const { return nullptr; }

  // The selected node of the tree; null when none is.
  virtual TTreeNode *SelectedNode(TMainTree tree) = 0;
  // Adds the node of a record below `parent` (a node of one of the trees), showing the caption
  // and the image (-1: none), with the record's data; answers the node.
  virtual TTreeNode *AddRecordNode(TTreeNode *parent, const QString &caption, const IDataNodePtr &data,
                                   int imageIndex) = 0;
  // Shows the caption on the selected node of the tree; nothing when none is selected.
  virtual void RenameSelectedNode(TMainTree tree, const QString &caption) = 0;
  // Whether the record a dialog modifies (the one its node stands for) is still stored; true for a
  // dialog that adds, one opened on no record and one whose read fails (the dialog meets the
  // failure itself). A record found gone has its node taken from the tree once the dialog closes.
  virtual bool DialogRecordStored(const TDialogContext &) { return true; }

  // Shared routines of the dialogs. Those that read the database run on the main session of the
  // data module; their database errors reach the caller.

  // The status code of the item status, -1 when there is no such status.
  static int GetStatusCode(int statusId);
  static bool IsSystemStatus(int statusId);
  // Whether items carry the status.
  static bool IsStatusInUse(int statusId);
  // The number in the text written with at least four digits ("7" gives "0007", "" gives "0000");
  // a text that is not a number raises the conversion error.
  static void FormatFourDigits(const QString &text, QString &result);
  // The name of a search index number; one blank for a number without a name.
  static void IndexNumberName(int number, QString &name);
  // The display name of the staff user; " User Unknown " when there is no such user, also when
  // the query fails (the error then passes on).
  static void UserFullName(int userId, QString &name);
  // The audit line of the query's current row (AuditLineOf, DialogTexts.h), "NOT SET!" without one.
  static void LastModifiedText(const TOracleQuery &query, QString &text);
  // The same of a parameter's row as its set loaded it.
  static void LastModifiedText(const TParameter &row, QString &text);
  // Key filter of numeric edits: digits and backspace pass, any other key becomes the null
  // character, which the edit ignores.
  static void DigitsOnlyKeyPress(QObject *sender, QChar &key);
  // The help context of a client view's kind; 0 for an unknown view id.
  static int ClientViewHelpContext(int viewId);
  // The context popup of the control a popup menu was opened on, for that menu's item; nothing
  // for any other object.
  static void ShowWhatsThisHelp(QObject *item);
};

// The main window of the program, set when the program creates it.
extern IMainWindowServices *MainWindowServices;

// The selected node of the main window's tree; null without a main window or a selected node.
TTreeNode *SelectedMainTreeNode(TMainTree tree);
