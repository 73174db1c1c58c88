// The update check's decisions, with a fake download and a fake clock, and
// one real download from a server on 127.0.0.1.
#include "online/VYOnlineUpdate.h"
#include "storage/IniFiles.h"
#include "util/VYUtil.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QTcpServer>
#include <QTcpSocket>
#include <atomic>
#include <string>
#include <thread>

namespace {
// Stands in for the download: every call records the requested URL, hands back Text as the body
// and ErrorText as the error, and succeeds only while ErrorText is empty, so tests read Urls to
// learn whether a check fetched anything at all.
class TFakeFetcher : public TTextFetcher {
public:
  // The second and third arguments are ignored; only the URL is kept.
  bool Get(const QString& Url, const QString&, int, QString& Body, QString& Error) override
  {
    Urls.append(Url);
    Body = Text;
    Error = ErrorText;
    return ErrorText.isEmpty();
  }
  QString Text, ErrorText;
  QStringList Urls;
};

// Stands in for the dialogs: counts how often each one opens, keeps the message and the values
// handed to the update dialog, then answers with ChooseInterval if one is set, as a user picking
// an interval would.
class TRecordingUi : public TOnlineUpdateUi {
public:
  void ShowUpdateDialog(TAutoUpdateInterval& Interval, int& NewLastMsgID, const QString& Msg) override
  {
    ++Updates;
    Shown = Msg;
    // Both are taken before Interval may be overwritten, so tests see what the dialog was offered,
    // not what it returned.
    SeenInterval = Interval;
    SeenLastMsgID = NewLastMsgID;
    if (ChooseInterval)
      Interval = *ChooseInterval;
  }
  void ShowWishDialog() override { ++Wishes; }
  int Updates = 0, Wishes = 0;
  QString Shown;
  TAutoUpdateInterval SeenInterval = aaiDisabled;
  int SeenLastMsgID = -1;
  // Left empty, the offered interval stays as it was.
  std::optional<TAutoUpdateInterval> ChooseInterval;
};

// Each test gets its own program ID, so their stored states don't meet.
class OnlineUpdateTest : public ::testing::Test {
protected:
  // The fake fetcher, dialogs and clock are wired in before any check runs; the clock lambda reads
  // the Clock member on each call, so a test moves the time just by assigning Clock.
  void SetUp() override
  {
    static int N = 0;
    // The counter is shared by all tests of the process: the first gets "T01", the third "T03";
    // two is only the minimum width, so a hundredth test would get "T100".
    Info.ProgID = QStringLiteral("T%1").arg(++N, 2, 10, QLatin1Char('0'));
    Update = std::make_unique<TVYOnlineUpdate>(Info);
    Update->SetFetcher(&Fetcher);
    Update->SetUi(&Ui);
    Update->SetClock([this] { return Clock; });
  }
  // UpdateFile is called so the value reaches the stored state that the checks open on their own.
  void Store(const QString& Key, const QString& Value)
  {
    auto S = Update->OpenState();
    S->WriteString(QString(), Key, Value);
    S->UpdateFile();
  }
  QString Stored(const QString& Key)
  {
    auto S = Update->OpenState();
    return S->ReadString(QString(), Key, QStringLiteral("<none>"));
  }
  // The helper takes Always first, while CheckForUpdates wants it second.
  TShowDlg Check(bool Always, QString& Msg, int& NewID) { return Update->CheckForUpdates(Msg, Always, NewID); }

  TProgramInfo Info;
  TFakeFetcher Fetcher;
  TRecordingUi Ui;
  std::unique_ptr<TVYOnlineUpdate> Update;
  TDateTime Clock = EncodeDate(2025, 3, 1) + EncodeTime(10, 0, 0, 0);
};
}

// Each case is an update list in which "T%1" becomes this test's program ID. With the installed
// version the fixture leaves in Info, 3.5 and 3.4 count as current and 3.6 as new. A list with no
// line for the program, or with that line only after the "MSG" marker, reads as unsupported.
TEST_F(OnlineUpdateTest, VersionLinesDecide)
{
  struct {
    const char* File;
    TShowDlg Result;
    const char* Msg;
  } const Cases[] = {
      {"xyz=9.9\nT%1=3.5|x\n", sdNone, "Ihre Version ist <b>aktuell</b>."},
      {"T%1=3.6\n", sdUpdate,
       "<font xxxxsize=\"12\">Die <b>neue Version 3.6</b> ist verfügbar!</font><br>"
       "<br>&nbsp;&nbsp;- <a href=\"https://www.brenholt.example/update.php?prog=t%2\">Download der neuen Version</a>"
       "<br>&nbsp;&nbsp;- <a href=\"https://www.brenholt.example/t%2chg.htm\">Was ist neu</a>"},
      {"t%1=3.6\nT%1=3.4\n", sdNone, "Ihre Version ist <b>aktuell</b>."},  // the last matching line decides
      {"other=1.0\n", sdNone, "Das Online-Update unterstützt dieses Programm zur Zeit noch nicht."},
      {"MSG\nT%1=9.0\n", sdNone, "Das Online-Update unterstützt dieses Programm zur Zeit noch nicht."},
  };
  // All cases share one update object and fetcher; Always is true, so each case downloads the
  // list.
  for (const auto& C : Cases) {
    // For "T07" the number is "07"; it fills both the "%1" in the list and the "%2" in the
    // expected links.
    const QString Num = Info.ProgID.mid(1);
    Fetcher.Text = QString::fromUtf8(C.File).arg(Num);
    QString Msg;
    int NewID = 0;
    EXPECT_EQ(Check(true, Msg, NewID), C.Result) << C.File;
    EXPECT_EQ(Msg, QString::fromUtf8(C.Msg).arg(Num, Num)) << C.File;
  }
  // Only the first request's URL is checked, because every case asks for the same list.
  EXPECT_EQ(Fetcher.Urls.value(0), QStringLiteral("https://www.brenholt.example/updates.txt"));
}

// The list holds a current version line, the lowercase "msg" marker and news lines of the form
// "ID=date|text": IDs 7 and 9 are 179 days old, 12 is 180 days old, and "kaputt" is no news line.
// With 5 stored as the last seen ID, 7 and 9 are shown and 12 is dropped for its age, so the age
// limit falls between those two days.
TEST_F(OnlineUpdateTest, NewsAgeAndNumbers)
{
  // DateOf drops the clock's time of day, so the offsets count whole calendar days.
  const QString Day179 = FormatDateTimeVY(QStringLiteral("YYYY-MM-DD"), DateOf(Clock) - 179);
  const QString Day180 = FormatDateTimeVY(QStringLiteral("YYYY-MM-DD"), DateOf(Clock) - 180);
  Fetcher.Text = QStringLiteral("%1=3.5\nmsg\n7=%2|Neu <b>A</b>\n9=%2|Neu B\n12=%3|Alt\nkaputt\n")
                     .arg(Info.ProgID, Day179, Day180);
  Store(QStringLiteral("LastMsgID"), QStringLiteral("5"));
  QString Msg;
  int NewID = 0;
  EXPECT_EQ(Check(true, Msg, NewID), sdUpdate);
  // 9, not 12: the result is the highest ID among the news actually shown.
  EXPECT_EQ(NewID, 9);
  // The list's year-first dates are shown in day.month.year form, and the news text keeps its
  // HTML.
  const QString Shown = FormatDateTimeVY(QStringLiteral("DD.MM.YYYY"), DateOf(Clock) - 179);
  EXPECT_EQ(Msg, QStringLiteral("Ihre Version ist <b>aktuell</b>.<br><br><b><font size=\"11\">Weitere "
                                "Neuigkeiten</font></b><br><ul><li><b>%1</b><br>Neu <b>A</b><br><br><li><b>%1"
                                "</b><br>Neu B</ul>")
                     .arg(Shown));
  // With 9 as the last seen ID, nothing left is both newer and young enough.
  Store(QStringLiteral("LastMsgID"), QStringLiteral("9"));
  EXPECT_EQ(Check(true, Msg, NewID), sdNone);  // the same news no longer open the dialog
}

// The last check is at 10:00 on Day, and the interval is eight weeks, i.e. 56 days. At Day+56
// 21:36, more than 56 days later, nothing is fetched; at Day+57 02:24 the list is. So more than 56
// days of elapsed time is not enough on its own, and the test fixes the switch between those two
// moments.
TEST_F(OnlineUpdateTest, IntervalsDecideWhenToDownload)
{
  const TDateTime Day = EncodeDate(2025, 1, 10);
  Store(QStringLiteral("Interval"), QStringLiteral("aai8Weeks"));
  Store(QStringLiteral("LastCheck"), QStringLiteral("2025-01-10 10:00:00"));
  Fetcher.Text = Info.ProgID + QStringLiteral("=3.5\n");
  QString Msg;
  int NewID = 0;
  Clock = Day + 56 + 0.9;
  Check(false, Msg, NewID);
  EXPECT_TRUE(Fetcher.Urls.isEmpty());
  Clock = Day + 57 + 0.1;
  Check(false, Msg, NewID);
  EXPECT_EQ(Fetcher.Urls.size(), 1);
  // A download stores the clock's moment as the new last check.
  EXPECT_EQ(Stored(QStringLiteral("LastCheck")), FormatDateTimeVY(QStringLiteral("YYYY-MM-DD HH:NN:SS"), Clock));

  Store(QStringLiteral("Interval"), QStringLiteral("aaiDisabled"));
  // Even a thousand days later, a disabled interval fetches nothing.
  Clock += 1000;
  Check(false, Msg, NewID);
  EXPECT_EQ(Fetcher.Urls.size(), 1);
}

// A last check decades back makes the automatic check due, and the download fails. No dialog
// opens, yet the attempt is stored as a check. By hand and with debug on, the error text and the
// URL come back as the message, with sdNone.
TEST_F(OnlineUpdateTest, FailedDownloadIsSilentAutomaticallyAndShownByHand)
{
  Store(QStringLiteral("LastCheck"), QStringLiteral("2000-01-01 00:00:00"));
  Fetcher.ErrorText = QStringLiteral("Host nicht gefunden");
  Update->Execute(false);
  EXPECT_EQ(Ui.Updates, 0);
  EXPECT_NE(Stored(QStringLiteral("LastCheck")), QStringLiteral("2000-01-01 00:00:00"));
  QString Msg;
  int NewID = 0;
  Update->SetDebug(true);
  EXPECT_EQ(Check(true, Msg, NewID), sdNone);
  EXPECT_EQ(Msg, QStringLiteral("<FONT color=\"clWhite\" bgcolor=\"clRed\"><b> Fehler </b></font> Host nicht "
                                "gefunden<br>https://www.brenholt.example/updates.txt"));
}

// By hand, Execute opens the dialog without downloading. The dialog is handed the stored interval,
// the last message number and an empty message. The interval the user picks is stored by its enum
// name, while LastMsgID stays as it was.
TEST_F(OnlineUpdateTest, DialogByHandStoresTheChosenIntervalAndKeepsTheMessageNumber)
{
  Store(QStringLiteral("LastMsgID"), QStringLiteral("4"));
  Store(QStringLiteral("Interval"), QStringLiteral("aaiDisabled"));
  Ui.ChooseInterval = aai1Year;
  Update->Execute(true);
  EXPECT_EQ(Ui.Updates, 1);
  EXPECT_EQ(Ui.SeenInterval, aaiDisabled);
  EXPECT_EQ(Ui.SeenLastMsgID, 4);
  EXPECT_TRUE(Ui.Shown.isEmpty());
  EXPECT_EQ(Stored(QStringLiteral("Interval")), QStringLiteral("aai1Year"));
  EXPECT_EQ(Stored(QStringLiteral("LastMsgID")), QStringLiteral("4"));
  EXPECT_TRUE(Fetcher.Urls.isEmpty());
}

// A last check at the zero date and time opens the dialog on an automatic start, without
// downloading. The feedback dialog needs a first check 113 days back, because 112 days (16 weeks)
// is not enough; once it has been shown, WishShown keeps it from opening again.
TEST_F(OnlineUpdateTest, LastCheckZeroOpensTheDialogAndFeedbackIsAskedOnce)
{
  Store(QStringLiteral("LastCheck"), QStringLiteral("1899-12-30 00:00:00"));
  Update->Execute(false);
  EXPECT_EQ(Ui.Updates, 1);
  EXPECT_TRUE(Fetcher.Urls.isEmpty());

  Store(QStringLiteral("FirstCheck"), FormatDateTimeVY(QStringLiteral("YYYY-MM-DD"), DateOf(Clock) - 112));
  Update->Execute(false);
  EXPECT_EQ(Ui.Wishes, 0);
  Store(QStringLiteral("FirstCheck"), FormatDateTimeVY(QStringLiteral("YYYY-MM-DD"), DateOf(Clock) - 113));
  Update->Execute(false);
  // The second run leaves the count at one.
  Update->Execute(false);
  EXPECT_EQ(Ui.Wishes, 1);
  EXPECT_EQ(Stored(QStringLiteral("WishShown")), QStringLiteral("1"));
  Store(QStringLiteral("FirstCheck"), QStringLiteral("kaputt"));  // unreadable dates count as unset
  EXPECT_NO_THROW(Update->Execute(false));
}

// The list is made of ";"-separated "protocol=host:port" entries, and the entry for the requested
// protocol wins wherever it stands; a bare "host:port" is taken as it is. A host without a port
// yields neither, a port that isn't a number yields 0, and an empty list yields nothing.
TEST(ProxyList, ParsesTheProtocolEntry)
{
  struct {
    const char* List;
    const char* Host;
    int Port;
  } const Cases[] = {{"http=proxy1:8080;https=proxy2:8443", "proxy1", 8080},
                     {"https=proxy2:8443;http=proxy1:8080", "proxy1", 8080},
                     {"proxy3:3128", "proxy3", 3128},
                     {"proxy4", "", 0},
                     {"proxy5:abc", "proxy5", 0},
                     {"", "", 0}};
  for (const auto& C : Cases) {
    QString Host;
    // Starting at -1 proves the call writes the port even where 0 is expected.
    int Port = -1;
    TVYOnlineUpdate::ParseProxyList(QString::fromUtf8(C.List), QStringLiteral("http"), Host, Port);
    EXPECT_EQ(Host, QString::fromUtf8(C.Host)) << C.List;
    EXPECT_EQ(Port, C.Port) << C.List;
  }
}

// The server's slots run on this thread, so Get must keep this thread's events flowing while it
// waits, or nothing would answer. Each path gets its own reply, and each reply closes the
// connection: /moved redirects to /updates.txt, /broken fails with 500, and anything else gets
// 404.
TEST(HttpFetcher, DownloadsFromALocalServerAndReportsErrors)
{
  QTcpServer Server;
  ASSERT_TRUE(Server.listen(QHostAddress::LocalHost));
  QObject::connect(&Server, &QTcpServer::newConnection, [&] {
    QTcpSocket* S = Server.nextPendingConnection();
    QObject::connect(S, &QTcpSocket::readyRead, S, [S] {
      const QByteArray Request = S->readAll();
      // The body is 17 bytes: "MVT=3.6\n" is 8, "MSG\n" is 4, "1=" is 2, then two UTF-8 bytes and
      // "\n"; the fetcher must decode them as UTF-8.
      if (Request.startsWith("GET /updates.txt"))
        S->write(
            "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 17\r\nConnection: close\r\n\r\n"
            "MVT=3.6\nMSG\n1=\xC3\xA4\n");
      else if (Request.startsWith("GET /broken"))
        S->write("HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
      else if (Request.startsWith("GET /moved"))
        S->write("HTTP/1.1 302 Found\r\nLocation: /updates.txt\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
      else
        S->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
      // disconnectFromHost waits for the written reply to go out before closing.
      S->disconnectFromHost();
    });
  });
  // listen was given no port, so the system chose one.
  const QString Base = QStringLiteral("http://127.0.0.1:%1").arg(Server.serverPort());
  THttpTextFetcher Fetcher(5000);
  QString Body, Error;
  // Following the redirect yields the /updates.txt body.
  EXPECT_TRUE(Fetcher.Get(Base + QStringLiteral("/moved"), QString(), 0, Body, Error)) << Error.toStdString();
  EXPECT_EQ(Body, QStringLiteral("MVT=3.6\nMSG\n1=ä\n"));
  // the errors in German
  EXPECT_FALSE(Fetcher.Get(Base + QStringLiteral("/missing"), QString(), 0, Body, Error));
  EXPECT_EQ(Error, QStringLiteral("Die Datei wurde auf dem Server nicht gefunden (HTTP 404)."));
  EXPECT_FALSE(Fetcher.Get(Base + QStringLiteral("/broken"), QString(), 0, Body, Error));
  EXPECT_EQ(Error, QStringLiteral("Der Server meldet einen internen Fehler (HTTP 500)."));
  // serverPort returns 0 once the server stops listening, so the port is read first; connecting to
  // it afterwards is refused.
  const quint16 Closed = Server.serverPort();
  Server.close();
  EXPECT_FALSE(Fetcher.Get(QStringLiteral("http://127.0.0.1:%1/x").arg(Closed), QString(), 0, Body, Error));
  EXPECT_EQ(Error, QStringLiteral("Der Server hat die Verbindung abgelehnt."));
}

// An answer without end: the download stops at the limit, and only a few
// megabytes more than the limit ever leave the server (the rest waits in
// the system's socket buffers), where reading without a cap took some 70.
TEST(HttpFetcher, EndlessAnswerStopsNearTheLimit)
{
  // A plain socket server runs on its own thread. A blocking send returns only once the kernel has
  // taken the bytes, so Sent counts what left the server. The zeroed address carries port 0, which
  // lets the system choose, and getsockname reads the chosen port back.
  const int Listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in Addr{};
  Addr.sin_family = AF_INET;
  Addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(Listener, reinterpret_cast<sockaddr*>(&Addr), sizeof Addr), 0);
  ASSERT_EQ(::listen(Listener, 1), 0);
  socklen_t Len = sizeof Addr;
  ::getsockname(Listener, reinterpret_cast<sockaddr*>(&Addr), &Len);
  std::atomic<qint64> Sent{0};
  std::thread Endless([&] {
    const int C = ::accept(Listener, nullptr, nullptr);
    if (C < 0)
      return;
    char Request[4096];
    // The request is read once and never looked at.
    [[maybe_unused]] const ssize_t R = ::recv(C, Request, sizeof Request, 0);
    const char Head[] = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n";
    // sizeof Head - 1 leaves out the closing NUL. MSG_NOSIGNAL turns a send to a closed peer into
    // an error return instead of a SIGPIPE.
    ssize_t N = ::send(C, Head, sizeof Head - 1, MSG_NOSIGNAL);
    const std::string Chunk(64 * 1024, 'a');
    // Sending stops when send fails, as it does once the client has closed the connection, or at
    // the cap of 200 << 20 = 209,715,200 bytes.
    while (N > 0 && Sent < (qint64(200) << 20)) {
      N = ::send(C, Chunk.data(), Chunk.size(), MSG_NOSIGNAL);
      if (N > 0)
        Sent += N;
    }
    ::close(C);
  });
  THttpTextFetcher Fetcher(20000, 1024 * 1024);
  QString Body, Error;
  EXPECT_FALSE(Fetcher.Get(QStringLiteral("http://127.0.0.1:%1/updates.txt").arg(ntohs(Addr.sin_port)), QString(), 0,
                           Body, Error));
  EXPECT_EQ(Error, QStringLiteral("Die Antwort des Servers ist zu groß."));
  // The thread is joined only after Get has returned, so its send loop can end through the closed
  // connection.
  Endless.join();
  ::close(Listener);
  // 12 << 20 is 12,582,912 bytes.
  EXPECT_LT(Sent.load(), qint64(12) << 20) << "bytes taken from the server";
}
