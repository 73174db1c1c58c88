#include "platform/SessionEnd.h"

#include <fcntl.h>
#include <unistd.h>
#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <csignal>

namespace {
int GPipe[2] = {-1, -1};

void OnSignal(int Signal)
{
  const char C = char(Signal);
  [[maybe_unused]] const ssize_t N = ::write(GPipe[1], &C, 1);
}
}

TSessionEndWatcher::TSessionEndWatcher(QObject* Parent) : QObject(Parent)
{
  if (GPipe[0] < 0 && ::pipe2(GPipe, O_CLOEXEC | O_NONBLOCK) != 0)
    return;
  FNotifier = new QSocketNotifier(GPipe[0], QSocketNotifier::Read, this);
  connect(FNotifier, &QSocketNotifier::activated, this, [this] {
    char Buf[16];
    while (::read(GPipe[0], Buf, sizeof Buf) > 0) {
    }
    emit SessionEnding();
  });
  struct sigaction Action {};
  Action.sa_handler = OnSignal;
  sigemptyset(&Action.sa_mask);
  Action.sa_flags = SA_RESTART;
  for (int Signal : {SIGTERM, SIGHUP, SIGINT})
    sigaction(Signal, &Action, nullptr);
  if (auto* App = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    connect(App, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { emit SessionEnding(); });
}

TSessionEndWatcher::~TSessionEndWatcher()
{
  struct sigaction Action {};
  Action.sa_handler = SIG_DFL;
  for (int Signal : {SIGTERM, SIGHUP, SIGINT})
    sigaction(Signal, &Action, nullptr);
}
