// The main window's side of the statistics: it owns the recorder, which
// follows the break scheduler, and opens "Statistik" from the module that
// holds the window and its chart.
#include "app/MainDlg.h"

#include "platform/DesktopNotification.h"
#include "schedule/StatsRecorder.h"
#include "statistics/StatisticsWindow.h"
#include "storage/Settings.h"
#include "util/Clock.h"
#include "util/VYMessages.h"
#include "util/VYUtil.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLibrary>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QSystemTrayIcon>

namespace {
// Warnings about loading the statistics module go to this category.
Q_LOGGING_CATEGORY(lcStatistics, "mvt.statistics")

struct TStatisticsModule {
  QString Path;
  std::unique_ptr<QLibrary> Library;
  TCreateStatisticsWindowFunc Create = nullptr;
};

TStatisticsModule& Module()
{
  // A function-local static, built on first use and kept until the program ends, so the loaded
  // library stays loaded.
  static TStatisticsModule M;
  return M;
}

TCreateStatisticsWindowFunc StatisticsEntry()
{
  TStatisticsModule& M = Module();
  // Only a successful lookup is cached. After a failure, every call builds a new QLibrary,
  // replacing the last one, and tries again.
  if (M.Create)
    return M.Create;
  M.Library = std::make_unique<QLibrary>(StatisticsModulePath());
  if (M.Library->load())
    M.Create = reinterpret_cast<TCreateStatisticsWindowFunc>(M.Library->resolve(STATISTICS_WINDOW_ENTRY));
  if (!M.Create)
    qCWarning(lcStatistics) << "statistics module not loaded:" << M.Library->errorString();
  return M.Create;
}

QString DesktopFileDialog(QWidget* Parent, const QString& Caption, const QString& Proposal)
{
  QString Folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // The home folder is used when the system reports no documents folder or the folder does not
  // exist.
  if (Folder.isEmpty() || !QDir(Folder).exists())
    Folder = QDir::homePath();
  QFileDialog Dialog(Parent, Caption, QDir(Folder).filePath(Proposal), QStringLiteral("CSV-Dateien (*.csv)"));
  Dialog.setAcceptMode(QFileDialog::AcceptSave);
  Dialog.setDefaultSuffix(QStringLiteral("csv"));
  // An empty string means the user cancelled or chose no file.
  return Dialog.exec() == QDialog::Accepted && !Dialog.selectedFiles().isEmpty() ? Dialog.selectedFiles().first()
                                                                                 : QString();
}
}

QString StatisticsModulePath()
{
  // An empty Path means the library next to the executable is used.
  return Module().Path.isEmpty() ? AppDirAnd(QStringLiteral("libmvt_statistics.so")) : Module().Path;
}

void SetStatisticsModulePath(const QString& Path)
{
  // Once the entry point has been resolved, a new path is ignored, so the module in use is never
  // swapped.
  if (!Module().Create)
    Module().Path = Path;
}

TStatisticsSaveFileFunc& StatisticsSaveFileName()
{
  // A replaceable function object, with the desktop file dialog as its default.
  static TStatisticsSaveFileFunc Func = DesktopFileDialog;
  return Func;
}

void TMainDlg::SetupStatistics()
{
  // The recorder is parented to the dialog, follows the scheduler's events from here on and
  // reports trouble through Notice.
  FStats = new TStatsRecorder(TStatsStore::DefaultFileName(), this);
  FStats->SetEnabled(FSettings->Statistics);
  FStats->Watch(*FScheduler);
  connect(FStats, &TStatsRecorder::Notice, this, &TMainDlg::ShowStatisticsNotice);
  // The menu action is hidden when statistics are off, and acStatisticsExecute checks the same
  // setting again.
  acStatistics->setVisible(FSettings->Statistics);
}

void TMainDlg::ShowStatisticsNotice(const QString& Text)
{
  // A notice, not a box: the trouble shows while the user works or exercises.
  TDesktopNotification Note;
  Note.AppName = FInfo.ProductName;
  Note.Title = QStringLiteral("%1: Statistik").arg(FInfo.ProductName);
  Note.Text = Text;
  Note.IconName = QStringLiteral("dialog-warning");
  // The fallback gets its own copy of Note. The QPointer makes the fallback do nothing if the tray
  // icon has been deleted or hidden by then.
  ShowDesktopNotification(Note, [Icon = QPointer<QSystemTrayIcon>(TaskIcon), Note] {
    if (Icon && Icon->isVisible())
      Icon->showMessage(Note.Title, Note.Text, QSystemTrayIcon::Warning);
  });
}

void TMainDlg::acStatisticsExecute()
{
  if (!FSettings->Statistics)
    return;
  // An open statistics window is brought to the front instead of creating a second one.
  if (FStatisticsWindow) {
    FStatisticsWindow->show();
    FStatisticsWindow->raise();
    FStatisticsWindow->activateWindow();
    return;
  }
  TStatisticsSource Source;
  // The callbacks capture the recorder pointer, not the dialog.
  TStatsRecorder* Stats = FStats;
  Source.Days = [Stats](const QDate& First, const QDate& Last) { return Stats->Days(First, Last); };
  Source.DaysLater = [Stats](const QDate& First, const QDate& Last, TStatisticsSource::TDaysDone Done) {
    Stats->DaysLater(First, Last, std::move(Done));
  };
  Source.Today = [] { return Clock().Now().date(); };
  Source.Clear = [Stats] {
    if (Stats->Clear())
      return true;
    ShowErrorMsg(QStringLiteral("Die Statistik konnte nicht gelöscht werden."));
    return false;
  };
  Source.SaveFileName = [](QWidget* Parent, const QString& Caption, const QString& Proposal) {
    // StatisticsSaveFileName is read at call time, so a replacement installed later still takes
    // effect.
    return StatisticsSaveFileName()(Parent, Caption, Proposal);
  };
  Source.Ask = [](QWidget*, const QString& Question) {
    return VYMessageBox(Question, TMsgIcon::Question, TMsgButtons::YesNo) == TMsgResult::Yes;
  };
  Source.Tell = [](QWidget*, const QString& Text, bool Error) {
    VYMessageBox(Text, Error ? TMsgIcon::Error : TMsgIcon::Information, TMsgButtons::Ok);
  };
  // The module is loaded only when the window is first opened. If loading fails, the prepared
  // source is simply dropped.
  const TCreateStatisticsWindowFunc Create = StatisticsEntry();
  if (!Create) {
    ShowErrorMsg(QStringLiteral("Das Statistikfenster kann nicht geöffnet werden: Die Datei \"%1\" fehlt oder ist "
                                "beschädigt.")
                     .arg(QDir::toNativeSeparators(StatisticsModulePath())));
    return;
  }
  FStatisticsWindow = Create(this, Source);
  FStatisticsWindow->setWindowTitle(QStringLiteral("Statistik - %1").arg(FInfo.ProductName));
  FStatisticsWindow->setWindowIcon(windowIcon());
  FStatisticsWindow->show();
}
