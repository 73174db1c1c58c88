target_sources(mvt_core PRIVATE
  storage/IniFiles.h storage/IniFiles.cpp
  storage/VyMemIni.h storage/VyMemIni.cpp
  storage/VyIni.h storage/VyIni.cpp
  storage/VyIniXml.h storage/VyIniXml.cpp
  storage/RegistryIni.h storage/RegistryIni.cpp
  storage/VYUtilIni.h storage/VYUtilIni.cpp
  storage/VYList.h storage/VYList.cpp
  storage/FindFile.h storage/FindFile.cpp
  storage/PBPathList.h storage/PBPathList.cpp
  storage/Settings.h storage/Settings.cpp
  storage/StatsStore.h storage/StatsStore.cpp
  storage/StatsPeriod.h storage/StatsPeriod.cpp)
# The statistics file: Qt SQL's SQLite driver, a plug-in that (with SQLite)
# is loaded with the first connection, not at start.
find_package(Qt6 REQUIRED COMPONENTS Sql)
target_link_libraries(mvt_core PUBLIC Qt6::Sql)
