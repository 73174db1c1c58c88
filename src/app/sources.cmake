target_sources(mvt_core PRIVATE
  app/SettingsObj.h app/SettingsObj.cpp
  app/SingleInstance.h app/SingleInstance.cpp)
