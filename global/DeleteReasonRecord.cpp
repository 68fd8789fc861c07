/*
 * Builds a reason record from its four values through the setters and returns it as a shared
 * pointer to the interface, with ownership shared among its holders.
 */
#include "global/DeleteReasonRecord.h"

IDeleteReasonRecordPtr TDeleteReasonRecordFactory::CreateDeleteReason(int id, const QString &code,
                                                                      const QString &description,
                                                                      int reasonType)
{
  auto reason = std::make_shared<TDeleteReasonRecord>();
  reason->SetId(id);
  reason->SetCode(code);
  reason->SetDescription(description);
  reason->SetReasonType(reasonType);
  return reason;
}
