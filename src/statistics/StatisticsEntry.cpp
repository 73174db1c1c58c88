// The module's one exported function.
#include "statistics/StatisticsDlg.h"

extern "C" Q_DECL_EXPORT QWidget* mvt_create_statistics_window(QWidget* Parent, const TStatisticsSource& Source)
{
  auto* Dlg = new TStatisticsDlg(Source, Parent);
  // WA_DeleteOnClose makes closing the window delete it, so the caller keeps no ownership of the
  // returned window.
  Dlg->setAttribute(Qt::WA_DeleteOnClose);
  return Dlg;
}
