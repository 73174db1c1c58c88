#pragma once
// The statistics as the program runs them: the recorder that follows the
// break scheduler, and "Statistik", opened from the module that holds the
// window and its chart (loaded at the first opening: the program starts
// without the database and the chart). Trouble with the file is told in a
// notice, not a box.

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;
class TBreakScheduler;
class TStatsRecorder;
class TTrayIcon;

class TStatisticsLauncher : public QObject {
  Q_OBJECT

public:
  // Enabled: the administrator's right; without it nothing is recorded and
  // the window is not opened. The statistics window is Window's child; Tray
  // shows the notices where no notification daemon does.
  TStatisticsLauncher(TBreakScheduler& Scheduler, bool Enabled, const QString& ProductName, QWidget* Window,
                      TTrayIcon* Tray);

  TStatsRecorder& Recorder() { return *FRecorder; }
  // Opens the statistics window, or brings the open one forward.
  void Open();
  QWidget* Window() const { return FStatisticsWindow; }

  // The module: "libmvt_statistics.so" in the program folder unless set
  // (tests point at the build's copy; set before the first opening).
  static QString ModulePath();
  static void SetModulePath(const QString& Path);
  // The file dialog of the CSV export; tests put their own.
  using TSaveFileFunc = std::function<QString(QWidget* Parent, const QString& Caption, const QString& Proposal)>;
  static TSaveFileFunc& SaveFileName();

private:
  void ShowNotice(const QString& Text);

  TStatsRecorder* FRecorder;  // a child
  bool FEnabled;
  QString FProductName;
  QWidget* FWindow;
  QPointer<TTrayIcon> FTray;
  QPointer<QWidget> FStatisticsWindow;
};
