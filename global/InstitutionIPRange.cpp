#include "global/InstitutionIPRange.h"

#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"
#include "foundation/StdTypedList.h"
#include "platform/net/WinSock.h"
#include "platform/ui/Interaction.h"

namespace {

// The stored value holds the address in its low 32 bits.
quint32 addressField(const TOracleQuery &query, const QString &name)
{
  return quint32(query.FieldAsLargeInt(name));
}

const QString allowedConflict = QStringLiteral("The entered IP/Range conflicts with an Allowed IP for ");
const QString deniedConflict = QStringLiteral("The entered IP/Range conflicts with a Denied IP for ");

// Runs the check; a row names the institution whose range conflicts.
bool conflicts(TOracleSession *session, const QString &sql, quint32 startIP, quint32 endIP,
               const QString &message)
{
  auto query = SessionQuery(session);
  SetStatement(*query, sql, {{"StartIP", double(startIP)}, {"EndIP", double(endIP)}});
  query->Execute();
  if (query->Eof())
    return false;
  MessageDlg(message + query->FieldAsString(QStringLiteral("INSTITUTION_NAME")), mtWarning, mbOK, 0);
  return true;
}

} // namespace

QString IPAddressText(quint32 address)
{
  return WinSock::inet_ntoa(WinSock::htonl(address));
}

quint32 IPAddressNumber(const QString &text)
{
  return WinSock::ntohl(WinSock::inet_addr(text));
}

QString TInstitutionIPRange::GetText() const
{
  if (FStartIP == FEndIP)
    return IPAddressText(FStartIP);
  return IPAddressText(FStartIP) + QStringLiteral(" - ") + IPAddressText(FEndIP);
}

IInstitutionIPRangePtr TInstitutionIPRangeFactory::CreateRange(quint32 startIP, quint32 endIP, int id)
{
  return std::make_shared<TInstitutionIPRange>(startIP, endIP, id);
}

TInstitutionIPRangeManager::TInstitutionIPRangeManager(TOracleSession *session, int institutionId)
    : FSession(session), FInstitutionId(institutionId),
      FRanges(TStdTypedListFactory::CreateList<IInstitutionIPRange>())
{}

IListPtr TInstitutionIPRangeManager::GetAllowedRanges()
{
  return FLoaded ? FRanges : Load(false);
}

IListPtr TInstitutionIPRangeManager::GetDeniedRanges()
{
  return FLoaded ? FRanges : Load(true);
}

IListPtr TInstitutionIPRangeManager::Load(bool denied)
{
  auto query = SessionQuery(FSession);
  SetStatement(
      *query,
      denied ? QStringLiteral("select * from INSTITUTION_DENY_IPS where INSTITUTION_ID =  :InstitutionId ")
             : QStringLiteral("select * from INSTITUTION_IPS where INSTITUTION_ID =  :InstitutionId "),
      {{"InstitutionId", FInstitutionId}});
  query->Execute();
  const QString idColumn =
      denied ? QStringLiteral("INSTITUTION_DENY_IPS_ID") : QStringLiteral("INSTITUTION_IPS_ID");
  for (; !query->Eof(); query->Next())
    FRanges->Add(TInstitutionIPRangeFactory::CreateRange(addressField(*query, QStringLiteral("START_IP")),
                                                         addressField(*query, QStringLiteral("END_IP")),
                                                         query->FieldAsInteger(idColumn)));
  // Only a complete read fixes the kind: a failed one can be asked again.
  FDenied = denied;
  FLoaded = true;
  FStored = ranges();
  return FRanges;
}

std::vector<std::tuple<int, quint32, quint32>> TInstitutionIPRangeManager::ranges() const
{
  std::vector<std::tuple<int, quint32, quint32>> list;
  for (const IInstitutionIPRange &range : TypedItems<IInstitutionIPRange>(FRanges))
    list.emplace_back(range.GetId(), range.GetStartIP(), range.GetEndIP());
  return list;
}

void TInstitutionIPRangeManager::SaveToDb()
{
  // Ranges left as read are left as stored, in whatever form another program stored them.
  if (!FLoaded || ranges() == FStored)
    return;
  const QString table = FDenied ? QStringLiteral("INSTITUTION_DENY_IPS") : QStringLiteral("INSTITUTION_IPS");
  auto query = SessionQuery(FSession);
  SetStatement(*query,
               QStringLiteral("delete from ") + table + QStringLiteral(" where INSTITUTION_ID = ") +
                   QStringLiteral(" :InstitutionId "),
               {{"InstitutionId", FInstitutionId}});
  query->Execute();
  const QString columns =
      FDenied ? QStringLiteral(" (INSTITUTION_DENY_IPS_ID, INSTITUTION_ID, START_IP, END_IP) ")
              : QStringLiteral(" (INSTITUTION_IPS_ID, INSTITUTION_ID, START_IP, END_IP) ");
  SetStatement(*query,
               QStringLiteral("insert into ") + table + columns +
                   QStringLiteral(" values (:InstitutionIPId, :InstitutionId, :StartIP, :EndIP) "),
               {{"InstitutionIPId", 0}, {"InstitutionId", FInstitutionId}, {"StartIP", 0.0}, {"EndIP", 0.0}});
  for (const IInstitutionIPRange &range : TypedItems<IInstitutionIPRange>(FRanges)) {
    Bind(*query, {{"InstitutionIPId", range.GetId()},
                  {"StartIP", double(range.GetStartIP())},
                  {"EndIP", double(range.GetEndIP())}});
    query->Execute();
  }
}

int TInstitutionIPRangeManager::NewRangeId()
{
  auto query = SessionQuery(FSession);
  SetStatement(*query, QStringLiteral("select INSTITUTION_IPS_ID_SEQ.NEXTVAL as  NEXT_IP_ID from dual "));
  query->Execute();
  return query->FieldAsInteger(QStringLiteral("NEXT_IP_ID"));
}

bool TIPRangeValidator::CanAddRange(TOracleSession *session, quint32 startIP, quint32 endIP, bool denied)
{
  return denied ? CheckDeniedRange(session, startIP, endIP) : CheckAllowedRange(session, startIP, endIP);
}

bool TIPRangeValidator::CheckAllowedRange(TOracleSession *session, quint32 startIP, quint32 endIP)
{
  if (conflicts(
          session,
          QStringLiteral("select INSTITUTION_NAME from  INSTITUTION_IPS, INSTITUTION where "
                         "INSTITUTION_IPS.INSTITUTION_ID =  INSTITUTION.INSTITUTION_ID and (((start_ip <= "
                         ":StartIP and :StartIP <= end_ip) OR   (start_ip <= :EndIP and :EndIP <= end_ip)) "
                         "OR  ((:StartIP <= start_ip and start_ip <= :EndIp) OR   (:StartIP <= end_ip and "
                         "end_ip <= :EndIP)))"),
          startIP, endIP, allowedConflict))
    return false;
  return !conflicts(
      session,
      QStringLiteral("select INSTITUTION_NAME from  INSTITUTION_DENY_IPS, INSTITUTION where  "
                     "INSTITUTION_DENY_IPS.INSTITUTION_ID = INSTITUTION.INSTITUTION_ID and (start_ip "
                     "= :StartIP and :EndIP = end_ip )"),
      startIP, endIP, deniedConflict);
}

bool TIPRangeValidator::CanAddListedRange(const std::vector<TListedRanges> &listed, quint32 startIP,
                                          quint32 endIP, bool denied)
{
  const auto overlaps = [&](const IInstitutionIPRange &range) {
    return range.GetStartIP() <= endIP && startIP <= range.GetEndIP();
  };
  const auto identical = [&](const IInstitutionIPRange &range) {
    return range.GetStartIP() == startIP && range.GetEndIP() == endIP;
  };
  // Overlaps with the list of the range's own kind, then identity with the other kind.
  for (const bool sameKind : {true, false})
    for (const TListedRanges &institution : listed) {
      const IListPtr &ranges = (sameKind == denied) ? institution.Denied : institution.Allowed;
      if (!ranges)
        continue;
      for (const IInstitutionIPRange &range : TypedItems<IInstitutionIPRange>(ranges))
        if (sameKind ? overlaps(range) : identical(range)) {
          MessageDlg((sameKind == denied ? deniedConflict : allowedConflict) + institution.InstitutionName,
                     mtWarning, mbOK, 0);
          return false;
        }
    }
  return true;
}

bool TIPRangeValidator::CheckDeniedRange(TOracleSession *session, quint32 startIP, quint32 endIP)
{
  if (conflicts(
          session,
          QStringLiteral("select INSTITUTION_NAME from  INSTITUTION_DENY_IPS, INSTITUTION where  "
                         "INSTITUTION_DENY_IPS.INSTITUTION_ID = INSTITUTION.INSTITUTION_ID and (((start_ip "
                         "<= :StartIP and :StartIP <= end_ip) OR   (start_ip <= :EndIP and :EndIP <= "
                         "end_ip)) OR  ((:StartIP <= start_ip and start_ip <= :EndIp) OR   (:StartIP <= "
                         "end_ip and end_ip <= :EndIP)))"),
          startIP, endIP, deniedConflict))
    return false;
  return !conflicts(
      session,
      QStringLiteral("select INSTITUTION_NAME from  INSTITUTION_IPS, INSTITUTION where  "
                     "INSTITUTION_IPS.INSTITUTION_ID = INSTITUTION.INSTITUTION_ID and  (start_ip = "
                     ":StartIP and :EndIP = end_ip ) "),
      startIP, endIP, allowedConflict);
}
