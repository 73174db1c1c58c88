#pragma once
// The check for new versions and news: downloads the maker's update
// information file at most once per chosen interval, compares the newest
// version with ours, collects recent news, and once in the program's life
// asks for feedback. The download and the dialogs sit behind small
// interfaces so that the decisions can be checked without network or window.

#include "util/ProgramName.h"
#include "util/VYTypes.h"

#include <QList>
#include <QSslCertificate>
#include <QString>
#include <functional>
#include <memory>

class TCustomIniFile;
class TVYOnlineUpdate;

enum TAutoUpdateInterval { aaiDisabled = 0, aai4Weeks = 1, aai8Weeks = 2, aai1Year = 3 };
constexpr TAutoUpdateInterval DEF_UPDATE_INTERVALL = aai4Weeks;
enum TShowDlg { sdNone = 0, sdUpdate = 1, sdWish = 2 };

QString AutoUpdateIntervalName(TAutoUpdateInterval Interval);
// Any unknown name reads as the default interval.
TAutoUpdateInterval AutoUpdateIntervalFromName(const QString& Name);
int AutoUpdateIntervalDays(TAutoUpdateInterval Interval);

// What the program tells about itself.
struct TProgramInfo {
  QString ProductName = ProgramName();
  QString Version = ProgramVersion();
  QString ProgID = QStringLiteral("MVT");
  QString VendorID = QStringLiteral("Brenholt");
  QString MainKey = QStringLiteral("Software\\Brenholt\\") + ProgramName();
  // The maker's web server; every online address of the program lies on it.
  QString MakerServer = QStringLiteral("https://www.brenholt.example");
};

// A GET of a text resource, redirects followed, through the given proxy.
class TTextFetcher {
public:
  virtual ~TTextFetcher() = default;
  // True with the body, or false with an error text.
  virtual bool Get(const QString& Url, const QString& ProxyHost, int ProxyPort, QString& Body, QString& Error) = 0;
};

// The real download over QNetworkAccessManager. A server that never answers,
// answers slowly or sends a huge body ends the request with an error: the
// whole request has a time limit and the body a size limit.
class THttpTextFetcher : public TTextFetcher {
public:
  explicit THttpTextFetcher(int TimeoutMs = 15000, qint64 MaxBytes = 1024 * 1024)
      : FTimeoutMs(TimeoutMs), FMaxBytes(MaxBytes)
  {
  }
  bool Get(const QString& Url, const QString& ProxyHost, int ProxyPort, QString& Body, QString& Error) override;
  // Certificates trusted besides the system's (a test server's own).
  void SetExtraCaCertificates(const QList<QSslCertificate>& Certificates);

private:
  int FTimeoutMs;
  qint64 FMaxBytes;
  QList<QSslCertificate> FExtraCa;
};

// The windows the check opens.
class TOnlineUpdateUi {
public:
  virtual ~TOnlineUpdateUi() = default;
  // Shows the update dialog; Interval and NewLastMsgID come back as the user left them.
  virtual void ShowUpdateDialog(TAutoUpdateInterval& Interval, int& NewLastMsgID, const QString& Msg) = 0;
  virtual void ShowWishDialog() = 0;
  // The component whose check the update dialog repeats on demand.
  virtual void SetOnlineUpdate(TVYOnlineUpdate* Update) { Q_UNUSED(Update); }
};

class TVYOnlineUpdate {
public:
  explicit TVYOnlineUpdate(const TProgramInfo& Info);
  ~TVYOnlineUpdate();

  QString UrlVersionFile, UrlProgDownload, UrlProgChanges;
  bool BrenholtURLs = true;

  void Execute(bool ShowAlways);
  TShowDlg CheckForUpdates(QString& Msg, bool CheckAlways, int& NewLastMsgID);

  // The system proxy for a protocol; empty and 0 without one.
  static void GetProxyServer(const QString& Protocol, QString& ProxyServer, int& ProxyPort);
  // The proxy list text ("http=host:port;https=..." or "host:port") for a protocol.
  static void ParseProxyList(const QString& List, const QString& Protocol, QString& ProxyServer, int& ProxyPort);

  // Seams; the defaults are the real download, no windows, the clock and the
  // registry key below the program's vendor.
  void SetFetcher(TTextFetcher* Fetcher) { FFetcher = Fetcher; }
  void SetUi(TOnlineUpdateUi* Ui)
  {
    FUi = Ui;
    if (FUi)
      FUi->SetOnlineUpdate(this);
  }
  void SetClock(std::function<TDateTime()> Now) { FNow = std::move(Now); }
  void SetDebug(bool Debug) { FDebug = Debug; }
  // The registry key of the persistent state.
  QString StateKey() const;
  std::unique_ptr<TCustomIniFile> OpenState() const;

private:
  void AssignMakerURLs();

  const TProgramInfo& FInfo;
  std::unique_ptr<THttpTextFetcher> FOwnFetcher;
  TTextFetcher* FFetcher = nullptr;
  TOnlineUpdateUi* FUi = nullptr;
  std::function<TDateTime()> FNow;
  bool FDebug = false;
};
