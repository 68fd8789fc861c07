// The automated storage and retrieval settings a location chooses from: its printers and
// processing patterns, read for the location's pick lists.
#pragma once

#include <QString>
#include <vector>

class QComboBox;
class TOracleSession;

// Named apart from the ASR subsystem's own printer and pattern classes, which edit what these read.
namespace asrlists {

// An ASR printer as a location offers it: its id and name.
struct TPrinterQueueConfiguration {
  int PrinterId = 0;
  QString Name;
};

// Every ASR printer in name order. Database errors reach the caller.
class TPrinterQueueConfigurations {
public:
  explicit TPrinterQueueConfigurations(TOracleSession *session);
  int Count() const { return int(FPrinters.size()); }
  // The printer at the index; null outside 0..Count-1.
  const TPrinterQueueConfiguration *GetItem(int index) const;

private:
  std::vector<TPrinterQueueConfiguration> FPrinters;
};

// Every processing pattern in name order, read on the main session: its id and name.
class TASRProcessingPaterns {
public:
  TASRProcessingPaterns();
  // Clears the combo and adds each pattern's name with its id as the item data, in load order.
  void FillStrings(QComboBox *strings) const;

private:
  struct TPattern {
    int PatternId = 0;
    QString Name;
  };
  std::vector<TPattern> FPatterns;
};

} // namespace asrlists
