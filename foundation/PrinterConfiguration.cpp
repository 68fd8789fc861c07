/*
 * Builds the configuration object from the four settings given; the four numbered values start at
 * zero.
 */
#include "foundation/PrinterConfiguration.h"

TSimpleConfiguration::TSimpleConfiguration(const QString &printerName, quint8 orientation,
                                           const QString &text2, quint8 flag2)
    : FPrinterName(printerName), FOrientation(orientation), FText2(text2), FFlag2(flag2)
{}

IPrinterConfigurationPtr TPrinterConfigurationFactory::CreateConfiguration(const QString &printerName,
                                                                           quint8 orientation,
                                                                           const QString &text2, quint8 flag2)
{
  // Copies of the pointer share one object, so a change through one is seen through the others.
  return std::make_shared<TSimpleConfiguration>(printerName, orientation, text2, flag2);
}
