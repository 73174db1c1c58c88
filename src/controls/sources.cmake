target_sources(mvt_core PRIVATE
  controls/VyHotSpotObj.h controls/VyHotSpotObj.cpp)
target_sources(mvt_gui PRIVATE
  controls/VyHotSpotImage.h controls/VyHotSpotImage.cpp
  controls/DxsCore.h controls/DxsCore.cpp
  controls/VYButton.h controls/VYButton.cpp controls/VYButtonPaint.cpp
  controls/VyHTMLLabel.h controls/VyHTMLLabel.cpp)
