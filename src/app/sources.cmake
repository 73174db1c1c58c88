target_sources(mvt_gui PRIVATE
  app/MainDlg.h app/MainDlg.cpp
  app/MainDlgScheduler.cpp
  app/MainDlgViews.cpp
  app/MainDlgLife.cpp
  app/MainDlgConsiderate.cpp
  app/MainDlgWorkingDay.cpp
  app/MainDlgDesktop.cpp
  app/CommandLine.h app/CommandLine.cpp
  app/MainDlgTimerPage.cpp
  app/TrayIcon.h app/TrayIcon.cpp
  app/HelpWindow.h app/HelpWindow.cpp
  app/StatisticsLauncher.h app/StatisticsLauncher.cpp
  app/SettingsDlg.h app/SettingsDlg.cpp)
