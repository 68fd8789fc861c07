// An action of the Language menu: choosing it makes its language the interface language.
#pragma once

#include "platform/ui/Actions.h"

class TLanguageAction : public TAction {
  Q_OBJECT
  Q_PROPERTY(QString LanguageName READ LanguageName WRITE SetLanguageName)

public:
  explicit TLanguageAction(const QString &caption = {}, QObject *owner = nullptr) : TAction(caption, owner) {}

  QString LanguageName() const { return FLanguageName; }
  void SetLanguageName(const QString &name) { FLanguageName = name; }

private:
  QString FLanguageName;
};
