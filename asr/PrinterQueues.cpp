#include "asr/PrinterQueues.h"

#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"

#include <QSet>

namespace {

const char *const savePrinterBlock =
    "begin update ASR_PRINTER set NAME = :Name,  HOSTNAME = :Hostname, DESTINATION = :Destination,  "
    "CONTINUOUS = :Continuous, MODIFIED_BY = :CurrentUser,  TIMESTAMP = sysdate  where PRINTER_ID = "
    ":PrinterID;  if SQL%NOTFOUND then insert into ASR_PRINTER (PRINTER_ID,  NAME, HOSTNAME, DESTINATION, "
    "CONTINUOUS, MODIFIED_BY, TIMESTAMP)  values (:PrinterID, :Name, :Hostname, :Destination, :Continuous,  "
    ":CurrentUser, sysdate); end if; end; ";

QString queueArguments(const QString &hostname, const QString &destination)
{
  return QStringLiteral(" -h ") + hostname + QStringLiteral(" -d ") + destination;
}

// The queue of every stored printer, by its id.
QHash<int, QString> storedQueues(TOracleSession *session)
{
  auto query = SessionQuery(session);
  SetStatement(*query, QStringLiteral("select PRINTER_ID, HOSTNAME, DESTINATION from ASR_PRINTER"));
  QHash<int, QString> queues;
  for (query->Execute(); !query->Eof(); query->Next())
    queues.insert(query->FieldAsInteger(0), queueArguments(query->FieldAsString(1), query->FieldAsString(2)));
  return queues;
}

// The ids of the stored print jobs of the queue.
QList<int> jobsOf(TOracleSession *session, const QString &queue)
{
  auto query = SessionQuery(session);
  SetStatement(
      *query,
      QStringLiteral("select JOB_ID from job_schedule where COMMAND = :Command and COMMAND_ARGUMENTS = "
                     ":Arguments order by JOB_ID"),
      {{"Command", PrintJobCommand}, {"Arguments", queue}});
  QList<int> jobs;
  for (query->Execute(); !query->Eof(); query->Next())
    jobs << query->FieldAsInteger(0);
  return jobs;
}

} // namespace

std::unique_ptr<TPrinterQueueConfiguration> TPrinterQueueConfiguration::CreateNew(TOracleSession *session)
{
  auto query = SessionQuery(session);
  SetStatement(*query, QStringLiteral("select GENERIC_SEQ.NEXTVAL as  NEXT_PRINTER_ID from dual "));
  query->Execute();
  std::unique_ptr<TPrinterQueueConfiguration> printer(new TPrinterQueueConfiguration);
  printer->PrinterId = query->FieldAsInteger(QStringLiteral("NEXT_PRINTER_ID"));
  // Looked up without a command: it describes no job.
  printer->PrintJob = std::make_unique<TScheduleInformation>(session, QString(), QString());
  return printer;
}

TPrinterQueueConfiguration::TPrinterQueueConfiguration(const std::vector<TScheduleInformation> &printJobs,
                                                       int printerId, const QString &name,
                                                       const QString &hostname, const QString &destination,
                                                       int continuous, int modifiedBy,
                                                       const QDateTime &timestamp)
    : PrinterId(printerId), Name(name), Hostname(hostname), Destination(destination), Continuous(continuous),
      ModifiedBy(modifiedBy), Timestamp(timestamp),
      PrintJob(std::make_unique<TScheduleInformation>(printJobs, PrintJobCommand, JobArguments()))
{}

QString TPrinterQueueConfiguration::JobArguments() const
{
  return queueArguments(Hostname, Destination);
}

void TPrinterQueueConfiguration::ReadPrintJob(TOracleSession *session)
{
  PrintJob = std::make_unique<TScheduleInformation>(session, PrintJobCommand, JobArguments());
}

void TPrinterQueueConfiguration::DeletePrintJob(TOracleSession *session)
{
  // Its own row only, by its id: a printer without a job row deletes none.
  if (!PrintJob || PrintJob->GetJobId() == 0)
    return;
  auto query = SessionQuery(session);
  SetStatement(*query, QStringLiteral("delete from job_schedule where JOB_ID = :JobId"),
               {{"JobId", PrintJob->GetJobId()}});
  query->Execute();
}

TPrinterQueueConfigurations::TPrinterQueueConfigurations(TOracleSession *session) : FSession(session)
{
  auto query = SessionQuery(session);
  SetStatement(*query, QStringLiteral("select * from ASR_PRINTER order by NAME"));
  query->Execute();
  const std::vector<TScheduleInformation> printJobs = TScheduleInformation::JobsOf(session, PrintJobCommand);
  for (; !query->Eof(); query->Next()) {
    FPrinters.push_back(std::make_unique<TPrinterQueueConfiguration>(
        printJobs, query->FieldAsInteger(QStringLiteral("Printer_ID")),
        query->FieldAsString(QStringLiteral("Name")), query->FieldAsString(QStringLiteral("Hostname")),
        query->FieldAsString(QStringLiteral("Destination")),
        query->FieldAsInteger(QStringLiteral("Continuous")),
        query->FieldAsInteger(QStringLiteral("Modified_By")),
        query->FieldAsDate(QStringLiteral("Timestamp"))));
    FPrinters.back()->ContinuousEmpty = query->FieldIsNull(QStringLiteral("Continuous"));
  }
}

TPrinterQueueConfiguration *TPrinterQueueConfigurations::GetItem(int index) const
{
  return index >= 0 && index < Count() ? FPrinters[size_t(index)].get() : nullptr;
}

void TPrinterQueueConfigurations::Add(std::unique_ptr<TPrinterQueueConfiguration> printer)
{
  FPrinters.push_back(std::move(printer));
}

QStringList TPrinterQueueConfigurations::queuesOf(const TPrinterQueueConfiguration &printer,
                                                  const QHash<int, QString> &stored)
{
  QStringList queues;
  if (const auto at = stored.constFind(printer.PrinterId); at != stored.constEnd())
    queues << *at;
  if (const TScheduleInformation *job = printer.PrintJob.get();
      job && job->GetJobId() != 0 && !queues.contains(job->LookupArguments))
    queues << job->LookupArguments;
  return queues;
}

void TPrinterQueueConfigurations::Save(int currentUser)
{
  const QHash<int, QString> stored = storedQueues(FSession);
  std::vector<TQueueLeft> left;
  for (const auto &printer : FPrinters)
    for (const QString &queue : queuesOf(*printer, stored))
      if (queue != printer->JobArguments())
        left.push_back({queue, printer->JobArguments()});
  auto query = SessionQuery(FSession);
  for (const auto &printer : FPrinters) {
    SetStatement(*query, QString::fromLatin1(savePrinterBlock),
                 {{"Name", printer->Name},
                  {"Hostname", printer->Hostname},
                  {"Destination", printer->Destination},
                  NumberOrNull("Continuous", printer->Continuous, printer->ContinuousEmpty),
                  {"CurrentUser", currentUser},
                  {"PrinterID", printer->PrinterId}});
    query->Execute();
  }
  followJobs(left);
}

void TPrinterQueueConfigurations::Delete(int index)
{
  TPrinterQueueConfiguration *printer = GetItem(index);
  if (!printer)
    return;
  std::vector<TQueueLeft> left;
  for (const QString &queue : queuesOf(*printer, storedQueues(FSession)))
    left.push_back({queue, std::nullopt});
  auto query = SessionQuery(FSession);
  SetStatement(*query, QStringLiteral("delete from ASR_PRINTER where PRINTER_ID = :PrinterID"),
               {{"PrinterID", printer->PrinterId}});
  query->Execute();
  followJobs(left);
}

void TPrinterQueueConfigurations::followJobs(const std::vector<TQueueLeft> &left)
{
  if (left.empty())
    return;
  QSet<QString> printed;
  for (const QString &queue : storedQueues(FSession))
    printed.insert(queue);
  auto query = SessionQuery(FSession);
  QSet<QString> followed;
  for (const TQueueLeft &queue : left) {
    if (printed.contains(queue.From) || followed.contains(queue.From))
      continue;
    followed.insert(queue.From);
    const QList<int> jobs = jobsOf(FSession, queue.From);
    const bool carried = !jobs.isEmpty() && queue.To && jobsOf(FSession, *queue.To).isEmpty();
    for (const int job : jobs) {
      if (carried)
        SetStatement(
            *query,
            QStringLiteral("update job_schedule set COMMAND_ARGUMENTS = :Arguments where JOB_ID = :JobId"),
            {{"Arguments", *queue.To}, {"JobId", job}});
      else
        SetStatement(*query, QStringLiteral("delete from job_schedule where JOB_ID = :JobId"),
                     {{"JobId", job}});
      query->Execute();
    }
  }
}

void TPrinterQueueConfigurations::Remove(int index)
{
  if (GetItem(index))
    FPrinters.erase(FPrinters.begin() + index);
}
