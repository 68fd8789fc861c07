#include "asr/PrinterQueues.h"

#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"

namespace {

const char *const savePrinterBlock =
    "begin update ASR_PRINTER set NAME = :Name,  HOSTNAME = :Hostname, DESTINATION = :Destination,  "
    "CONTINUOUS = :Continuous, MODIFIED_BY = :CurrentUser,  TIMESTAMP = sysdate  where PRINTER_ID = "
    ":PrinterID;  if SQL%NOTFOUND then insert into ASR_PRINTER (PRINTER_ID,  NAME, HOSTNAME, DESTINATION, "
    "CONTINUOUS, MODIFIED_BY, TIMESTAMP)  values (:PrinterID, :Name, :Hostname, :Destination, :Continuous,  "
    ":CurrentUser, sysdate); end if; end; ";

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
  return QStringLiteral(" -h ") + Hostname + QStringLiteral(" -d ") + Destination;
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

void TPrinterQueueConfigurations::Save(int currentUser)
{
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
    const TScheduleInformation *job = printer->PrintJob.get();
    if (job && job->GetJobId() != 0 && job->LookupArguments != printer->JobArguments()) {
      SetStatement(
          *query,
          QStringLiteral("update job_schedule set COMMAND_ARGUMENTS = :Arguments where JOB_ID = :JobId"),
          {{"Arguments", printer->JobArguments()}, {"JobId", job->GetJobId()}});
      query->Execute();
    }
  }
}

void TPrinterQueueConfigurations::Delete(int index)
{
  TPrinterQueueConfiguration *printer = GetItem(index);
  if (!printer)
    return;
  auto query = SessionQuery(FSession);
  SetStatement(*query, QStringLiteral("delete from ASR_PRINTER where PRINTER_ID = :PrinterID"),
               {{"PrinterID", printer->PrinterId}});
  query->Execute();
  printer->DeletePrintJob(FSession);
}

void TPrinterQueueConfigurations::Remove(int index)
{
  if (GetItem(index))
    FPrinters.erase(FPrinters.begin() + index);
}
