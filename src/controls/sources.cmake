target_sources(mvt_gui PRIVATE
  controls/VYUtilWin.h controls/VYUtilWin.cpp
  controls/VYUtilGeom.cpp
  controls/VYUtilLV.cpp
  controls/UpDown.h controls/UpDown.cpp
  controls/NumberField.h controls/NumberField.cpp
  controls/CountdownText.h controls/CountdownText.cpp
  controls/ListItem.h controls/ListItem.cpp
  controls/VyHotSpotObj.h controls/VyHotSpotObj.cpp
  controls/VyHotSpotImage.h controls/VyHotSpotImage.cpp
  controls/CountdownLabel.h controls/CountdownLabel.cpp
  controls/DxCustomControl.h controls/DxCustomControl.cpp
  controls/VYButton.h controls/VYButton.cpp controls/VYButtonPaint.cpp
  controls/VyHTMLLabel.h controls/VyHTMLLabel.cpp
  controls/VyBevel.h controls/VyBevel.cpp
  controls/VYLabel.h controls/VYLabel.cpp
  controls/VyColorTabs.h controls/VyColorTabs.cpp controls/VyColorTabsAccessible.cpp
  controls/ListViewSorter.h controls/ListViewSorter.cpp
  controls/ListViewEdit.h controls/ListViewEdit.cpp)
