// The names of the six kinds of purchase order (ORDER_TYPE 0 to 5), translated on use. The
// acquisitions subsystem makes the one module when the program starts.
#pragma once

#include "foundation/DataModule.h"

#include <QString>
#include <utility>
#include <vector>

class TMessageString;

class TPOTypesModule : public TDataModule {
  Q_OBJECT

public:
  explicit TPOTypesModule(QObject *owner = nullptr);
  ~TPOTypesModule() override;

  // Makes the program's module unless it is there (owned by the application).
  static void Create();

  // The type's name in the current language; false (and the name untouched) outside 0 to 5.
  bool GetPOTypeName(int orderType, QString &name) const;
  // Appends the six names in type order, each with its type.
  void FillPOTypes(std::vector<std::pair<int, QString>> &list) const;

  TMessageString *const POTypeMonograph;
  TMessageString *const POTypeSerial;
  TMessageString *const POTypeStandingOrder;
  TMessageString *const POTypeMonographSet;
  TMessageString *const POTypePlannedOrder;
  TMessageString *const POTypeMultiVolume;

private:
  const TMessageString *message(int orderType) const;
};

// The program's module; null before it is made.
extern TPOTypesModule *POTypesModule;
