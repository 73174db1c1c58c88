target_sources(mvt_core PRIVATE
  platform/Ansi1252.h platform/Ansi1252.cpp
  platform/IdleTime.h platform/IdleTime.cpp
  platform/FileNoCase.h platform/FileNoCase.cpp
  platform/AtomicFile.h platform/AtomicFile.cpp
  platform/RegistryIni.h platform/RegistryIni.cpp)
target_sources(mvt_gui PRIVATE
  platform/QtMessageBox.h platform/QtMessageBox.cpp)
