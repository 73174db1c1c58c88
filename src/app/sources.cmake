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
  app/MainDlgStatistics.cpp
  app/SettingsDlg.h app/SettingsDlg.cpp)
