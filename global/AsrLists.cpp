/*
 * Reads the ASR printers and the processing patterns into vectors, once, in the constructors;
 * GetItem and FillStrings then answer from memory. A change in the tables therefore shows only in
 * a newly built object. Printers come over the session the caller passes.
 */
#include "global/AsrLists.h"

#include "core/MainDataModule.h"
#include "core/QueryHelpers.h"
#include "core/SafeOracleQuery.h"

#include <QComboBox>

namespace asrlists {

TPrinterQueueConfigurations::TPrinterQueueConfigurations(TOracleSession *session)
{
  TSafeOracleQuery query;
  UseSession(query, session);
  SetStatement(query, QStringLiteral("select * from ASR_PRINTER order by NAME"));
  for (query.Execute(); !query.Eof(); query.Next())
    FPrinters.push_back(
        {query.FieldAsInteger(QStringLiteral("PRINTER_ID")), query.FieldAsString(QStringLiteral("NAME"))});
}

const TPrinterQueueConfiguration *TPrinterQueueConfigurations::GetItem(int index) const
{
  // Short-circuiting keeps an index such as -1, the current index of a combo with nothing chosen,
  // away from the vector. The pointer leads into FPrinters, so it must not outlive this object.
  return index >= 0 && index < Count() ? &FPrinters[size_t(index)] : nullptr;
}

TASRProcessingPaterns::TASRProcessingPaterns()
{
  // A location chooses a pattern by its name: the patterns' timetables are the ASR dialog's to read.
  TSafeOracleQuery query;
  UseSession(query, MainDM->MainSession);
  SetStatement(query, QStringLiteral("select * from ASR_Processing_Pattern order by Pattern_Name"));
  for (query.Execute(); !query.Eof(); query.Next())
    FPatterns.push_back({query.FieldAsInteger(QStringLiteral("Pattern_ID")),
                         query.FieldAsString(QStringLiteral("Pattern_Name"))});
}

void TASRProcessingPaterns::FillStrings(QComboBox *strings) const
{
  strings->clear();
  for (const TPattern &pattern : FPatterns)
    strings->addItem(pattern.Name, pattern.PatternId);
}

} // namespace asrlists
