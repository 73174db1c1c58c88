#pragma once
// The windows of the online services for the main window: the update
// dialog and the feedback dialog of the update check, and the about box.

#include "online/Info.h"
#include "online/VYOnlineUpdate.h"

struct TMainDlgHooks;

class TOnlineDialogs : public TOnlineUpdateUi {
public:
  explicit TOnlineDialogs(const TProgramInfo& Info, const TMakerInfo& Maker = TMakerInfo());

  void ShowUpdateDialog(TAutoUpdateInterval& Interval, int& NewLastMsgID, const QString& Msg) override;
  void ShowWishDialog() override;
  void SetOnlineUpdate(TVYOnlineUpdate* Update) override { FUpdate = Update; }

  TVyProgInfo ProgInfo;
  // The pause between the progress steps of a check in the update dialog.
  int CheckDelayMs = 500;

private:
  TVYOnlineUpdate* FUpdate = nullptr;
};

// Puts the about box and the update check's windows into the hooks. The
// dialogs' object lives until the program ends.
TOnlineDialogs& InstallOnlineDialogs(TMainDlgHooks& Hooks, const TProgramInfo& Info);
