/*
 * Records break statistics through a TStatsRecorder that is created at construction and watches
 * the scheduler. It opens the statistics window from a shared library that is loaded only on the
 * first Open. Module() keeps one process-wide record of the library path, the library and its
 * resolved entry; once the entry is resolved, later opens reuse it and SetModulePath changes
 * nothing. Open wraps the recorder, clock, message boxes and the replaceable save dialog into a
 * TStatisticsSource for the window, and brings back the existing window while one exists.
 */
#include "app/StatisticsLauncher.h"

#include "app/TrayIcon.h"
#include "platform/DesktopNotification.h"
#include "schedule/StatsRecorder.h"
#include "statistics/StatisticsWindow.h"
#include "util/Clock.h"
#include "util/VYMessages.h"
#include "util/VYUtil.h"

#include <QDir>
#include <QFileDialog>
#include <QLibrary>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QWidget>

namespace {
Q_LOGGING_CATEGORY(lcStatistics, "mvt.statistics")

struct TStatisticsModule {
  QString Path;
  std::unique_ptr<QLibrary> Library;
  TCreateStatisticsWindowFunc Create = nullptr;
};

TStatisticsModule& Module()
{
  // Function-local static, built on first use and shared by every caller in the process.
  static TStatisticsModule M;
  return M;
}

TCreateStatisticsWindowFunc StatisticsEntry()
{
  TStatisticsModule& M = Module();
  // A failed attempt leaves Create null, so the next Open tries again with a fresh QLibrary.
  if (M.Create)
    return M.Create;
  M.Library = std::make_unique<QLibrary>(TStatisticsLauncher::ModulePath());
  if (M.Library->load())
    M.Create = reinterpret_cast<TCreateStatisticsWindowFunc>(M.Library->resolve(STATISTICS_WINDOW_ENTRY));
  if (!M.Create)
    qCWarning(lcStatistics) << "statistics module not loaded:" << M.Library->errorString();
  return M.Create;
}

QString DesktopFileDialog(QWidget* Parent, const QString& Caption, const QString& Proposal)
{
  QString Folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // Falls back to the home folder when the documents location is empty or does not exist.
  if (Folder.isEmpty() || !QDir(Folder).exists())
    Folder = QDir::homePath();
  QFileDialog Dialog(Parent, Caption, QDir(Folder).filePath(Proposal), QStringLiteral("CSV-Dateien (*.csv)"));
  Dialog.setAcceptMode(QFileDialog::AcceptSave);
  Dialog.setDefaultSuffix(QStringLiteral("csv"));
  // An empty string means the dialog was cancelled or returned no file.
  return Dialog.exec() == QDialog::Accepted && !Dialog.selectedFiles().isEmpty() ? Dialog.selectedFiles().first()
                                                                                 : QString();
}
}

QString TStatisticsLauncher::ModulePath()
{
  return Module().Path.isEmpty() ? AppDirAnd(QStringLiteral("libmvt_statistics.so")) : Module().Path;
}

void TStatisticsLauncher::SetModulePath(const QString& Path)
{
  // Once the entry is resolved, the path stays fixed, so the file named in Open's error message is
  // the one that was loaded.
  if (!Module().Create)
    Module().Path = Path;
}

TStatisticsLauncher::TSaveFileFunc& TStatisticsLauncher::SaveFileName()
{
  // A static std::function that tests can assign; Open's lambda calls through it on every export,
  // so a replacement set after the window opened still takes effect.
  static TSaveFileFunc Func = DesktopFileDialog;
  return Func;
}

TStatisticsLauncher::TStatisticsLauncher(TBreakScheduler& Scheduler, bool Enabled, const QString& ProductName,
                                         QWidget* Window, TTrayIcon* Tray)
    : QObject(Window), FEnabled(Enabled), FProductName(ProductName), FWindow(Window), FTray(Tray)
{
  setObjectName(QStringLiteral("StatisticsLauncher"));
  FRecorder = new TStatsRecorder(TStatsStore::DefaultFileName(), this);
  FRecorder->SetEnabled(Enabled);
  FRecorder->Watch(Scheduler);
  connect(FRecorder, &TStatsRecorder::Notice, this, &TStatisticsLauncher::ShowNotice);
}

void TStatisticsLauncher::ShowNotice(const QString& Text)
{
  // A notice, not a box: the trouble shows while the user works or exercises.
  TDesktopNotification Note;
  Note.AppName = FProductName;
  Note.Title = QStringLiteral("%1: Statistik").arg(FProductName);
  Note.Text = Text;
  Note.IconName = QStringLiteral("dialog-warning");
  // FTray is a QPointer, so a missing or deleted tray icon falls back to a plain desktop
  // notification without a balloon.
  if (FTray)
    FTray->Tell(Note, QSystemTrayIcon::Warning);
  else
    ShowDesktopNotification(Note, {});
}

void TStatisticsLauncher::Open()
{
  if (!FEnabled)
    return;
  // The QPointer becomes null once the window is destroyed, after which a new window is created.
  if (FStatisticsWindow) {
    FStatisticsWindow->show();
    FStatisticsWindow->raise();
    FStatisticsWindow->activateWindow();
    return;
  }
  TStatisticsSource Source;
  // The callbacks hold the raw recorder pointer; the recorder is this launcher's child.
  TStatsRecorder* Stats = FRecorder;
  Source.Days = [Stats](const QDate& First, const QDate& Last) { return Stats->Days(First, Last); };
  Source.DaysLater = [Stats](const QDate& First, const QDate& Last, TStatisticsSource::TDaysDone Done) {
    Stats->DaysLater(First, Last, std::move(Done));
  };
  Source.Today = [] { return Clock().Now().date(); };
  Source.Clear = [Stats] {
    // A failed clear shows an error box and returns false to the window.
    if (Stats->Clear())
      return true;
    ShowErrorMsg(QStringLiteral("Die Statistik konnte nicht gelöscht werden."));
    return false;
  };
  Source.SaveFileName = [](QWidget* Parent, const QString& Caption, const QString& Proposal) {
    return SaveFileName()(Parent, Caption, Proposal);
  };
  Source.Ask = [](QWidget*, const QString& Question) {
    return VYMessageBox(Question, TMsgIcon::Question, TMsgButtons::YesNoDefaultNo) == TMsgResult::Yes;
  };
  Source.Tell = [](QWidget*, const QString& Text, bool Error) {
    VYMessageBox(Text, Error ? TMsgIcon::Error : TMsgIcon::Information, TMsgButtons::Ok);
  };
  // The library is loaded here, on the first opening, and not when the program starts.
  const TCreateStatisticsWindowFunc Create = StatisticsEntry();
  if (!Create) {
    ShowErrorMsg(QStringLiteral("Das Statistikfenster kann nicht geöffnet werden: Die Datei \"%1\" fehlt oder ist "
                                "beschädigt.")
                     .arg(QDir::toNativeSeparators(ModulePath())));
    return;
  }
  FStatisticsWindow = Create(FWindow, Source);
  FStatisticsWindow->setObjectName(QStringLiteral("StatisticsWindow"));
  FStatisticsWindow->setWindowTitle(QStringLiteral("Statistik - %1").arg(FProductName));
  FStatisticsWindow->setWindowIcon(FWindow->windowIcon());
  FStatisticsWindow->show();
}
