find_package(Qt6 REQUIRED COMPONENTS Network)
target_sources(mvt_core PRIVATE
  online/VYOnlineUpdate.h online/VYOnlineUpdate.cpp)
target_link_libraries(mvt_core PUBLIC Qt6::Network)
