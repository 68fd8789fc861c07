// The cataloging basic options: the global parameters the cataloging programs read (most of them
// switches), the "Value For 003" of the PARAMETERS table, and whether the database already holds
// catalog records. Loaded whole, changed in memory, written back whole.
#pragma once

#include "core/SystemParameters.h"

#include <QDateTime>
#include <QString>
#include <optional>

class TOracleQuery;
class TOracleSession;

class TCatBasicOptions {
public:
  // The product family's own barcode type.
  static const QString OwnBarcodeType;

  // Loads every row on the session; a missing row leaves its default. Database errors reach the
  // caller.
  explicit TCatBasicOptions(TOracleSession *session);

  // Writes every parameter on the query's session as the user; nothing is committed (the caller's
  // save scope commits or undoes it all). A MarcVersion of 8 makes IndexPublisherForBrowse true
  // first, here too. A row another workstation changed since loading stops the save before it
  // writes (EChangedElsewhere).
  void Save(TOracleQuery &query, int currentUser);
  // The parameter copy: the 31 parameters from the source session to the target session, rows as
  // stored (not item barcode validation and not the value for 003). Nothing is committed.
  static void CopyParameters(TOracleQuery &sourceQuery, TOracleQuery &targetQuery);

  bool HasCatalogRecords() const { return FHasCatalogRecords; }
  // The audit pair of the row of IndexSubfieldE: an invalid time and 0 when there is none.
  QDateTime LastModified() const { return FLastModified; }
  int LastModifiedBy() const { return FLastModifiedBy; }

  QString BarcodeType = OwnBarcodeType;
  QString ValueFor003;
  qint64 MarcFormat = 0;  // 0 MARC21, 1 UNIMARC, 5 CATMARC, 9 Multiple
  qint64 MarcVersion = 0; // 8: the ZembKiv edition
  QString Bib035Value;
  QString Auth035Value;
  QString ItemBarcodePrefix;
  bool IndexDuplicateLccn = true;
  bool IndexControlNumbers = true;
  bool IndexSubfieldE = false;
  bool ArchiveBibRecords = false;
  bool GatherCatalogingStatistics = false;
  bool AllowUndeleteMarcRecords = false;
  bool UpdateBibTagsFromAuthority = false;
  bool KeepItemCallNumber = false;
  bool AllowGlobalPatronEditing = false;
  bool AlwaysUseIncoming005 = false;
  bool IndexDuplicateAsn = false;
  bool CheckNewDuplicatePatrons = false;
  bool IndexNationalBibNumber = false;
  bool NoSingleAuthorityRecord = false;
  bool PasteTagsInSortedOrder = false;
  bool PromptForPastedTagPlacement = false;
  bool IndexOtherStandardIdentifier = false;
  bool IndexPublisherNumber = false;
  bool MaintainItemBarcodeHistory = false;
  // Save deletes every stored item barcode history row.
  bool PurgeItemBarcodeHistory = false;
  bool RequireUnitsForSerialItems = false;
  bool AddPriceFromIsbn = false;
  // Saving can switch it off, never on (the item barcode validation options do).
  bool ItemBarcodeValidation = false;
  qint64 PriceThreshold = 999999999;
  bool IndexPublisherForBrowse = false;
  bool IndexSubfieldECorporateNames = true;
  bool UseCodabarValidation = false;

private:
  TParameter &row(TParameterKind kind, int id);

  // The rows as loaded, in the order saved.
  TParameterSet FRows;
  // The value for 003 as read (nothing without its row) and as last written.
  std::optional<QString> FReadValueFor003;
  std::optional<QString> FWrittenValueFor003;
  bool FHasCatalogRecords = false;
  QDateTime FLastModified;
  int FLastModifiedBy = 0;
};
