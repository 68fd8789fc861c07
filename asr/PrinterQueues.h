// The ASR printers: print queues on a host, one list for the whole database. A printer prints
// continuously or is driven by its print job, the job schedule's row of the ASR print program
// whose arguments name the printer's host and destination.
#pragma once

#include "calendar/ScheduleInformation.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class TOracleSession;

// The ASR print program every printer's job runs.
inline const QString PrintJobCommand = QStringLiteral("Quillon.exe");

class TPrinterQueueConfiguration {
public:
  // A new printer: its id from the sequence, no name, host or destination, not continuous, and a
  // print job record that describes no job.
  static std::unique_ptr<TPrinterQueueConfiguration> CreateNew(TOracleSession *session);
  // A printer read from a row, with its print job looked up among the print program's jobs.
  TPrinterQueueConfiguration(const std::vector<TScheduleInformation> &printJobs, int printerId,
                             const QString &name, const QString &hostname, const QString &destination,
                             int continuous, int modifiedBy, const QDateTime &timestamp);

  // The print job's arguments for the host and destination as they are now (edited or not).
  QString JobArguments() const;
  // Looks the print job up again under the current arguments.
  void ReadPrintJob(TOracleSession *session);
  // Deletes the job row the print job record found, in the caller's save scope; the record stays.
  void DeletePrintJob(TOracleSession *session);

  int PrinterId = 0;
  QString Name;
  QString Hostname;
  QString Destination;
  int Continuous = 0;           // 1 prints continuously
  bool ContinuousEmpty = false; // read NULL: written NULL again while 0
  int ModifiedBy = 0;
  QDateTime Timestamp;
  // Null once the job was unscheduled.
  std::unique_ptr<TScheduleInformation> PrintJob;

private:
  TPrinterQueueConfiguration() = default;
};

// The printers by name as loaded; added printers go to the end. Database errors reach the caller;
// nothing is committed here.
class TPrinterQueueConfigurations {
public:
  // Reads the printers and the print program's jobs: two statements however many printers there are.
  explicit TPrinterQueueConfigurations(TOracleSession *session);

  int Count() const { return int(FPrinters.size()); }
  // Null outside 0 .. Count-1.
  TPrinterQueueConfiguration *GetItem(int index) const;
  void Add(std::unique_ptr<TPrinterQueueConfiguration> printer);
  // Writes every printer as the user, in the caller's save scope. The jobs of a queue that a
  // printer left go along to its new queue, so that no job prints to a queue no printer has (see
  // followJobs).
  void Save(int currentUser);
  // Deletes the printer's row in the caller's save scope, and the jobs of its queue unless another
  // printer still prints to it; Remove takes it out of the list once that is committed.
  void Delete(int index);
  void Remove(int index);

private:
  // A queue a printer left: for one it moved to, or none when it was deleted.
  struct TQueueLeft {
    QString From;
    std::optional<QString> To;
  };
  // The queues the printer prints to as far as its jobs go: the one stored (none for a printer never
  // saved) and the one its job was found or scheduled under in this dialog.
  static QStringList queuesOf(const TPrinterQueueConfiguration &printer, const QHash<int, QString> &stored);
  // The jobs of the queues left, decided on the printers and jobs stored now, once the printers
  // are written: the jobs of a queue another printer still prints to stay as they are; else they
  // go on to the printer's new queue, or are deleted when it has none or its new queue has a job
  // of its own already.
  void followJobs(const std::vector<TQueueLeft> &left);

  TOracleSession *FSession;
  std::vector<std::unique_ptr<TPrinterQueueConfiguration>> FPrinters;
};
