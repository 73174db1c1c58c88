# Mixed on purpose: the update check's logic needs no widgets and goes into
# the core; its windows, the about box and the feedback dialog into the GUI.
target_sources(mvt_core PRIVATE
  online/VYOnlineUpdate.h online/VYOnlineUpdate.cpp)
target_sources(mvt_gui PRIVATE
  online/VyProgInfo.h online/VyProgInfo.cpp
  online/InfoForm.h online/InfoForm.cpp
  online/WishDlg.h online/WishDlg.cpp
  online/OnlineUpdateDlg.h online/OnlineUpdateDlg.cpp
  online/OnlineDialogs.h online/OnlineDialogs.cpp)
