// An interaction that passes every request to the scripted one, so that a test can look at or
// replace single requests (what a save dialog was given, the printer a job gets). Installed by
// the scope, which puts the scripted interaction back when it ends.
#pragma once

#include "platform/ui/Interaction.h"
#include "tests/support/ui/ScriptedInteraction.h"

#include <QPrinter>

class ForwardingInteraction : public ui::Interaction {
public:
  TModalResult MessageBox(const ui::MessageRequest &r) override
  {
    return testsupport::Scripted().MessageBox(r);
  }
  TModalResult ShowModal(TForm &form) override { return testsupport::Scripted().ShowModal(form); }
  QString OpenFileName(const ui::FileDialogRequest &r) override
  {
    return testsupport::Scripted().OpenFileName(r);
  }
  QString SaveFileName(const ui::FileDialogRequest &r) override
  {
    return testsupport::Scripted().SaveFileName(r);
  }
  bool ChooseFont(ui::FontRequest &r) override { return testsupport::Scripted().ChooseFont(r); }
  QStringList PrinterNames() override { return testsupport::Scripted().PrinterNames(); }
  QString DefaultPrinterName() override { return testsupport::Scripted().DefaultPrinterName(); }
  std::unique_ptr<QPrinter> CreatePrinter(const QString &name) override
  {
    return testsupport::Scripted().CreatePrinter(name);
  }
  bool OpenDocument(const QString &path) override { return testsupport::Scripted().OpenDocument(path); }
  void ShowHelp(const ui::HelpRequest &r) override { testsupport::Scripted().ShowHelp(r); }
  void Beep() override { testsupport::Scripted().Beep(); }
};

// Installs an interaction of class T for the scope's life.
template <class T> class InteractionScope {
public:
  InteractionScope()
  {
    auto own = std::make_unique<T>();
    FOwn = own.get();
    FPrevious = ui::SetInteraction(std::move(own));
  }
  ~InteractionScope() { ui::SetInteraction(std::move(FPrevious)); }
  InteractionScope(const InteractionScope &) = delete;
  InteractionScope &operator=(const InteractionScope &) = delete;
  T &operator*() const { return *FOwn; }
  T *operator->() const { return FOwn; }

private:
  T *FOwn = nullptr;
  std::unique_ptr<ui::Interaction> FPrevious;
};
