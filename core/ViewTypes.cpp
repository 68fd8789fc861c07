/*
 * Holds the fixed table of view types and answers questions about it. FindViewType searches the
 * table by id and hands out a pointer into it, while ViewPageName turns a single page letter into
 * an English display name and does not consult the table. The table is built once, on first use,
 * and is constant afterwards, so references and pointers obtained from it stay good until the
 * program's statics are destroyed.
 */
#include "core/ViewTypes.h"

// Returns a reference to the one shared table, not a copy. Callers that keep pointers to entries
// should bind the result to a reference: copying the vector gives separate entries that die with
// the copy.
const std::vector<TViewTypeInfo> &ViewTypeInfos()
{
  // The ids are unique and ascending but have gaps: 20025 is followed by 20029, and 30003 by
  // 30006, so an id cannot be turned into an index by subtraction. The second value holds one or
  // two page letters, as in "P" or "PG". The last value is no key: it is 0 in four entries, such
  // as 20023, and 2419 is shared by 20020 and 30020. The local static is filled on the first call,
  // which C++ guarantees happens once even with several threads.
  static const std::vector<TViewTypeInfo> table{
      {20001, QStringLiteral("P"), QStringLiteral("List of Titles"), 2404},
      {20002, QStringLiteral("PG"), QStringLiteral("View Record: Holdings Header/Item Details"), 2406},
      {20003, QStringLiteral("P"), QStringLiteral("View Bibliographic Record: Full Display"), 2408},
      {20004, QStringLiteral("P"), QStringLiteral("Item Information"), 2407},
      {20005, QStringLiteral("P"), QStringLiteral("Serials Check-in"), 2405},
      {20006, QStringLiteral("P"), QStringLiteral("Patron Information/Checkout/Renew"), 2409},
      {20007, QStringLiteral("P"), QStringLiteral("Order Line Editor/Add Order"), 2410},
      {20008, QStringLiteral("P"), QStringLiteral("View Authority Record: Full Display"), 2447},
      {20009, QStringLiteral("PI"),
       QStringLiteral("View Record/View Holdings Record: Items Header/Items Display"), 2449},
      {20010, QStringLiteral("A"), QStringLiteral("Patron Activity: Checked Out"), 2411},
      {20011, QStringLiteral("A"), QStringLiteral("Patron Activity: Overdue"), 2412},
      {20012, QStringLiteral("A"), QStringLiteral("Patron Activity: Billed"), 2448},
      {20013, QStringLiteral("A"), QStringLiteral("Patron Activity: Requested"), 2450},
      {20014, QStringLiteral("A"), QStringLiteral("Patron Activity: Requested Overdue"), 2413},
      {20015, QStringLiteral("A"), QStringLiteral("Patron Activity: Pending"), 2414},
      {20016, QStringLiteral("A"), QStringLiteral("Patron Activity: Pickup"), 2415},
      {20017, QStringLiteral("A"), QStringLiteral("Patron Activity: Disputed"), 2416},
      {20018, QStringLiteral("A"), QStringLiteral("Patron Activity: Waived"), 2417},
      {20019, QStringLiteral("C"), QStringLiteral("Patron Account Tabs"), 2418},
      {20020, QStringLiteral("P"), QStringLiteral("View Holdings Record: Full Display"), 2419},
      {20021, QStringLiteral("A"), QStringLiteral("Patron Activity: Booked"), 2424},
      {20022, QStringLiteral("P"), QStringLiteral("Patron: Holdings Issue Routing List"), 2451},
      {20023, QStringLiteral("K"), QStringLiteral("Patron: Check Out/Renew"), 0},
      {20024, QStringLiteral("N"), QStringLiteral("Patron: Check In"), 0},
      {20025, QStringLiteral("A"), QStringLiteral("Patron Activity: Stack Requests"), 0},
      {20029, QStringLiteral("A"), QStringLiteral("Patron Activity: In Transit"), 0},
      {30001, QStringLiteral("P"), QStringLiteral("Orvane: List of Titles Screen"), 2420},
      {30002, QStringLiteral("PG"), QStringLiteral("Orvane: Holdings List Screen"), 2421},
      {30003, QStringLiteral("P"), QStringLiteral("Orvane: Full Card Bibliographic Screen"), 2422},
      {30006, QStringLiteral("P"), QStringLiteral("Orvane: Patron Full Screen"), 2423},
      {30008, QStringLiteral("P"), QStringLiteral("Orvane: Full Card Authority Screen"), 2459},
      {30009, QStringLiteral("PI"), QStringLiteral("Orvane: Item/Holdings Items List Screen"), 2425},
      {30010, QStringLiteral("A"), QStringLiteral("Orvane: Patron Activity: Checked Out"), 2426},
      {30011, QStringLiteral("A"), QStringLiteral("Orvane: Patron Activity: Overdue"), 2427},
      {30012, QStringLiteral("A"), QStringLiteral("Orvane: Patron Activity: Billed"), 2428},
      {30013, QStringLiteral("A"), QStringLiteral("Orvane: Patron Activity: Requested"), 2429},
      {30014, QStringLiteral("A"), QStringLiteral("Orvane: Patron Activity: Requested Overdue"), 2430},
      {30015, QStringLiteral("A"), QStringLiteral("Orvane: Patron Activity: Pending"), 2431},
      {30016, QStringLiteral("A"), QStringLiteral("Orvane: Patron Activity: Pickup"), 2432},
      {30017, QStringLiteral("A"), QStringLiteral("Orvane: Patron Activity: Disputed"), 2433},
      {30018, QStringLiteral("A"), QStringLiteral("Orvane: Patron Activity: Waived"), 2434},
      {30019, QStringLiteral("C"), QStringLiteral("Orvane: Patron Accounts"), 2435},
      {30020, QStringLiteral("P"), QStringLiteral("Orvane: View Holdings Record: Full Display"), 2419},
      {30021, QStringLiteral("A"), QStringLiteral("Orvane: Patron Activity: Booked"), 2452},
      {30099, QStringLiteral("P"), QStringLiteral("Orvane: EndNote export"), 2458},
  };
  return table;
}

// Looks for an exact id and returns the table's own entry, which the caller must not delete. An id
// in a gap, such as 20026, gives null, so the result has to be tested before use.
const TViewTypeInfo *FindViewType(int viewId)
{
  // A linear scan that stops at the first match, so it does not depend on the order of the rows.
  // Were an id entered twice, the later row would never be found. The loop variable must remain a
  // reference, because the address returned has to be that of the table's entry and not of a local
  // copy.
  for (const TViewTypeInfo &info : ViewTypeInfos())
    if (info.ViewId == viewId)
      return &info;
  return nullptr;
}

// Takes one letter at a time, so an entry with two page letters, such as "PG", needs a call for
// each of them. The names are returned as the English literals, with no translation step.
QString ViewPageName(char letter)
{
  switch (letter) {
  case ViewPage::Primary:
    return QStringLiteral("Primary Display");
  case ViewPage::General:
    return QStringLiteral("General Tabular Display");
  case ViewPage::Items:
    return QStringLiteral("Items Tabular Display");
  case ViewPage::PatronActivity:
    return QStringLiteral("Patron Activity Display");
  case ViewPage::PatronAccount:
    return QStringLiteral("Patron Account Display");
  case ViewPage::PatronCheckOut:
    return QStringLiteral("Patron Check Out/Renew Display");
  case ViewPage::PatronCheckIn:
    return QStringLiteral("Patron Check In Display");
  // An unknown letter gives a null string rather than an exception, so callers can detect it with
  // isEmpty(). A new page letter needs its own case above, or it ends up here without a name.
  default:
    return QString();
  }
}
