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
  return index >= 0 && index < Count() ? &FPrinters[size_t(index)] : nullptr;
}

TASRProcessingPaterns::TASRProcessingPaterns()
{
  TSafeOracleQuery query;
  UseSession(query, MainDM->MainSession);
  SetStatement(query, QStringLiteral("select * from ASR_Processing_Pattern order by Pattern_Name"));
  for (query.Execute(); !query.Eof(); query.Next())
    FPatterns.push_back({query.FieldAsInteger(QStringLiteral("Pattern_ID")),
                         query.FieldAsString(QStringLiteral("Pattern_Name")),
                         {}});
  SetStatement(query, QStringLiteral("select * from ASR_Processing_Schedule where  Pattern_id = :PatternID"),
               {{"PatternID", 0}});
  for (TPattern &pattern : FPatterns) {
    query.SetVariable(QStringLiteral("PatternID"), pattern.PatternId);
    for (query.Execute(); !query.Eof(); query.Next())
      pattern.Slots.emplace_back(query.FieldAsInteger(QStringLiteral("Processing_Day")),
                                 query.FieldAsDate(QStringLiteral("Processing_time")));
  }
}

void TASRProcessingPaterns::FillStrings(QComboBox *strings) const
{
  strings->clear();
  for (const TPattern &pattern : FPatterns)
    strings->addItem(pattern.Name, pattern.PatternId);
}

} // namespace asrlists
