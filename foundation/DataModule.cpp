/*
 * Keeps one program-wide list that each module's constructor joins and destructor leaves.
 */
#include "foundation/DataModule.h"

namespace {

QList<TDataModule *> &openModules()
{
  static QList<TDataModule *> modules;
  return modules;
}

} // namespace

TDataModule::TDataModule(QObject *owner) : QObject(owner), FComponents(new ui::ComponentList(this))
{
  openModules().append(this);
}

TDataModule::~TDataModule()
{
  openModules().removeOne(this);
}

QList<TDataModule *> TDataModule::DataModules()
{
  // Returned by value, so later openings and closings leave the caller's list unchanged.
  return openModules();
}
