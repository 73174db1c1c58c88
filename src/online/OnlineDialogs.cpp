#include "online/OnlineDialogs.h"

#include "app/Main.h"
#include "online/OnlineUpdateDlg.h"

#include <list>

TOnlineDialogs::TOnlineDialogs(const TProgramInfo& Info, const TMakerInfo& Maker) : ProgInfo(Info, Maker) {}

void TOnlineDialogs::ShowUpdateDialog(TAutoUpdateInterval& Interval, int& NewLastMsgID, const QString& Msg)
{
  TOnlineUpdateDlg Dlg(FUpdate, ProgInfo.ProgramName(), ProgInfo.Info.Version);
  Dlg.CheckDelayMs = CheckDelayMs;
  Dlg.FAutoUpdateInterval = Interval;
  Dlg.FNewLastMsgID = NewLastMsgID;
  Dlg.FUpdMessage = Msg;
  ProgInfo.RunDialog(Dlg);
  Interval = Dlg.FAutoUpdateInterval;
  NewLastMsgID = Dlg.FNewLastMsgID;
}

void TOnlineDialogs::ShowWishDialog() { ProgInfo.ShowWish(); }

TOnlineDialogs& InstallOnlineDialogs(TMainDlgHooks& Hooks, const TProgramInfo& Info)
{
  // The hooks keep plain pointers, so every installed object stays until the end.
  static std::list<TOnlineDialogs> Installed;
  TOnlineDialogs& Dialogs = Installed.emplace_back(Info);
  Hooks.UpdateUi = &Dialogs;
  Hooks.ShowAbout = [&Dialogs](const QString& HealthNotice) { Dialogs.ProgInfo.ShowAbout(HealthNotice); };
  return Dialogs;
}
