target_sources(mvt_core PRIVATE
  util/VYTypes.h util/VYTypes.cpp
  util/VYMessages.h util/VYMessages.cpp
  util/Persistent.h util/Persistent.cpp
  util/VYUtil.h
  util/VYUtilPath.cpp
  util/VYUtilStr.cpp
  util/VYUtilList.cpp
  util/VYUtilNum.cpp
  util/VYUtilDate.cpp
  util/VYUtilIni.cpp
  util/VYUtilSys.cpp)
target_sources(mvt_gui PRIVATE
  util/VYUtilShell.cpp)
target_sources(mvt_gui PRIVATE
  util/VYUtilWin.h
  util/VYUtilWin.cpp
  util/VYUtilGeom.cpp
  util/VYUtilLV.cpp)
