// Opening documents and Internet addresses through the desktop.
#include "platform/Shell.h"

#include "util/VYMessages.h"
#include "util/VYUtil.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {
QString RunURLMessage(const QString& URL)
{
  return QStringLiteral(
             "Die Internetadresse \"%1\" konnte nicht geöffnet werden.\r\n\r\nWenn Sie der Meinung sind, "
             "dass diese eine gültige Internetadresse ist, geben Sie diese bitte in die Adresszeile Ihres "
             "Internetbrowsers ein. Ansonsten korrigieren Sie die Adresse, wenn möglich.")
      .arg(URL);
}

// Only Internet addresses are opened here; files go through RunCmd.
bool OpenInternetAddress(const QString& Text)
{
  // fromUserInput turns bare host names such as "example.org" into http URLs and paths into file
  // URLs, so the scheme list below passes the first and turns away the second.
  const QUrl Url = QUrl::fromUserInput(Text);
  static const QStringList Schemes{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto"),
                                   QStringLiteral("ftp")};
  if (!Url.isValid() || !Schemes.contains(Url.scheme().toLower()))
    return false;
  return QDesktopServices::openUrl(Url);
}
}

bool RunURL(const QString& URL, bool ShowErrorMsg)
{
  bool Ok = OpenInternetAddress(URL);
  if (!Ok && !BeginsWith(URL, QStringLiteral("www.")))
    Ok = OpenInternetAddress(QStringLiteral("www.") + URL);
  // The bool parameter hides the global function of the same name, hence the :: qualifier.
  if (!Ok && ShowErrorMsg)
    ::ShowErrorMsg(RunURLMessage(URL));
  return Ok;
}

bool RunCmd(const QString& Command, const QString& UserMsg)
{
  if (!IsURL(Command) && !BeginsWith(Command, QStringLiteral("www."))) {
    const QFileInfo Info(Command);
    // Code stays 33, above the failure range tested below, only when the file was opened.
    int Code = 33;
    if (!Info.exists())
      Code = Info.dir().exists() ? 2 : 3;
    else if (!Info.isReadable())
      Code = 5;
    else if (!QDesktopServices::openUrl(QUrl::fromLocalFile(Info.absoluteFilePath())))
      Code = 31;
    if (Code <= 32) {
      QString Msg = GetShellExecuteError(Code, Command);
      if (!UserMsg.isEmpty())
        Msg += QStringLiteral("\r\n") + UserMsg;
      ShowErrorMsg(Msg);
      return false;
    }
    return true;
  }
  // RunURL is told not to report, so only the combined message with UserMsg is shown.
  if (RunURL(Command, false))
    return true;
  QString Msg = RunURLMessage(Command);
  if (!UserMsg.isEmpty())
    Msg += QStringLiteral("\r\n\r\n") + UserMsg;
  ShowErrorMsg(Msg);
  return false;
}
