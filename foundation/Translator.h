// Translation of whole forms and of single messages through the translation tables.
//
// Owner keys: a form is keyed by its name without a trailing "_<digits>" suffix (a second instance
// "LocationDlg_2" reads the rows of "LocationDlg"; a trailing "_" alone is dropped too); a frame by
// its class name without the leading "T" (frames declare Q_OBJECT so that the name is their own); a
// data module by its name.
#pragma once

#include "foundation/DataModule.h"
#include "foundation/LanguageTable.h"
#include "platform/ui/Components.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Interaction.h"

#include <QObject>
#include <QWidget>

// A component some forms carry beside their message strings; it holds nothing.
class TMessageStringList : public QObject {
  Q_OBJECT

public:
  explicit TMessageStringList(const QString &name, QObject *owner);
};

class TStringTranslator {
public:
  // The key an owner's rows are stored under (rules above).
  static QString OwnerKey(const QObject *owner);
  static QString FormKey(const QString &formName);

  static QString TranslateFormMessage(const QWidget *form, const TMessageString *message);
  // The translation of the component's name; else the Caption of the owner's message string of
  // that name; else the name itself.
  static QString TranslateFormComponent(const QWidget *form, const QString &componentName);
  static QString TranslateFrameComponent(const TFrame *frame, const QString &componentName);
  static QString TranslateModuleComponent(const TDataModule *dataModule, const QString &componentName);
  static QString TranslateModuleMessage(const TDataModule *dataModule, const TMessageString *message);

  // Message boxes of the translated texts; each answers the code of the button pressed.
  static TModalResult ShowFormMessage(const QWidget *form, const TMessageString *message, int dlgType,
                                      TMsgDlgButtons buttons, int helpCtx);
  static TModalResult ShowDialogMessage(const TForm *dialog, const TMessageString *message, int dlgType,
                                        TMsgDlgButtons buttons, int helpCtx);
  static TModalResult ShowFrameMessage(const TFrame *frame, const QString &componentName, int dlgType,
                                       TMsgDlgButtons buttons, int helpCtx);
  static TModalResult ShowModuleMessage(const TDataModule *dataModule, const QString &componentName,
                                        int dlgType, TMsgDlgButtons buttons, int helpCtx);

private:
  static QString TranslateMessage(const QObject *owner, const TMessageString *message);
  static QString TranslateComponent(const QObject *owner, const QString &componentName);
};

class TFormTranslator {
public:
  // A translator for one form.
  explicit TFormTranslator(QWidget *form);
  // A translator for all open forms; makes the language the table's current one.
  explicit TFormTranslator(const QString &languageName);

  void TranslateForm();
  // Translates the form's components that lie below the parts (built after the form was translated).
  void TranslateComponentsBelow(const QList<QObject *> &parts);
  void TranslateAllForms();

  // The forms open in the application: its top-level windows that hold components.
  static QList<QWidget *> OpenForms();

private:
  void TranslateComponent(QObject *component, const QString &ownerKey);

  QWidget *FForm = nullptr;
  TLanguageTable &FTable;
};
