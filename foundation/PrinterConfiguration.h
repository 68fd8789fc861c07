// The printer a print-out goes to and its orientation, with a second group of settings that the
// formatter keeps for the callers that use them.
#pragma once

#include "foundation/Interface.h"

#include <QString>

// TPrintFormatter compares with poLandscape alone, so any other number prints as portrait.
enum : quint8 { poPortrait = 0, poLandscape = 1 };

// The settings as a print job sees them. TPrintFormatter reads the printer name and the
// orientation when a document begins and uses none of the others.
class IPrinterConfiguration : public IInterface {
public:
  // An empty name, or one that is not installed, leads to the default printer unless SetPrinter
  // has chosen one.
  virtual QString GetPrinterName() const = 0;
  // Applied only together with a printer found by name; the default printer keeps its own
  // orientation.
  virtual quint8 GetOrientation() const = 0;
  virtual quint16 GetValue1() const = 0;
  virtual quint16 GetValue2() const = 0;
  virtual QString GetText2() const = 0;
  virtual quint8 GetFlag2() const = 0;
  virtual quint16 GetValue3() const = 0;
  virtual quint16 GetValue4() const = 0;
  // Takes effect at the next BeginDocument; a running job stays on the printer it began with.
  virtual void SetPrinterName(const QString &value) = 0;
  virtual void SetOrientation(quint8 value) = 0;
  virtual void SetValue1(quint16 value) = 0;
  virtual void SetValue2(quint16 value) = 0;
  virtual void SetText2(const QString &value) = 0;
  virtual void SetFlag2(quint8 value) = 0;
  virtual void SetValue3(quint16 value) = 0;
  virtual void SetValue4(quint16 value) = 0;
};

using IPrinterConfigurationPtr = std::shared_ptr<IPrinterConfiguration>;

// A plain store: the setters keep what they are given, without a range check, and no field affects
// another.
class TSimpleConfiguration final : public IPrinterConfiguration {
public:
  TSimpleConfiguration(const QString &printerName, quint8 orientation, const QString &text2, quint8 flag2);

  QString GetPrinterName() const override { return FPrinterName; }
  quint8 GetOrientation() const override { return FOrientation; }
  quint16 GetValue1() const override { return FValue1; }
  quint16 GetValue2() const override { return FValue2; }
  QString GetText2() const override { return FText2; }
  quint8 GetFlag2() const override { return FFlag2; }
  quint16 GetValue3() const override { return FValue3; }
  quint16 GetValue4() const override { return FValue4; }
  void SetPrinterName(const QString &value) override { FPrinterName = value; }
  void SetOrientation(quint8 value) override { FOrientation = value; }
  void SetValue1(quint16 value) override { FValue1 = value; }
  void SetValue2(quint16 value) override { FValue2 = value; }
  void SetText2(const QString &value) override { FText2 = value; }
  void SetFlag2(quint8 value) override { FFlag2 = value; }
  void SetValue3(quint16 value) override { FValue3 = value; }
  void SetValue4(quint16 value) override { FValue4 = value; }

private:
  QString FPrinterName;
  // Like FFlag2 it has no initial value here, so a further constructor must set both.
  quint8 FOrientation;
  quint16 FValue1 = 0;
  quint16 FValue2 = 0;
  QString FText2;
  quint8 FFlag2;
  quint16 FValue3 = 0;
  quint16 FValue4 = 0;
};

class TPrinterConfigurationFactory {
public:
  // Makes a new object at each call; the orientation is passed on unchecked.
  static IPrinterConfigurationPtr CreateConfiguration(const QString &printerName, quint8 orientation,
                                                      const QString &text2, quint8 flag2);
};
