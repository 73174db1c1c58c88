target_sources(mvt_core PRIVATE
  controls/VyHotSpotObj.h controls/VyHotSpotObj.cpp)
target_sources(mvt_gui PRIVATE
  controls/VyHotSpotImage.h controls/VyHotSpotImage.cpp)
