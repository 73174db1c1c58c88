#include "platform/SessionEnd.h"

#include "util/VYMessages.h"

#include <fcntl.h>
#include <unistd.h>
#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <csignal>

namespace {
int GPipe[2] = {-1, -1};
// A signal the event loop hasn't taken yet, and how long it may wait.
volatile sig_atomic_t GPending = 0;
volatile sig_atomic_t GStuckSeconds = 10;

// The signal's own action: the process ends as if nobody had caught it.
void EndBySignal(int Signal)
{
  struct sigaction Action {};
  Action.sa_handler = SIG_DFL;
  sigemptyset(&Action.sa_mask);
  sigaction(Signal, &Action, nullptr);
  sigset_t Set;
  sigemptyset(&Set);
  sigaddset(&Set, Signal);
  sigprocmask(SIG_UNBLOCK, &Set, nullptr);
  ::raise(Signal);
}

// The event loop didn't answer: the program hangs, and a hanging program
// would keep the session from ending. It ends now, unsaved.
void OnStuck(int) { EndBySignal(GPending ? int(GPending) : SIGTERM); }

void OnSignal(int Signal)
{
  if (GPending) {
    EndBySignal(Signal);  // asked again while the first request still waits
    return;
  }
  GPending = Signal;
  ::alarm(unsigned(GStuckSeconds));
  const char C = char(Signal);
  [[maybe_unused]] const ssize_t N = ::write(GPipe[1], &C, 1);
}
}

void SetSessionEndStuckSeconds(int Seconds) { GStuckSeconds = Seconds; }

TSessionEndWatcher::TSessionEndWatcher(QObject* Parent) : QObject(Parent)
{
  if (GPipe[0] < 0 && ::pipe2(GPipe, O_CLOEXEC | O_NONBLOCK) != 0)
    return;
  FNotifier = new QSocketNotifier(GPipe[0], QSocketNotifier::Read, this);
  connect(FNotifier, &QSocketNotifier::activated, this, [this] {
    char Buf[16];
    while (::read(GPipe[0], Buf, sizeof Buf) > 0) {
    }
    ::alarm(0);  // the loop answered: saving may take its time
    GPending = 0;
    // From now on nobody is asked: a box would keep the program alive.
    SetSessionEnds(true);
    emit SessionEnding();
  });
  struct sigaction Action {};
  Action.sa_handler = OnSignal;
  sigemptyset(&Action.sa_mask);
  Action.sa_flags = SA_RESTART;
  for (int Signal : {SIGTERM, SIGHUP, SIGINT})
    sigaction(Signal, &Action, nullptr);
  struct sigaction Stuck {};
  Stuck.sa_handler = OnStuck;
  sigemptyset(&Stuck.sa_mask);
  sigaction(SIGALRM, &Stuck, nullptr);
  if (auto* App = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    connect(App, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) {
      SetSessionEnds(true);
      emit SessionEnding();
    });
}

TSessionEndWatcher::~TSessionEndWatcher()
{
  struct sigaction Action {};
  Action.sa_handler = SIG_DFL;
  ::alarm(0);
  GPending = 0;
  SetSessionEnds(false);
  for (int Signal : {SIGTERM, SIGHUP, SIGINT, SIGALRM})
    sigaction(Signal, &Action, nullptr);
}
