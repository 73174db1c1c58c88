target_sources(mvt_gui PRIVATE
  controls/DxsCore.h controls/DxsCore.cpp
  controls/VYButton.h controls/VYButton.cpp controls/VYButtonPaint.cpp
  controls/VyHTMLLabel.h controls/VyHTMLLabel.cpp)
