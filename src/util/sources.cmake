target_sources(mvt_core PRIVATE
  util/VYTypes.h util/VYTypes.cpp
  util/VYMessages.h util/VYMessages.cpp
  util/Clock.h util/Clock.cpp
  util/Persistent.h util/Persistent.cpp
  util/VYUtil.h
  util/VYUtilPath.cpp
  util/VYUtilStr.cpp
  util/VYUtilList.cpp
  util/VYUtilNum.cpp
  util/VYUtilDate.cpp
  util/VYUtilSys.cpp)
