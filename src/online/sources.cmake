target_sources(mvt_core PRIVATE
  online/VYOnlineUpdate.h online/VYOnlineUpdate.cpp)
target_sources(mvt_gui PRIVATE
  online/Info.h online/Info.cpp
  online/InfoForm.h online/InfoForm.cpp
  online/WishDlg.h online/WishDlg.cpp
  online/OnlineUpdateDlg.h online/OnlineUpdateDlg.cpp
  online/OnlineDialogs.h online/OnlineDialogs.cpp)
