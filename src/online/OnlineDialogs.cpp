/*
 * Implements the update UI calls over one TVyProgInfo built from the program and maker info. The
 * update dialog gets the caller's values copied in and, after it closes, copied back out.
 */
#include "online/OnlineDialogs.h"

#include "online/OnlineUpdateDlg.h"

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

void TOnlineDialogs::ShowAbout(const QString& HealthNotice)
{
  // Kept on ProgInfo as well as passed on with the call.
  ProgInfo.AboutComment = HealthNotice;
  ProgInfo.ShowAbout(HealthNotice);
}
