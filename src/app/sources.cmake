target_sources(mvt_core PRIVATE
  app/SettingsObj.h app/SettingsObj.cpp
  app/SingleInstance.h app/SingleInstance.cpp)
target_sources(mvt_gui PRIVATE
  app/Main.h app/Main.cpp
  app/MainScheduler.cpp
  app/MainViews.cpp
  app/MainLife.cpp)
