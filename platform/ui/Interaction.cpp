/*
 * Keeps the one interaction object behind the free dialog functions: SetInteraction swaps it in,
 * and MessageDlg and ShowMessage reach it through Interact.
 */
#include "platform/ui/Interaction.h"

#include "platform/rtl/Beep.h"

#include <QtGlobal>

namespace ui {

namespace {
std::unique_ptr<Interaction> &installed()
{
  static std::unique_ptr<Interaction> interaction;
  return interaction;
}
} // namespace

Interaction &Interact()
{
  if (!installed())
    qFatal("No interaction is installed: nothing could answer a dialog");
  return *installed();
}

std::unique_ptr<Interaction> SetInteraction(std::unique_ptr<Interaction> interaction)
{
  // The swap leaves the replaced object in the parameter, to be returned. The beep sink looks the
  // interaction up at each beep, so it holds no pointer to a replaced one.
  std::swap(installed(), interaction);
  if (installed())
    SetBeepSink([](unsigned) { Interact().Beep(); });
  else
    SetBeepSink({});
  return interaction;
}

} // namespace ui

TModalResult MessageDlg(const QString &text, int type, TMsgDlgButtons buttons, int helpContext)
{
  return ui::Interact().MessageBox({text, type, buttons, helpContext});
}

void ShowMessage(const QString &text)
{
  MessageDlg(text, mtCustom, mbOK, 0);
}
