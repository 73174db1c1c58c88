target_sources(mvt_core PRIVATE
  controls/VyHotSpotObj.h controls/VyHotSpotObj.cpp)
target_sources(mvt_gui PRIVATE
  controls/VyHotSpotImage.h controls/VyHotSpotImage.cpp
  controls/DxsCore.h controls/DxsCore.cpp
  controls/VYButton.h controls/VYButton.cpp controls/VYButtonPaint.cpp
  controls/VyHTMLLabel.h controls/VyHTMLLabel.cpp
  controls/VyBevel.h controls/VyBevel.cpp
  controls/VYLabel.h controls/VYLabel.cpp
  controls/VyColorTabs.h controls/VyColorTabs.cpp controls/VyColorTabsAccessible.cpp
  controls/ListViewSorter.h controls/ListViewSorter.cpp
  controls/ListViewEdit.h controls/ListViewEdit.cpp)
