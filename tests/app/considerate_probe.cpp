// Stand-ins for the considerate-breaks test on a real X server:
//   considerate_probe fullscreen TITLE LEAVE_FILE   a window of another program in
//       full screen; it leaves full screen once LEAVE_FILE exists
//   considerate_probe notifyd                       a notification server on the session
//       bus whose do-not-disturb ("Inhibited") is on
//   considerate_probe countdown SECONDS [own|mic]   the break scheduler with the desktop's
//       do-not-disturb source; prints "waiting (...)" while the prompter waits and
//       "prompter" when it would show, then ends; "own" first shows a full-screen
//       window of its own, "mic" also holds it while the sound server has a recording
#include "common/Fakes.h"
#include "controls/CountdownText.h"
#include "platform/DoNotDisturb.h"
#include "platform/MicrophoneUse.h"
#include "schedule/BreakScheduler.h"

#include <QApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace {
class TInhibitedServer : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
  Q_PROPERTY(bool Inhibited READ Inhibited)

public:
  bool Inhibited() const { return true; }

public slots:
  QStringList GetCapabilities() { return {QStringLiteral("body")}; }
};

void Say(const QString& Text)
{
  std::printf("%s\n", qPrintable(Text));
  std::fflush(stdout);
}

int FullScreen(const QString& Title, const QString& LeaveFile)
{
  QWidget W;
  W.setWindowTitle(Title);
  W.showFullScreen();
  QTimer Poll;
  QObject::connect(&Poll, &QTimer::timeout, &W, [&] {
    if (QFile::exists(LeaveFile) && W.isFullScreen()) {
      W.showNormal();
      W.setGeometry(100, 100, 400, 300);
      Say(QStringLiteral("normal"));
    }
  });
  Poll.start(200);
  return QApplication::exec();
}

int NotificationServer()
{
  QDBusConnection Bus = QDBusConnection::sessionBus();
  TInhibitedServer Server;
  if (!Bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &Server,
                          QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties) ||
      !Bus.registerService(QStringLiteral("org.freedesktop.Notifications"))) {
    Say(QStringLiteral("could not take the notification service"));
    return 1;
  }
  Say(QStringLiteral("serving"));
  return QApplication::exec();
}

int Countdown(int Seconds, bool OwnFullScreen, bool Microphone)
{
  QWidget Own;
  if (OwnFullScreen) {
    Own.setWindowTitle(QStringLiteral("Eigenes Vollbild"));
    Own.showFullScreen();
  }
  TDesktopDoNotDisturb Desktop;
  TTimedCatalogues Catalogues;
  TBreakScheduler S;
  S.SetCatalogues(&Catalogues);
  S.IdleLongerThan = [](quint32) { return false; };
  S.HoldPrompter = [&Desktop] { return Desktop.Reason(); };
  TMicrophoneUse Mic;
  if (Microphone) {
    if (!Mic.Start()) {
      Say(QStringLiteral("no sound server"));
      return 1;
    }
    S.MicrophoneInUse = [&Mic] { return Mic.InUse(); };
  }
  QElapsedTimer Clock;
  S.ShowPrompter = [&](TExerciseType) {
    Say(QStringLiteral("prompter after %1 s").arg(Clock.elapsed() / 1000));
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    return TPrompterAnswer{false, 60 * 60};
  };
  QString Last;
  QObject::connect(&S, &TBreakScheduler::Ticked, [&] {
    if (CountdownText(S) != Last && S.PrompterWaiting())
      Say(CountdownText(S));
    Last = CountdownText(S);
  });
  S.SetInterval(15);
  S.EndStartUp();
  S.SetSecondsToGo(Seconds + 1);
  // Once the own window is up and active, the countdown starts.
  QTimer::singleShot(OwnFullScreen ? 1500 : 0, &S, [&] {
    Clock.start();
    S.Start(true);
  });
  return QApplication::exec();
}
}

int main(int argc, char** argv)
{
  QApplication App(argc, argv);
  const QString Mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
  if (Mode == QLatin1String("fullscreen") && argc > 3)
    return FullScreen(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
  if (Mode == QLatin1String("notifyd"))
    return NotificationServer();
  if (Mode == QLatin1String("countdown") && argc > 2)
    return Countdown(std::atoi(argv[2]), argc > 3 && QLatin1String(argv[3]) == QLatin1String("own"),
                     argc > 3 && QLatin1String(argv[3]) == QLatin1String("mic"));
  std::fprintf(stderr, "usage: %s fullscreen TITLE LEAVE_FILE | notifyd | countdown SECONDS [own|mic]\n", argv[0]);
  return 2;
}

#include "considerate_probe.moc"
