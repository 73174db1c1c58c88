/*
 * Turns the break scheduler's state into the short text of the countdown. The checks run in a
 * fixed order: the scheduler's own state, a standstill from a timed pause or off hours, absence, a
 * waiting prompter, and only then the remaining time. Because of that order, a paused or stopped
 * timer never shows a time.
 */
#include "controls/CountdownText.h"

#include "schedule/BreakScheduler.h"
#include "util/Clock.h"
#include "util/VYUtil.h"

#include <algorithm>

namespace {
// "14:30" today, "morgen 08:00", else "30.03. 08:00".
QString PauseEndText(const QDateTime& Until)
{
  // For example, on 12 May an end of 13 May 08:00 gives "morgen 08:00", and 14 May 08:00 gives
  // "14.05. 08:00".
  const QString Time = Until.toString(QStringLiteral("HH:mm"));
  const QDate Today = Clock().Now().date();
  if (Until.date() == Today)
    return Time;
  if (Until.date() == Today.addDays(1))
    return QStringLiteral("morgen ") + Time;
  return Until.toString(QStringLiteral("dd.MM. ")) + Time;
}
}

QString CountdownText(const TBreakScheduler& Scheduler)
{
  switch (Scheduler.State()) {
    case TBreakScheduler::ssCreating: return QString();
    case TBreakScheduler::ssPaused: return QStringLiteral("Timer pausiert!");
    case TBreakScheduler::ssOff: return QStringLiteral("Timer ist aus!");
    case TBreakScheduler::ssRunning: break;
  }
  switch (Scheduler.StandsStill()) {
    case TBreakScheduler::ssTimedPause:
      return QStringLiteral("pausiert bis %1").arg(PauseEndText(Scheduler.PausedUntil()));
    case TBreakScheduler::ssOffHours: return QStringLiteral("Feierabend");
    case TBreakScheduler::ssNone: break;
  }
  if (Scheduler.ShowsAway())
    return QStringLiteral("inaktiv");
  if (Scheduler.PrompterWaiting())
    return QStringLiteral("wartet (%1)").arg(Scheduler.HoldReason());
  // A time already past is shown as zero rather than as a negative value.
  return FormatDateTimeVY(QStringLiteral("HH:NN:SS"), SecondsToTime(std::max(Scheduler.SecondsToGo(), 0)));
}
