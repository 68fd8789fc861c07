// The acquisitions basic options of the current institution: 26 single values kept as system
// parameters (toggle 190 global, the others the institution's), read whole and written whole. The
// writes do not commit: the caller's save scope does.
#pragma once

#include "core/SystemParameters.h"

#include <QString>

class TOracleSession;

class TAcqsBasicOptions {
public:
  // Reads every option of the current institution on the session; a missing row gives the
  // option's default.
  explicit TAcqsBasicOptions(TOracleSession *session);
  TAcqsBasicOptions(const TAcqsBasicOptions &) = delete;
  TAcqsBasicOptions &operator=(const TAcqsBasicOptions &) = delete;

  // Writes all 26 rows, changed or not, as the user, in the order below.
  void SaveToDb(TOracleSession *session, int currentUser) const;

  // When the price variance override (toggle 2) was last set, in the workstation's format, and by
  // whom; empty and 0 without its row.
  const QString &LastModified() const { return FLastModified; }
  int ModifiedBy() const { return FModifiedBy; }

  bool AutoCancelPurchaseOrders = true;
  bool FilterByLoginLocation = true;
  bool CreateItemsAtPOSave = false;
  bool AddToNewBooksList = true;
  bool AlphabetizeAccounts = false;
  bool GlobalGroupsVisible = false;
  qint64 PriceVarianceThreshold = 0; // hundredths of a percent
  bool PriceVarianceNotify = true;
  bool PriceVarianceOverride = true;
  bool UnmaskBibRecordOnReceipt = false;
  bool EncumberAfterApproval = false;
  bool POFundAccountAlert = false;
  bool ReceiptCopiesAlert = false;
  bool SerialsDuplicateAlert = false;
  bool AllowMultipleLocations = false;
  bool POPriceThresholdNotify = false;
  bool POQuantityThresholdNotify = false;
  QString POPriceThreshold = QStringLiteral("0"); // an amount of the home currency as decimal text
  qint64 POQuantityThreshold = 0;
  bool AllowCreditsForPrepaid = false;
  bool RequirePRStatusReason = false;
  bool RequirePREmailNotification = false;
  bool RetainPRInformation = false;
  qint64 PRRetainPeriod = 0;
  qint64 PRRetainPeriodUnits = 0; // 1 minutes, 2 hours, 3 days, 4 years; 0 none chosen
  bool DuplicateISBNISSNAlert = false;

private:
  TParameterBindings FBindings;
  QString FLastModified;
  int FModifiedBy = 0;
};

// Whether the current institution may order for several locations (toggle 161; no row: no).
namespace TAcqMultiLocationOrdering {
bool IsAllowed();
} // namespace TAcqMultiLocationOrdering
