target_sources(mvt_core PRIVATE
  storage/IniFiles.h storage/IniFiles.cpp
  storage/VyMemIni.h storage/VyMemIni.cpp
  storage/VyIni.h storage/VyIni.cpp
  storage/VyIniXml.h storage/VyIniXml.cpp)
target_sources(mvt_core PRIVATE
  storage/VYList.h storage/VYList.cpp
  storage/FindFile.h storage/FindFile.cpp)
