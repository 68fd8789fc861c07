// A data module: a non-visual owner of components (actions, message strings, sessions) that lives
// for the program run. The application keeps the open data modules in the order they were created.
#pragma once

#include "platform/ui/Forms.h"

#include <QObject>

class TDataModule : public QObject {
  Q_OBJECT

public:
  explicit TDataModule(QObject *owner = nullptr);
  ~TDataModule() override;

  QString Name() const { return objectName(); }
  void SetName(const QString &name) { setObjectName(name); }

  // The named components it holds, in creation order.
  QList<QObject *> Components() const { return FComponents->Components(); }
  QObject *FindComponent(const QString &name) const { return FComponents->FindComponent(name); }

  // The data modules open in the application, in creation order.
  static QList<TDataModule *> DataModules();

private:
  ui::ComponentList *FComponents;
};
