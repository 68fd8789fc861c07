/*
 * Runs statements on a session after trying to make it usable, and turns the client library's "Not
 * logged on" into an exception type of its own. That message is recognised by its exact text, in
 * EnsureSession as in Execute. UseSession and SessionQuery set queries up with the check switched
 * on.
 */
#include "core/SafeOracleQuery.h"

#include "core/ReadSet.h"

#include "platform/oracle/OracleError.h"
#include "platform/oracle/Session.h"

namespace {

// The client library's message for a session that is not logged on.
const QString notLoggedOn = QStringLiteral("Not logged on");

// The server of the session's database cannot be reached.
constexpr int hostUnreachable = 12545;

} // namespace

ESessionNotConnected::ESessionNotConnected() : Exception(notLoggedOn) {}

TSafeOracleQuery::TSafeOracleQuery(QObject *owner) : TOracleQuery(owner) {}

bool TSafeOracleQuery::EnsureSession()
{
  TOracleSession *session = Session();
  if (!session)
    return false;
  try {
    // A session that is not connected is logged on only if all three remembered values are there;
    // if one is empty, CheckConnection alone gives the answer.
    if (session->Connected())
      TReadSet::LogOnAgainIfLost(session);
    else if (!session->LogonPassword().isEmpty() && !session->LogonUsername().isEmpty() &&
             !session->LogonDatabase().isEmpty())
      session->LogOn();
    return session->CheckConnection(false) == ccOK;
  } catch (const EOracleError &error) {
    if (error.ErrorCode() == hostUnreachable)
      return false;
    throw;
  } catch (const Exception &error) {
    if (error.Message() == notLoggedOn)
      return false;
    throw;
  }
}

void TSafeOracleQuery::Execute()
{
  // The answer is not used: if the session stays unusable, the statement below meets the error
  // itself and raises it.
  if (FConnectOnExecute)
    EnsureSession();
  try {
    TOracleQuery::Execute();
  } catch (const Exception &error) {
    if (error.Message() == notLoggedOn)
      throw ESessionNotConnected();
    throw;
  }
}

void UseSession(TSafeOracleQuery &query, TOracleSession *session)
{
  query.SetSession(session);
  query.SetConnectOnExecute(true);
}

std::unique_ptr<TSafeOracleQuery> SessionQuery(TOracleSession *session)
{
  auto query = std::make_unique<TSafeOracleQuery>();
  UseSession(*query, session);
  return query;
}
