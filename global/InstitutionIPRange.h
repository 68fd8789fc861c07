// The allowed and denied IP address ranges of an institution (INSTITUTION_IPS and
// INSTITUTION_DENY_IPS) and the rule that keeps a new range from colliding with the stored ranges
// of any institution.
//
// An address is held as a 32-bit unsigned number in host byte order (a.b.c.d is
// a*16777216 + b*65536 + c*256 + d). START_IP and END_IP store it as a non-negative number from 0
// to 4294967295: it is bound as a float holding the unsigned value, never as a signed 32-bit
// integer, so 128.0.0.0 is stored as 2147483648. A range is the closed interval from start to end.
#pragma once

#include "foundation/StdContainers.h"

#include <QString>
#include <QtGlobal>
#include <memory>
#include <tuple>
#include <vector>

class TOracleSession;

class IInstitutionIPRange : public IInterface {
public:
  virtual quint32 GetStartIP() const = 0;
  virtual quint32 GetEndIP() const = 0;
  // The dotted address when start equals end, else "<start> - <end>".
  virtual QString GetText() const = 0;
  // The range's row id in its table.
  virtual int GetId() const = 0;
};

using IInstitutionIPRangePtr = std::shared_ptr<IInstitutionIPRange>;

class TInstitutionIPRange : public IInstitutionIPRange {
public:
  TInstitutionIPRange(quint32 startIP, quint32 endIP, int id) : FStartIP(startIP), FEndIP(endIP), FId(id) {}

  quint32 GetStartIP() const override { return FStartIP; }
  quint32 GetEndIP() const override { return FEndIP; }
  QString GetText() const override;
  int GetId() const override { return FId; }

private:
  const quint32 FStartIP;
  const quint32 FEndIP;
  const int FId;
};

class TInstitutionIPRangeFactory {
public:
  static IInstitutionIPRangePtr CreateRange(quint32 startIP, quint32 endIP, int id);
};

// The dotted text of an address number, and the number of a dotted text (inet_addr, then ntohl).
QString IPAddressText(quint32 address);
quint32 IPAddressNumber(const QString &text);

// The ranges of one institution of one kind. The kind is fixed by the first request for a list,
// which loads it; from then on the list object is the one the caller edits, and SaveToDb writes
// it (an emptied list is saved as empty). A manager whose list was never asked for, or whose list
// holds the ranges as they were read, writes nothing.
class IInstitutionIPRangeManager : public IInterface {
public:
  virtual IListPtr GetAllowedRanges() = 0;
  virtual IListPtr GetDeniedRanges() = 0;
  // Replaces the institution's stored rows of the manager's table by the list. Errors reach the
  // caller, who commits or undoes the save as a whole.
  virtual void SaveToDb() = 0;
  virtual int NewAllowedRangeId() = 0;
  virtual int NewDeniedRangeId() = 0;
};

using IInstitutionIPRangeManagerPtr = std::shared_ptr<IInstitutionIPRangeManager>;

class TInstitutionIPRangeManager : public IInstitutionIPRangeManager {
public:
  TInstitutionIPRangeManager(TOracleSession *session, int institutionId);

  IListPtr GetAllowedRanges() override;
  IListPtr GetDeniedRanges() override;
  void SaveToDb() override;
  int NewAllowedRangeId() override { return NewRangeId(); }
  int NewDeniedRangeId() override { return NewRangeId(); }

  bool Loaded() const { return FLoaded; }

private:
  IListPtr Load(bool denied);
  int NewRangeId();
  // The list's ranges: id, first and last address, in the list's order.
  std::vector<std::tuple<int, quint32, quint32>> ranges() const;

  TOracleSession *FSession;
  int FInstitutionId;
  bool FDenied = false;
  bool FLoaded = false;
  IListPtr FRanges;
  std::vector<std::tuple<int, quint32, quint32>> FStored; // as read
};

// Whether a new range may be added, judged against the stored rows of every institution, and
// against the ranges an open dialog lists (added there and not saved yet). A conflict is shown as
// a warning naming the institution and answered False.
class TIPRangeValidator {
public:
  // The ranges an open dialog lists for one institution: its allowed and its denied list, null
  // where the dialog has not read them (then the stored rows are all there is).
  struct TListedRanges {
    QString InstitutionName;
    IListPtr Allowed;
    IListPtr Denied;
  };

  static bool CanAddRange(TOracleSession *session, quint32 startIP, quint32 endIP, bool denied);
  // An allowed range conflicts with every stored allowed range it overlaps (touching ends count),
  // and with a stored denied range only when that one is identical.
  static bool CheckAllowedRange(TOracleSession *session, quint32 startIP, quint32 endIP);
  // The mirror: overlaps with denied ranges, identity with allowed ones.
  static bool CheckDeniedRange(TOracleSession *session, quint32 startIP, quint32 endIP);
  // The same rules against the ranges listed in a dialog, with the same warnings.
  static bool CanAddListedRange(const std::vector<TListedRanges> &listed, quint32 startIP, quint32 endIP,
                                bool denied);
};
