// "Search Users": the criteria that narrow the user list (names, e-mail, institution, validity,
// user type, country, host names and address ranges), kept between searches, and the condition
// built from them. Every typed text reaches the database as a bind variable, never inside the SQL.
#pragma once

#include "core/QuarnellForm.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <memory>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTreeWidget;
class TButton;
class TISSNCountryCodeList;
class TOracleQuery;
namespace ui {
class TDateEdit;
}

// A typed text as a LIKE pattern of the search: "%", "_" and the escape character "\" stand for
// themselves, "*" for any run of characters.
QString UserSearchPattern(const QString &text);

class TUserSearch : public TQuarnellForm {
  Q_OBJECT

public:
  explicit TUserSearch(QWidget *owner = nullptr);
  ~TUserSearch() override;

  // The WHERE fragment the user list appends (empty when no criterion is set), with the values of
  // its bind variables; both are built by OK.
  QString Condition;
  std::vector<std::pair<QByteArray, QVariant>> ConditionBinds;
  // Binds the condition's values on a query whose statement holds the condition.
  void BindCondition(TOracleQuery &query) const;

  QLineEdit *UserNameEdit;
  QCheckBox *ValidFromCheckBox;
  ui::TDateEdit *ValidFromEdit;
  QCheckBox *ValidToCheckBox;
  ui::TDateEdit *ValidToEdit;
  QLineEdit *FirstNameEdit;
  QLineEdit *LastNameEdit;
  QLineEdit *EmailEdit;
  QLineEdit *InstitutionEdit;
  QComboBox *UserTypeComboBox;
  QComboBox *ISOCountryComboBox;
  QTreeWidget *HostnameTree;
  TButton *AddHostnameButton;
  TButton *DeleteHostnameButton;
  QTreeWidget *HostIPTree;
  TButton *AddHostIPButton;
  TButton *DeleteHostIPButton;
  TButton *OKButton;
  TButton *CancelButton;
  TButton *ClearButton;

  void SyncWithDb() override;

  void AddHostname();
  void DeleteHostname();
  void AddHostIP();
  void DeleteHostIP();
  void OKButtonClick();
  void ClearButtonClick();
  // Builds Condition and ConditionBinds from the criteria.
  void BuildCondition();

private:
  std::unique_ptr<TISSNCountryCodeList> FCountries;
  // The address ranges of HostIPTree, in list order.
  std::vector<std::pair<quint32, quint32>> FRanges;
};
