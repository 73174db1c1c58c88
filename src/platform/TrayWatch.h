#pragma once
// Tells when a notification area appears or goes away, without asking
// every few seconds: an XEmbed tray manager taking its selection or its
// window going (which Qt's X11 platform learns from the X server anyway, for
// its own tray icons), and a StatusNotifierItem watcher coming onto or
// leaving the session bus. Changed() comes from the event loop, after Qt's
// own handlers have seen the same news, so the tray's state asked then is
// the new one.

#include <QObject>

class TTrayWatch : public QObject {
  Q_OBJECT

public:
  explicit TTrayWatch(QObject* Parent = nullptr);
  // Whether the X server's news reach this watch (Qt's X11 platform).
  bool WatchesXEmbed() const { return FXEmbed; }

signals:
  void Changed();

private slots:
  void XEmbedTrayChanged();

private:
  bool FXEmbed = false;
};
