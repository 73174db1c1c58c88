#pragma once
// The windows of the online services for the main window: the update
// dialog and the feedback dialog of the update check, and the about box.

#include "online/VYOnlineUpdate.h"
#include "online/VyProgInfo.h"

class TOnlineDialogs : public TOnlineUpdateUi {
public:
  explicit TOnlineDialogs(const TProgramInfo& Info, const TMakerInfo& Maker = TMakerInfo());

  void ShowUpdateDialog(TAutoUpdateInterval& Interval, int& NewLastMsgID, const QString& Msg) override;
  void ShowWishDialog() override;
  void SetOnlineUpdate(TVYOnlineUpdate* Update) override { FUpdate = Update; }
  // The about box with the health notice as additional comment.
  void ShowAbout(const QString& HealthNotice);

  TVyProgInfo ProgInfo;
  // The pause between the progress steps of a check in the update dialog.
  int CheckDelayMs = 500;

private:
  TVYOnlineUpdate* FUpdate = nullptr;
};
