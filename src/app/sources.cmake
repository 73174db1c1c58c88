target_sources(mvt_core PRIVATE
  app/SettingsObj.h app/SettingsObj.cpp
  app/SingleInstance.h app/SingleInstance.cpp)
target_sources(mvt_gui PRIVATE
  app/Settings.h app/Settings.cpp)
