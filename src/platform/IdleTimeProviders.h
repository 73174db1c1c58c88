#pragma once
// The real sources of the user's idle time: GNOME's idle monitor over D-Bus,
// the Wayland compositor's idle notices (WaylandIdleTime.h), the freedesktop
// screen saver over D-Bus and the X server's screen-saver extension.
// CreateIdleTimeProvider tries them in that order and keeps the first that
// answers; the X server's counter only counts outside Wayland sessions, since
// the X server of XWayland sees only the input of X clients.

#include "platform/IdleTime.h"

#include <QString>
#include <functional>
#include <memory>

class TX11IdleTime : public TIdleTimeProvider {
public:
  TX11IdleTime();
  ~TX11IdleTime() override;
  bool Available() const { return FDisplay != nullptr; }
  quint64 IdleMilliseconds() override;
  bool GrowsWithClock() const override { return true; }
  QString Name() const override { return QStringLiteral("X11 MIT-SCREEN-SAVER"); }

private:
  void* FDisplay = nullptr;  // the X display connection, owned
  void* FInfo = nullptr;     // the screen-saver info record, owned
};

// One D-Bus method that answers the idle time in milliseconds.
class TDBusIdleTime : public TIdleTimeProvider {
public:
  TDBusIdleTime(const QString& Service, const QString& Path, const QString& Interface, const QString& Method);
  static std::unique_ptr<TDBusIdleTime> Mutter();
  static std::unique_ptr<TDBusIdleTime> FreedesktopScreenSaver();
  // Asks once; false when the service doesn't answer.
  bool Available();
  quint64 IdleMilliseconds() override;
  bool GrowsWithClock() const override { return true; }
  QString Service() const { return FService; }
  QString Name() const override { return FService + QStringLiteral(" (D-Bus)"); }

private:
  bool Query(quint64& MS) const;
  QString FService, FPath, FInterface, FMethod;
  quint64 FLast = 0;
};

// A desktop service's idle time checked against the X server's own counter:
// a service may answer without counting (always 0). Until one of them has
// shown ProofMs of idleness, both are asked and the larger answer counts;
// then the one that moved is kept: the service once it reached ProofMs, the
// counter once it did while the service stayed below half of it. The
// choice is told once (to stderr, or to the function set).
class TMovingIdleTime : public TIdleTimeProvider {
public:
  TMovingIdleTime(std::unique_ptr<TIdleTimeProvider> Service, std::unique_ptr<TIdleTimeProvider> Counter,
                  quint64 ProofMs = 10000);
  quint64 IdleMilliseconds() override;
  bool GrowsWithClock() const override { return true; }
  // The chosen one's; before the choice the service's.
  QString Name() const override;
  // nullptr until the choice.
  TIdleTimeProvider* Chosen() const { return FChosen; }
  void SetOnChoice(std::function<void(const QString& Line)> Tell) { FTell = std::move(Tell); }

private:
  void Choose(TIdleTimeProvider* P, const QString& Line);
  std::unique_ptr<TIdleTimeProvider> FService, FCounter;
  TIdleTimeProvider* FChosen = nullptr;
  quint64 FProofMs;
  std::function<void(const QString&)> FTell;
};

// The first provider that answers, or nullptr when none does. On X11
// sessions a D-Bus service is checked against the X server's counter.
std::unique_ptr<TIdleTimeProvider> CreateIdleTimeProvider();
bool IsWaylandSession();
