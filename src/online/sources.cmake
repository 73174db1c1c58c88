target_sources(mvt_core PRIVATE
  online/VYOnlineUpdate.h online/VYOnlineUpdate.cpp)
