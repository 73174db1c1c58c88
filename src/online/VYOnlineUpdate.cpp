/*
 * Runs the update check of a program. CheckForUpdates reads the stored state (first and last
 * check, interval, last news ID, whether the wish was shown) from a registry-backed ini file and
 * decides whether a check is due. A due check fetches a version file through a TTextFetcher and
 * builds an HTML message with the newest version, its links and fresh news. Execute drives that
 * check and shows the update or wish dialog through the TOnlineUpdateUi set on it, then writes
 * back the interval and news ID the update dialog returns. THttpTextFetcher performs one blocking
 * GET with a proxy, a deadline and a size limit.
 */
#include "online/VYOnlineUpdate.h"

#include "storage/IniFiles.h"
#include "storage/VYUtilIni.h"
#include "util/VYUtil.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>

namespace {
const QString TAG_PROG = QStringLiteral("##PROG##");
const QString IK_INTERVAL = QStringLiteral("Interval");
const QString IK_LAST_MSG_ID = QStringLiteral("LastMsgID");
const QString IK_FIRST_CHECK = QStringLiteral("FirstCheck");
const QString IK_LAST_CHECK = QStringLiteral("LastCheck");
const QString IK_WISH_SHOWN = QStringLiteral("WishShown");
const QString kValues;  // the values lie directly in the state key

const QString MSG_BREAK = QStringLiteral("<br><br>");
const QString kNewVersionHead = QStringLiteral("<font xxxxsize=\"12\">Die <b>neue Version ");
const QString kNewVersionTail = QStringLiteral("</b> ist verfügbar!</font><br>");
const QString kLinkStart = QStringLiteral("<br>&nbsp;&nbsp;- <a href=\"");
const QString kDownloadLink = QStringLiteral("\">Download der neuen Version</a>");
const QString kChangesLink = QStringLiteral("\">Was ist neu</a>");
const QString kErrorLine = QStringLiteral("<FONT color=\"clWhite\" bgcolor=\"clRed\"><b> Fehler </b></font> ");
const QString kNewsItemStart = QStringLiteral("<li><b>");
const QString kNewsItemMiddle = QStringLiteral("</b><br>");
const QString kNewsHead = QStringLiteral("<br><br><b><font size=\"11\">Weitere Neuigkeiten</font></b><br><ul>");
const QString kNewsEnd = QStringLiteral("</ul>");
const QString kUpToDate = QStringLiteral("Ihre Version ist <b>aktuell</b>.");
const QString kNotSupported = QStringLiteral("Das Online-Update unterstützt dieses Programm zur Zeit noch nicht.");
const QString kTimeoutError = QStringLiteral("Zeitüberschreitung: Der Server hat nicht rechtzeitig geantwortet.");
const QString kTooLargeError = QStringLiteral("Die Antwort des Servers ist zu groß.");
// News older than 180 days is left out, the read buffer caps what Qt holds unread, and the wish
// dialog comes after 112 days from the first check.
constexpr int kNewsMaxAgeDays = 180;
constexpr qint64 kReadBufferBytes = 64 * 1024;
constexpr int kWishAfterDays = 112;

// Dates in the registry that can't be read count as never set.
TDateTime ReadDateSafe(TCustomIniFile& Ini, const QString& Key, TDateTime Default, bool WithTime)
{
  try {
    return WithTime ? Ini.ReadDateTime(kValues, Key, Default) : Ini.ReadDate(kValues, Key, Default);
  } catch (const EConvertError&) {
    return Default;
  }
}

// What went wrong, in the user's words: Qt's own texts are English.
QString NetworkErrorText(QNetworkReply::NetworkError Code, int HttpStatus)
{
  // Known codes get their own text, some with the HTTP status; for example, ContentNotFoundError
  // with status 404 ends in "(HTTP 404)".
  switch (Code) {
    case QNetworkReply::ConnectionRefusedError: return QStringLiteral("Der Server hat die Verbindung abgelehnt.");
    case QNetworkReply::RemoteHostClosedError:
      return QStringLiteral("Der Server hat die Verbindung vorzeitig beendet.");
    case QNetworkReply::HostNotFoundError:
      return QStringLiteral("Der Server wurde nicht gefunden. Bitte prüfen Sie die Internetverbindung.");
    case QNetworkReply::TimeoutError:
    // An aborted request counts as a timeout here too.
    case QNetworkReply::OperationCanceledError: return kTimeoutError;
    case QNetworkReply::SslHandshakeFailedError:
      return QStringLiteral("Die sichere Verbindung zum Server konnte nicht hergestellt werden (Zertifikat).");
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
      return QStringLiteral("Das Netzwerk ist zurzeit nicht erreichbar.");
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
      return QStringLiteral("Der Server leitet die Anfrage unzulässig weiter.");
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
      return QStringLiteral("Der Proxy-Server ist nicht erreichbar oder verweigert die Anfrage.");
    case QNetworkReply::ContentNotFoundError:
      return QStringLiteral("Die Datei wurde auf dem Server nicht gefunden (HTTP %1).").arg(HttpStatus);
    case QNetworkReply::ContentAccessDenied:
    case QNetworkReply::AuthenticationRequiredError:
      return QStringLiteral("Der Server verweigert den Zugriff (HTTP %1).").arg(HttpStatus);
    case QNetworkReply::InternalServerError:
      return QStringLiteral("Der Server meldet einen internen Fehler (HTTP %1).").arg(HttpStatus);
    case QNetworkReply::ServiceUnavailableError:
      return QStringLiteral("Der Server ist zurzeit nicht verfügbar (HTTP %1).").arg(HttpStatus);
    default:
      // For unlisted codes, an HTTP status of 400 or more names that status; otherwise the text
      // gives the numeric Qt code.
      if (HttpStatus >= 400)
        return QStringLiteral("Der Server meldet den Fehler HTTP %1.").arg(HttpStatus);
      return QStringLiteral("Die Verbindung zum Server ist fehlgeschlagen (Netzwerkfehler %1).").arg(int(Code));
  }
}

QString DecodeBody(const QByteArray& Bytes)
{
  // Decodes as UTF-8 first. Any invalid sequence makes the whole body read as Latin-1, one
  // character per byte, so a lone byte 0xE4 becomes ä.
  QStringDecoder Utf8(QStringDecoder::Utf8);
  QString Text = Utf8.decode(Bytes);
  if (!Utf8.hasError())
    return Text;
  QString Latin;
  for (char C : Bytes)
    Latin += QChar(uchar(C));
  return Latin;
}
}

QString AutoUpdateIntervalName(TAutoUpdateInterval Interval)
{
  // These are the names as stored in the state; any unlisted value is written as four weeks.
  switch (Interval) {
    case aaiDisabled: return QStringLiteral("aaiDisabled");
    case aai8Weeks: return QStringLiteral("aai8Weeks");
    case aai1Year: return QStringLiteral("aai1Year");
    case aai4Weeks:
    default: return QStringLiteral("aai4Weeks");
  }
}

TAutoUpdateInterval AutoUpdateIntervalFromName(const QString& Name)
{
  // Matches case-insensitively against all four names; an empty or unknown name gives the default
  // interval.
  for (TAutoUpdateInterval I : {aaiDisabled, aai4Weeks, aai8Weeks, aai1Year})
    if (SameText(Name, AutoUpdateIntervalName(I)))
      return I;
  return DEF_UPDATE_INTERVALL;
}

int AutoUpdateIntervalDays(TAutoUpdateInterval Interval)
{
  // Days between automatic checks; disabled and any other value give 0.
  switch (Interval) {
    case aai4Weeks: return 28;
    case aai8Weeks: return 56;
    case aai1Year: return 365;
    default: return 0;
  }
}

void THttpTextFetcher::SetExtraCaCertificates(const QList<QSslCertificate>& Certificates) { FExtraCa = Certificates; }

bool THttpTextFetcher::Get(const QString& Url, const QString& ProxyHost, int ProxyPort, QString& Body, QString& Error)
{
  QNetworkAccessManager Manager;
  // An empty host means a direct connection, not the system proxy.
  if (ProxyHost.isEmpty())
    Manager.setProxy(QNetworkProxy::NoProxy);
  else
    Manager.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, ProxyHost, quint16(ProxyPort)));
  QNetworkRequest Request{QUrl(Url)};
  // Redirects are followed up to 10 times, but never from HTTPS to HTTP.
  Request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  Request.setMaximumRedirectsAllowed(10);
  // The transfer timeout ends a request that gets no data for FTimeoutMs; Qt then cancels it.
  Request.setTransferTimeout(FTimeoutMs);
  // The extra certificates are added to the default CAs, not used instead of them.
  if (!FExtraCa.isEmpty()) {
    QSslConfiguration Ssl = QSslConfiguration::defaultConfiguration();
    Ssl.addCaCertificates(FExtraCa);
    Request.setSslConfiguration(Ssl);
  }
  // Declared after Manager, so the reply is deleted before the manager that created it.
  std::unique_ptr<QNetworkReply> Reply(Manager.get(Request));
  QEventLoop Loop;
  QString OwnError;
  // A slow trickle of bytes keeps the transfer timeout from firing; the
  // deadline ends the whole request.
  QTimer Deadline;
  Deadline.setSingleShot(true);
  QObject::connect(&Deadline, &QTimer::timeout, &Loop, [&] {
    OwnError = kTimeoutError;
    Reply->abort();
  });
  // Checks the announced length as soon as the headers arrive, so a large answer stops before its
  // body is read. A missing header reads as 0 and passes.
  QObject::connect(Reply.get(), &QNetworkReply::metaDataChanged, &Loop, [&] {
    const qint64 Length = Reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    if (Length > FMaxBytes && OwnError.isEmpty()) {
      OwnError = kTooLargeError;
      Reply->abort();
    }
  });
  // Read as it comes, from a small buffer: an endless answer costs no more
  // memory than the limit.
  QByteArray Data;
  Reply->setReadBufferSize(kReadBufferBytes);
  const auto Take = [&] {
    if (!OwnError.isEmpty())
      return;
    // Reads at most one byte more than the limit, which is enough to detect an oversized answer:
    // with FMaxBytes 1000 and 990 bytes already read, it asks for 11, and 1001 bytes mean too
    // large.
    Data += Reply->read(FMaxBytes + 1 - Data.size());
    if (Data.size() > FMaxBytes) {
      OwnError = kTooLargeError;
      Reply->abort();
    }
  };
  QObject::connect(Reply.get(), &QIODevice::readyRead, &Loop, Take);
  QObject::connect(Reply.get(), &QNetworkReply::finished, &Loop, &QEventLoop::quit);
  // A reply that is already finished needs no loop; the deadline starts only with the wait.
  if (!Reply->isFinished()) {
    Deadline.start(FTimeoutMs);
    Loop.exec(QEventLoop::ExcludeUserInputEvents);
  }
  // Own errors come first, because the abort they cause also sets OperationCanceledError, which
  // would otherwise read as a plain timeout.
  if (!OwnError.isEmpty()) {
    Error = OwnError;
    return false;
  }
  if (Reply->error() == QNetworkReply::OperationCanceledError) {
    // Qt ends a stalled transfer this way.
    Error = kTimeoutError;
    return false;
  }
  if (Reply->error() != QNetworkReply::NoError) {
    Error = NetworkErrorText(Reply->error(), Reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt());
    return false;
  }
  // Takes the bytes still in the reply after finished, which no readyRead may have collected.
  Take();
  if (!OwnError.isEmpty()) {
    Error = OwnError;
    return false;
  }
  Body = DecodeBody(Data);
  return true;
}

// FNow is a replaceable clock, read once per check. The debug switch adds the version file URL to
// error messages.
TVYOnlineUpdate::TVYOnlineUpdate(const TProgramInfo& Info) : FInfo(Info), FNow([] { return Now(); })
{
  FDebug = HasParam(QStringLiteral("debug"));
}

TVYOnlineUpdate::~TVYOnlineUpdate() = default;

QString TVYOnlineUpdate::StateKey() const
{
  // The parent of the program's main key, then "Common", the program ID and "UpdateCheck".
  QString Parent = FInfo.MainKey;
  // Cuts off the last path part: from A\B\C the parent is A\B, and the key becomes
  // A\B\Common\<ProgID>\UpdateCheck. Without a backslash the parent is empty.
  Parent = Parent.left(std::max<qsizetype>(Parent.lastIndexOf(QLatin1Char('\\')), 0));
  return ConcatSeparator(QStringLiteral("\\"), Parent,
                         QStringLiteral("Common\\") + FInfo.ProgID + QStringLiteral("\\UpdateCheck"));
}

// Each call opens the state anew, and callers keep it for one step only.
std::unique_ptr<TCustomIniFile> TVYOnlineUpdate::OpenState() const { return CreateRegistryProgData(StateKey()); }

void TVYOnlineUpdate::AssignMakerURLs()
{
  const QString Server = FInfo.MakerServer;
  // Every address is fetched over HTTPS so that news and links can't be
  // altered on the way.
  UrlVersionFile = Server + QStringLiteral("/updates.txt");
  // TAG_PROG marks where the program ID goes. CheckForUpdates puts in the lower-case ID, so ID ABC
  // gives update.php?prog=abc and abcchg.htm.
  UrlProgDownload = Server + QStringLiteral("/update.php?prog=") + TAG_PROG;
  UrlProgChanges = Server + QStringLiteral("/") + TAG_PROG + QStringLiteral("chg.htm");
}

void TVYOnlineUpdate::Execute(bool ShowAlways)
{
  QString Msg;
  int NewLastMsgID = 0;
  TShowDlg Show = sdUpdate;
  // ShowAlways skips the check: the dialog opens with an empty message and the stored news ID, and
  // its own button runs a check.
  if (ShowAlways) {
    auto State = OpenState();
    NewLastMsgID = State->ReadInteger(kValues, IK_LAST_MSG_ID, 0);
  } else {
    Show = CheckForUpdates(Msg, false, NewLastMsgID);
  }
  // Without a UI, the check has still updated the stored state.
  if (!FUi)
    return;
  if (Show == sdUpdate) {
    TAutoUpdateInterval Interval;
    {
      auto State = OpenState();
      Interval = AutoUpdateIntervalFromName(State->ReadString(kValues, IK_INTERVAL, QString()));
    }
    FUi->ShowUpdateDialog(Interval, NewLastMsgID, Msg);
    auto State = OpenState();
    // Stores what the dialog returns: the chosen interval and the highest news ID seen.
    State->WriteString(kValues, IK_INTERVAL, AutoUpdateIntervalName(Interval));
    State->WriteInteger(kValues, IK_LAST_MSG_ID, NewLastMsgID);
    State->UpdateFile();
  } else if (Show == sdWish) {
    FUi->ShowWishDialog();
  }
}

TShowDlg TVYOnlineUpdate::CheckForUpdates(QString& Msg, bool CheckAlways, int& NewLastMsgID)
{
  Msg.clear();
  TShowDlg Result = sdNone;
  QString Message, News;
  auto State = OpenState();
  const TDateTime Now = FNow();
  const TDateTime Today = DateOf(Now);

  // A first-check date of 0 (unset or unreadable) is set to today; the wish dialog counts its days
  // from this date.
  const TDateTime FirstCheck = ReadDateSafe(*State, IK_FIRST_CHECK, 0, false);
  if (FirstCheck == 0)
    State->WriteDate(kValues, IK_FIRST_CHECK, Today);

  bool Due = CheckAlways;
  if (!CheckAlways) {
    const TAutoUpdateInterval Interval = AutoUpdateIntervalFromName(State->ReadString(kValues, IK_INTERVAL, QString()));
    const TDateTime LastCheck = ReadDateSafe(*State, IK_LAST_CHECK, EncodeDate(2000, 1, 1), true);
    // A stored last check of zero with automatic checks on asks for the dialog and records now as
    // the last check.
    if (LastCheck == 0 && Interval != aaiDisabled) {
      Result = sdUpdate;
      State->WriteDateTime(kValues, IK_LAST_CHECK, Now);
    }
    // A check is due once the interval's days have passed: a last check on day D with four weeks
    // is due from D + 28 on. Disabled is never due.
    Due = LastCheck > 0 && Interval != aaiDisabled && Today >= LastCheck + AutoUpdateIntervalDays(Interval);
  }

  // News with an ID above this one hasn't been seen yet; NewLastMsgID starts here and only rises.
  const int LastMsgID = State->ReadInteger(kValues, IK_LAST_MSG_ID, 0);
  NewLastMsgID = LastMsgID;

  if (Due) {
    // With this flag set, the three addresses are rebuilt from the maker server; otherwise the
    // ones already set on the object are used.
    if (BrenholtURLs)
      AssignMakerURLs();
    const QString ProgTag = FInfo.ProgID.toLower();
    const QString Download = QString(UrlProgDownload).replace(TAG_PROG, ProgTag);
    const QString Changes = QString(UrlProgChanges).replace(TAG_PROG, ProgTag);

    QString ProxyHost, Body, Error;
    int ProxyPort = 0;
    GetProxyServer(QStringLiteral("http"), ProxyHost, ProxyPort);
    // A fetcher set from outside takes precedence; otherwise one own HTTP fetcher is created at
    // the first check and kept.
    if (!FOwnFetcher && !FFetcher)
      FOwnFetcher = std::make_unique<THttpTextFetcher>();
    TTextFetcher& Fetcher = FFetcher ? *FFetcher : *FOwnFetcher;
    if (!Fetcher.Get(UrlVersionFile, ProxyHost, ProxyPort, Body, Error)) {
      // A failed fetch shows the error line with its text. The last check is still recorded below,
      // so the next automatic try waits a full interval.
      Message = kErrorLine + Error;
      if (FDebug)
        Message += QStringLiteral("<br>") + UrlVersionFile;
    } else {
      QString Newest;
      bool Matched = false, InNews = false;
      // Lines may end in CRLF, LF or CR. Before the first line beginning with MSG, a line whose
      // first three characters match the program ID's, in any case, gives the newest version: the
      // text from the fifth character up to the first '|', trimmed, so ABC=2.5.1|x gives 2.5.1. A
      // later match overwrites an earlier one.
      for (const QString& Line : Body.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
        if (!InNews) {
          if (BeginsWith(Line, QStringLiteral("MSG")) && Line.size() >= 3) {
            InNews = true;
          } else if (Line.size() >= 3 && SameText(Line.left(3), FInfo.ProgID.left(3))) {
            Newest = Line.mid(4).section(QLatin1Char('|'), 0, 0).trimmed();
            Matched = true;
          }
          continue;
        }
        // News lines have the form ID=date|text, with the date as Y-M-D; an ID that won't convert
        // counts as 0.
        QString Number, Rest, DateText, Text;
        SplitKeyValue(Line, Number, Rest, QStringLiteral("="));
        SplitKeyValue(Rest, DateText, Text, QStringLiteral("|"));
        const int ID = StrToIntDef(Number.trimmed(), 0);
        const TDateTime Date = StrToDateFormat(QStringLiteral("Y-M-D"), DateText.trimmed(), 2000, 0);
        // Old news is skipped and doesn't raise the ID.
        if (Today - Date >= kNewsMaxAgeDays)
          continue;
        // Any fresh news with an ID above the last seen one makes the dialog show, even without a
        // new version.
        if (ID > LastMsgID)
          Result = sdUpdate;
        News += kNewsItemStart + FormatDateTimeVY(FormatSettings().ShortDateFormat, Date) + kNewsItemMiddle + Text +
                MSG_BREAK;
        NewLastMsgID = std::max(NewLastMsgID, ID);
      }
      if (Matched) {
        // Only a newest version greater than the program's own brings the download and changes
        // links.
        if (Ver2GreaterVer1(FInfo.Version, Newest)) {
          Result = sdUpdate;
          Message = kNewVersionHead + Newest + kNewVersionTail;
          if (!Download.isEmpty())
            Message += kLinkStart + Download + kDownloadLink;
          if (!Changes.isEmpty())
            Message += kLinkStart + Changes + kChangesLink;
        } else {
          Message = kUpToDate;
        }
      } else {
        // No line for this program means the service doesn't cover it.
        Message += kNotSupported;
      }
      if (!News.isEmpty()) {
        // Drops the break after the last item before closing the list.
        News.chop(MSG_BREAK.size());
        News = kNewsHead + News + kNewsEnd;
      }
    }
    State->WriteDateTime(kValues, IK_LAST_CHECK, Now);
  } else if (FirstCheck > 0 && Today - FirstCheck > kWishAfterDays && !State->ReadBool(kValues, IK_WISH_SHOWN, false)) {
    State->WriteBool(kValues, IK_WISH_SHOWN, true);
    Result = sdWish;
  }
  // Writes all changes made by this call.
  State->UpdateFile();
  // The message comes before the news; both are empty when no check ran.
  Msg = Message + News;
  return Result;
}

void TVYOnlineUpdate::ParseProxyList(const QString& List, const QString& Protocol, QString& ProxyServer, int& ProxyPort)
{
  ProxyServer.clear();
  ProxyPort = 0;
  QString Text = List;
  // Looks for the protocol entry, such as http=, in any case; http=proxy:8080;https=other:443
  // gives proxy and 8080. A list without that entry is read whole as host:port.
  const int Pos = PosNC(Protocol + QLatin1Char('='), Text);
  if (Pos > 0) {
    Text = Text.mid(Pos - 1 + Protocol.size() + 1);
    Text = Text.section(QLatin1Char(';'), 0, 0);
  }
  const qsizetype Colon = Text.indexOf(QLatin1Char(':'));
  // Without a colon there is no proxy: the server stays empty and the port 0.
  if (Colon < 0)
    return;
  // A port that won't convert gives 0.
  ProxyPort = StrToIntDef(Text.mid(Colon + 1).trimmed(), 0);
  ProxyServer = Text.left(Colon).trimmed();
}

void TVYOnlineUpdate::GetProxyServer(const QString& Protocol, QString& ProxyServer, int& ProxyPort)
{
  ProxyServer.clear();
  ProxyPort = 0;
  const QNetworkProxyQuery Query(QUrl(Protocol + QStringLiteral("://update.invalid/")));
  const QList<QNetworkProxy> Proxies = QNetworkProxyFactory::systemProxyForQuery(Query);
  // The first HTTP proxy with a host is used. With none, server and port stay empty, and Get then
  // connects directly.
  for (const QNetworkProxy& P : Proxies) {
    if (P.type() == QNetworkProxy::HttpProxy && !P.hostName().isEmpty()) {
      // Passed through ParseProxyList as host:port, so it is split the same way as a typed list.
      ParseProxyList(P.hostName() + QLatin1Char(':') + QString::number(P.port()), Protocol, ProxyServer, ProxyPort);
      return;
    }
  }
}
