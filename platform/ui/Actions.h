// Actions with an update handler run while the program is idle, and popup menus that know the
// control they were opened on.
#pragma once

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>
#include <functional>

// An action: Caption, Hint (the status tip), Checked, Enabled, Visible and ShortCut are the
// QAction's. OnExecute runs when it is triggered; OnUpdate runs whenever the event loop is about
// to wait for the person.
class TAction : public QAction {
  Q_OBJECT

public:
  explicit TAction(const QString &caption = {}, QObject *owner = nullptr);
  ~TAction() override;

  QString Caption() const { return text(); }
  void SetCaption(const QString &caption) { setText(caption); }
  QString Hint() const { return statusTip(); }
  void SetHint(const QString &hint) { setStatusTip(hint); }
  bool Checked() const { return isChecked(); }
  void SetChecked(bool value);
  bool Enabled() const { return isEnabled(); }
  void SetEnabled(bool value) { setEnabled(value); }
  bool Visible() const { return isVisible(); }
  void SetVisible(bool value) { setVisible(value); }
  QKeySequence ShortCut() const { return shortcut(); }
  void SetShortCut(const QKeySequence &keys) { setShortcut(keys); }

  void SetOnExecute(std::function<void()> handler) { FOnExecute = std::move(handler); }
  void SetOnUpdate(std::function<void()> handler) { FOnUpdate = std::move(handler); }
  // Runs OnExecute through the handler helper; false when there is none or it is disabled.
  bool Execute();
  // Runs OnUpdate; false when there is none.
  bool Update();

private:
  std::function<void()> FOnExecute;
  std::function<void()> FOnUpdate;
};

namespace ui {

// Runs the update handler of every action (what the event loop does when it is about to wait).
void UpdateActions();
// The number of the UpdateActions run in progress (counting from 1), or 0 outside one: handlers
// that read the same settings may read them once per run.
int UpdatePass();
// Number of idle updates the event loop has run, for tests.
int IdleUpdateCount();

} // namespace ui

// A popup menu. PopupComponent is the control it was last opened on.
class TPopupMenu : public QMenu {
  Q_OBJECT

public:
  explicit TPopupMenu(QWidget *parent = nullptr);

  QWidget *PopupComponent() const { return FPopupComponent; }
  void SetPopupComponent(QWidget *control) { FPopupComponent = control; }
  bool AutoPopup() const { return FAutoPopup; }
  void SetAutoPopup(bool value) { FAutoPopup = value; }
  void SetOnPopup(std::function<void()> handler) { FOnPopup = std::move(handler); }

  // Opens the menu for a control at a global position: PopupComponent, then OnPopup, then the
  // menu shows (it does not block).
  void PopupFor(QWidget *control, const QPoint &globalPos);
  // Adds the "What's This?" entry that shows the help context of the control the menu was
  // opened on.
  QAction *AddWhatsThisItem(const QString &name = QStringLiteral("WhatsThisMenuItem"));

private:
  QPointer<QWidget> FPopupComponent;
  bool FAutoPopup = true;
  std::function<void()> FOnPopup;
};

namespace ui {

// Gives the control the popup menu: a context-menu request opens it for the control (when the
// menu's AutoPopup is set).
void SetPopupMenu(QWidget *control, TPopupMenu *menu);
TPopupMenu *PopupMenu(const QWidget *control);

// When the item belongs to a popup menu opened on a control, shows the help popup of that
// control's help context; otherwise nothing happens.
void ShowWhatsThisHelp(QObject *item);

} // namespace ui
