#include "controls/CountdownText.h"

#include "schedule/BreakScheduler.h"
#include "util/VYUtil.h"

#include <algorithm>

QString CountdownText(const TBreakScheduler& Scheduler)
{
  switch (Scheduler.State()) {
    case TBreakScheduler::ssCreating: return QString();
    case TBreakScheduler::ssPaused: return QStringLiteral("Timer pausiert!");
    case TBreakScheduler::ssOff: return QStringLiteral("Timer ist aus!");
    case TBreakScheduler::ssRunning: break;
  }
  if (Scheduler.ShowsAway())
    return QStringLiteral("inaktiv");
  if (Scheduler.PrompterWaiting())
    return QStringLiteral("wartet (%1)").arg(Scheduler.HoldReason());
  return FormatDateTimeVY(QStringLiteral("HH:NN:SS"), SecondsToTime(std::max(Scheduler.SecondsToGo(), 0)));
}
