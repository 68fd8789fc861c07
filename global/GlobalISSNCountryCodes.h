// The ISO/LC country associations: the ISO country list, edited as a code list, and for the ISO
// country last clicked the LC countries that correspond to it.
#pragma once

#include "global/ISSNCountryCode.h"
#include "core/CodeListDialog.h"

#include <QHash>
#include <QString>
#include <memory>

class QGroupBox;

class TISSNCountryCodes : public TCodeListDialog {
  Q_OBJECT

public:
  explicit TISSNCountryCodes(QWidget *owner = nullptr);
  ~TISSNCountryCodes() override;

  void SyncWithDb() override;

  // A click on an ISO row: enables the LC countries and selects the focused row's links.
  void CountryListTreeColumnClick();
  // Writes the focused ISO row's links as the LC selection, commits (with the pending deletes of
  // ISO rows) and closes; a failed save is undone and shown, and the dialog stays open.
  void SaveLCCountries();

  QGroupBox *const ISOCountriesGroupBox;
  QGroupBox *const LCCountriesGroupBox;
  TVirtualStringTree *const LCCountryCodeTree;
  TButton *const LCSelectAllBtn;
  TButton *const LCClearAllBtn;
  TButton *const SaveLCCountriesBtn;

  const TLCCountryCodeList *LCCountries() const { return FLCCountries.get(); }

private:
  // The id of the focused ISO row; false when no row has the focus.
  bool focusedCountry(int &id) const;
  // Notes the codes of the rows as stored (loaded or just saved).
  void loadedCodes();
  // The acquisitions addresses that name the code while no country but the one of the id (0: none)
  // has it.
  int addressesNaming(const QString &code, int exceptCountryId) const;
  // Raises the in-use error when an address names a code loaded that no country has any more: the
  // addresses keep their country, in the save's unit.
  void keepAddressCountries() const;
  bool CanDelete(int row) override;

  std::unique_ptr<TLCCountryCodeList> FLCCountries;
  // The code of each country as loaded, by id.
  QHash<int, QString> FLoadedCodes;
};
