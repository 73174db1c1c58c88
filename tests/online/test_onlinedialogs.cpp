// The update dialog, the about box and the feedback dialog: their texts, the
// interval choice, the check with its progress against a local HTTPS server,
// the about box's layout rules, the clipboard text and the contact refresh.
#include "LocalServer.h"
#include "common/ScriptedMessages.h"
#include "controls/VYLabel.h"
#include "controls/VyBevel.h"
#include "controls/VyHTMLLabel.h"
#include "online/InfoForm.h"
#include "online/OnlineDialogs.h"
#include "online/OnlineUpdateDlg.h"
#include "online/WishDlg.h"
#include "storage/IniFiles.h"
#include "util/VYUtil.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {
// Records what the desktop was asked to open instead of opening it.
class TUrlRecorder : public QObject {
  Q_OBJECT
public:
  // Registers this object as the handler for every listed scheme, so QDesktopServices::openUrl
  // calls the Open slot instead of the desktop; javascript and file are included so the tests can
  // see that such links never reach it.
  TUrlRecorder()
  {
    for (const char* Scheme : {"http", "https", "mailto", "file", "ftp", "javascript"})
      QDesktopServices::setUrlHandler(QString::fromLatin1(Scheme), this, "Open");
  }
  // Unsets the same schemes the constructor set, so a later openUrl does not go to a destroyed
  // object; the two scheme lists must stay equal.
  ~TUrlRecorder() override
  {
    for (const char* Scheme : {"http", "https", "mailto", "file", "ftp", "javascript"})
      QDesktopServices::unsetUrlHandler(QString::fromLatin1(Scheme));
  }
  // Every opened URL in order of arrival, fully encoded, e.g. a space in a mailto subject appears
  // as %20.
  QStringList Opened;
public slots:
  // Found by name through setUrlHandler(..., "Open"), so it must stay a slot taking a const QUrl&.
  void Open(const QUrl& Url) { Opened.append(Url.toString(QUrl::FullyEncoded)); }
};

// The update check's windows against a local server; each test has its own
// program ID so that the stored states don't meet.
class OnlineDialogsTest : public ::testing::Test {
protected:
  // Runs before each test of this fixture; Info gets its program ID and server before Dialogs and
  // Update are built from it.
  void SetUp() override
  {
    static int N = 0;
    // The counter is shared by all tests of the fixture and padded to two digits, so the third
    // test to run gets "D03".
    Info.ProgID = QStringLiteral("D%1").arg(++N, 2, 10, QLatin1Char('0'));
    // Every request of the update check and the contact refresh goes to the local server's port.
    Info.MakerServer = Server.Base();
    Dialogs = std::make_unique<TOnlineDialogs>(Info);
    // Set to zero so that the tests don't wait on CheckDelayMs.
    Dialogs->CheckDelayMs = 0;
    // The program info and the update share the one fetcher that trusts the test certificate; both
    // hold only its raw pointer.
    Dialogs->ProgInfo.SetFetcher(Fetcher.get());
    Dialogs->ProgInfo.GermanSystem = false;
    Update = std::make_unique<TVYOnlineUpdate>(Info);
    Update->SetFetcher(Fetcher.get());
    // The update opens its windows through Dialogs, so replacing Dialogs->ProgInfo.RunModal is how
    // the tests take the place of the user.
    Update->SetUi(Dialogs.get());
  }
  QString Stored(const QString& Key)
  {
    auto S = Update->OpenState();
    return S->ReadString(QString(), Key, QStringLiteral("<none>"));
  }
  // UpdateFile writes the change out before S goes away, so the state the update opens next reads
  // it.
  void Store(const QString& Key, const QString& Value)
  {
    auto S = Update->OpenState();
    S->WriteString(QString(), Key, Value);
    S->UpdateFile();
  }
  // Runs the manual update command; Body plays the user while the dialog is open.
  void RunUpdateDialog(const std::function<void(TOnlineUpdateDlg&)>& Body)
  {
    // Instead of a modal run, the dialog is shown, Body runs at once, and Close is clicked; a
    // failed ASSERT_NE leaves only this lambda, so Execute still goes on without Body.
    Dialogs->ProgInfo.RunModal = [&](QDialog& D) {
      auto* Dlg = qobject_cast<TOnlineUpdateDlg*>(&D);
      ASSERT_NE(Dlg, nullptr);
      Dlg->show();
      Body(*Dlg);
      // Closing is when the interval choice is stored, as the first test checks after each run.
      Dlg->btnClose->click();
    };
    // True is the manual command that opens the dialog; the automatic check (false) is tested
    // further down.
    Update->Execute(true);
  }

  // Declared first so it is destroyed last; Fetcher is declared before Dialogs and Update, which
  // hold its pointer, so they are destroyed before it.
  TLocalServer Server;
  // A 5000 ms timeout by default.
  std::unique_ptr<THttpTextFetcher> Fetcher = TLocalServer::TrustingFetcher();
  TProgramInfo Info;
  std::unique_ptr<TOnlineDialogs> Dialogs;
  std::unique_ptr<TVYOnlineUpdate> Update;
};
}

// Each case stores an interval, opens the dialog, checks its texts and layout, and reads what the
// close stored.
TEST_F(OnlineDialogsTest, UpdateDialogTextsAndIntervalChoice)
{
  // Stored is put in the state first, Item and Text are what the combo box then shows, After is
  // what is stored after the close.
  struct {
    const char* Stored;
    int Item;
    const char* Text;
    const char* After;
  } const Cases[] = {{"aaiDisabled", 0, "Alle 4 Wochen", "aai4Weeks"},  // there is no "never" item
                     {"aai8Weeks", 1, "Alle 8 Wochen", "aai8Weeks"},
                     {"aai1Year", 2, "Einmal im Jahr", "aai1Year"}};
  // The state carries over from case to case, since the program ID stays the same within one test.
  for (const auto& C : Cases) {
    Store(QStringLiteral("Interval"), QString::fromLatin1(C.Stored));
    RunUpdateDialog([&](TOnlineUpdateDlg& Dlg) {
      EXPECT_EQ(Dlg.windowTitle(), QStringLiteral("Update-Assistent"));
      EXPECT_EQ(Dlg.lDesc->text(), QStringLiteral("Dieser Assistent prüft mit einer Internet-Anfrage, ob es eine "
                                                  "neue Version von Movanto gibt. Sie verwenden Version 3.5"));
      EXPECT_EQ(Dlg.lInfo->Text(), QStringLiteral("<br><br>Bitte klicken Sie auf \"Neue Version suchen\"."));
      EXPECT_EQ(Dlg.cbAutoUpdate->count(), 3);
      // Streaming C.Stored names the failing case.
      EXPECT_EQ(Dlg.cbAutoUpdate->currentIndex(), C.Item) << C.Stored;
      EXPECT_EQ(Dlg.cbAutoUpdate->currentText(), QString::fromUtf8(C.Text));
      // The choice hides behind the settings link until it is clicked.
      EXPECT_TRUE(Dlg.lSettings->isVisible());
      EXPECT_FALSE(Dlg.cbAutoUpdate->isVisible());
      // The height follows the lowest visible control, the link while closed and the combo box
      // after the click, each plus the same 55 + 16.
      const int Closed = Dlg.height();
      EXPECT_EQ(Closed, Dlg.lSettings->y() + Dlg.lSettings->height() + 55 + 16);
      Dlg.lSettings->Click();
      EXPECT_FALSE(Dlg.lSettings->isVisible());
      EXPECT_TRUE(Dlg.lIntervall->isVisible());
      EXPECT_TRUE(Dlg.cbAutoUpdate->isVisible());
      EXPECT_EQ(Dlg.height(), Dlg.cbAutoUpdate->y() + Dlg.cbAutoUpdate->height() + 55 + 16);
      // The combo box starts right of its label and ends inside the dialog.
      EXPECT_GE(Dlg.cbAutoUpdate->x(), Dlg.lIntervall->x() + Dlg.lIntervall->width());
      EXPECT_LE(Dlg.cbAutoUpdate->x() + Dlg.cbAutoUpdate->width(), Dlg.width());
    });
    // The disabled case comes back as "aai4Weeks", since the first item is selected and closing
    // stores it.
    EXPECT_EQ(Stored(QStringLiteral("Interval")), QString::fromLatin1(C.After));
  }
  // A changed choice is what is stored.
  RunUpdateDialog([](TOnlineUpdateDlg& Dlg) { Dlg.cbAutoUpdate->setCurrentIndex(2); });
  // Index 2 is the third item, "Einmal im Jahr", stored as "aai1Year".
  EXPECT_EQ(Stored(QStringLiteral("Interval")), QStringLiteral("aai1Year"));
  // QHash::value gives 0 for a path never requested.
  EXPECT_EQ(Server.Requests.value("/updates.txt"), 0);  // nothing is fetched without the button
}

TEST_F(OnlineDialogsTest, CheckShowsProgressAndTheResult)
{
  // Three days before today in the YYYY-MM-DD form used in the served file.
  const QString Recent = FormatDateTimeVY(QStringLiteral("YYYY-MM-DD"), DateOf(Now()) - 3);
  // A version line for this program ID with 3.6, then under MSG two messages, 7 and 9, both dated
  // Recent; message 9 holds a local file link.
  Server.Serve("/updates.txt", QStringLiteral("%1=3.6\nMSG\n7=%2|Neues Video\n9=%2|<a href=\"file:///etc/passwd\">"
                                              "Datei</a>\n")
                                   .arg(Info.ProgID, Recent)
                                   .toUtf8());
  // With 4 as the last seen message, both 7 and 9 count as new.
  Store(QStringLiteral("LastMsgID"), QStringLiteral("4"));
  // Captures the dialog as it is while the request is on its way, not after the check.
  struct {
    bool Visible, Enabled;
    int Value;
    QString Info;
  } During{};
  RunUpdateDialog([&](TOnlineUpdateDlg& Dlg) {
    // The server answers in this thread, so this runs only if the check keeps handling events
    // while it waits; that is why During holds mid-check values when click returns.
    Server.OnRequest = [&](const QByteArray&) {
      During = {Dlg.ProgressBar1->isVisible(), Dlg.btnUpdate->isEnabled(), Dlg.ProgressBar1->value(),
                Dlg.lInfo->Text()};
    };
    Dlg.btnUpdate->click();
    EXPECT_TRUE(During.Visible);
    EXPECT_FALSE(During.Enabled);
    // The bar stands at 60 while the request is open.
    EXPECT_EQ(During.Value, 60);
    EXPECT_EQ(During.Info, QStringLiteral("Suche neue Version. Bitte warten..."));
    EXPECT_FALSE(Dlg.ProgressBar1->isVisible());
    EXPECT_TRUE(Dlg.btnUpdate->isEnabled());
    // After the answer the bar is gone, the button is back, and the text starts with the new
    // version's headline.
    EXPECT_TRUE(Dlg.lInfo->Text().startsWith(QStringLiteral("<font xxxxsize=\"12\">Die <b>neue Version 3.6")));
    EXPECT_TRUE(Dlg.lInfo->PlainText().contains(QStringLiteral("Neues Video")));
    // "Weitere Neuigkeiten" is set in 11 points, not blown up as an HTML size step.
    const QTextCursor Head = Dlg.lInfo->Document()->find(QStringLiteral("Weitere Neuigkeiten"));
    // A failed assertion leaves Body only; the dialog is still closed.
    ASSERT_FALSE(Head.isNull());
    EXPECT_EQ(Head.charFormat().font().pointSize(), 11);
    // The result scrolls inside its box.
    EXPECT_GT(Dlg.lInfo->height(), Dlg.scMain->height());
    // The highest message ID seen becomes the new last one: 9, not 7.
    EXPECT_EQ(Dlg.FNewLastMsgID, 9);

    // Links: http and https open in the browser; a local file does not.
    TUrlRecorder Urls;
    // Message boxes are recorded in Boxes.Shown instead of being shown.
    TMessagesGuard Boxes;
    // Only this https link is expected at the recorder; the file and javascript links each bring
    // up a box instead.
    Dlg.lInfo->UrlAction(Server.Base() + QStringLiteral("/update.php?prog=") + Info.ProgID.toLower());
    Dlg.lInfo->UrlAction(QStringLiteral("file:///etc/passwd"));
    Dlg.lInfo->UrlAction(QStringLiteral("javascript:alert(1)"));
    EXPECT_EQ(Urls.Opened, QStringList{Server.Base() + QStringLiteral("/update.php?prog=") + Info.ProgID.toLower()});
    // Two boxes, one for each refused link, the first naming the file URL.
    ASSERT_EQ(Boxes.Boxes.Shown.size(), 2);
    EXPECT_TRUE(Boxes.Boxes.Shown[0].Text.contains(QStringLiteral("file:///etc/passwd")));
  });
  // One fetch for the whole run: the click made it, the open and the close did not.
  EXPECT_EQ(Server.Requests.value("/updates.txt"), 1);
  // The close stores the new last message ID.
  EXPECT_EQ(Stored(QStringLiteral("LastMsgID")), QStringLiteral("9"));
}

TEST_F(OnlineDialogsTest, FailedCheckShowsTheErrorWhiteOnRed)
{
  // Set after SetUp built the update; the test expects the check to use this address.
  Info.MakerServer = QStringLiteral("https://127.0.0.1:1");  // nobody listens there
  RunUpdateDialog([&](TOnlineUpdateDlg& Dlg) {
    Dlg.btnUpdate->click();
    EXPECT_TRUE(Dlg.lInfo->Text().startsWith(
        QStringLiteral("<FONT color=\"clWhite\" bgcolor=\"clRed\"><b> Fehler </b></font> ")));
    const QString Plain = Dlg.lInfo->PlainText();
    EXPECT_TRUE(Plain.startsWith(QStringLiteral("Fehler "))) << qPrintable(Plain);
    // "Fehler " has 7 characters, so more than 7 means an error text follows.
    EXPECT_GT(Plain.size(), 7);  // the error text follows
    // The colours are read from the first fragment of the first block: clWhite and clRed in the
    // markup come out as Qt white and red.
    const QTextBlock Block = Dlg.lInfo->Document()->begin();
    const QTextCharFormat F = Block.begin().fragment().charFormat();
    EXPECT_EQ(F.foreground().color(), QColor(Qt::white));
    EXPECT_EQ(F.background().color(), QColor(Qt::red));
  });
}

TEST_F(OnlineDialogsTest, AutomaticCheckWithNothingNewOpensNoWindow)
{
  // The served version equals the running 3.5, so there is nothing new.
  Server.Serve("/updates.txt", (Info.ProgID + QStringLiteral("=3.5\n")).toUtf8());
  int Shown = 0;
  Dialogs->ProgInfo.RunModal = [&](QDialog&) { ++Shown; };
  // A last check long ago makes the automatic check due.
  Store(QStringLiteral("LastCheck"), QStringLiteral("2000-01-01 00:00:00"));
  // Automatic run: one fetch, and with nothing new no window.
  Update->Execute(false);
  EXPECT_EQ(Server.Requests.value("/updates.txt"), 1);
  EXPECT_EQ(Shown, 0);
  // A first check 200 days back is what makes the next automatic run ask for feedback.
  Store(QStringLiteral("FirstCheck"), FormatDateTimeVY(QStringLiteral("YYYY-MM-DD"), DateOf(Now()) - 200));
  QString Title;
  Dialogs->ProgInfo.RunModal = [&](QDialog& D) { Title = D.windowTitle(); };
  Update->Execute(false);  // no download due, the feedback request is
  EXPECT_EQ(Title, QStringLiteral("Wünsche/Feedback"));
}

TEST_F(OnlineDialogsTest, TimeOutIsShownByHandAndSilentAutomatically)
{
  // The server reads the request but never answers, so only the fetcher's timeout ends it.
  Server.Silence("/updates.txt");
  // Only the update gets the 300 ms fetcher, so the timeout comes quickly.
  Fetcher = TLocalServer::TrustingFetcher(300);
  Update->SetFetcher(Fetcher.get());
  RunUpdateDialog([&](TOnlineUpdateDlg& Dlg) {
    Dlg.btnUpdate->click();
    // The manual run shows the timeout and enables the button again.
    EXPECT_TRUE(Dlg.lInfo->PlainText().contains(QStringLiteral("Zeitüberschreitung")));
    EXPECT_TRUE(Dlg.btnUpdate->isEnabled());
  });
  int Shown = 0;
  Dialogs->ProgInfo.RunModal = [&](QDialog&) { ++Shown; };
  // Makes the automatic check due again.
  Store(QStringLiteral("LastCheck"), QStringLiteral("2000-01-01 00:00:00"));
  Update->Execute(false);
  // One request from the manual run and one from the automatic run.
  EXPECT_EQ(Server.Requests.value("/updates.txt"), 2);
  EXPECT_EQ(Shown, 0);
  // Even after a timeout the automatic run moves LastCheck on.
  EXPECT_NE(Stored(QStringLiteral("LastCheck")), QStringLiteral("2000-01-01 00:00:00"));
}

TEST(HttpFetcherLimits, SlowAndHugeAnswersEndWithAnError)
{
  TLocalServer Server;
  Server.Silence("/silent");
  // 2 MiB, 2,097,152 bytes, which the test expects to exceed what the fetcher accepts.
  Server.Serve("/huge", QByteArray(2 * 1024 * 1024, 'x'));
  Server.Serve("/ok", "MVT=3.6\n");
  // 300 ms so the silent path times out quickly.
  auto Fetcher = TLocalServer::TrustingFetcher(300);
  QString Body, Error;
  EXPECT_FALSE(Fetcher->Get(Server.Base() + QStringLiteral("/silent"), QString(), 0, Body, Error));
  EXPECT_EQ(Error, QStringLiteral("Zeitüberschreitung: Der Server hat nicht rechtzeitig geantwortet."));
  // A fresh fetcher with 5000 ms, so the huge answer fails on its size, not on time.
  Fetcher = TLocalServer::TrustingFetcher(5000);
  EXPECT_FALSE(Fetcher->Get(Server.Base() + QStringLiteral("/huge"), QString(), 0, Body, Error));
  EXPECT_EQ(Error, QStringLiteral("Die Antwort des Servers ist zu groß."));
  // On success Get returns true and fills Body; Error is printed if it fails.
  EXPECT_TRUE(Fetcher->Get(Server.Base() + QStringLiteral("/ok"), QString(), 0, Body, Error)) << qPrintable(Error);
  EXPECT_EQ(Body, QStringLiteral("MVT=3.6\n"));
  // Without trust in the test certificate the same server is refused.
  THttpTextFetcher Strict(5000);
  // Without the extra CA certificate the self-signed certificate is refused.
  EXPECT_FALSE(Strict.Get(Server.Base() + QStringLiteral("/ok"), QString(), 0, Body, Error));
}

// ---------------------------------------------------------------- about box

namespace {
// Positions and sizes read from a shown about box, so the layout rules can be compared as plain
// numbers.
struct TAboutLayout {
  int IconTop, TopHeight, HintenTop, CopyrightBottom, CommentTop, CommentBottom, LineTop;
  int NamePointSize, NameWidth;
};

class AboutBoxTest : public ::testing::Test {
protected:
  // Points the application directory at the source tree for the form; the destructor resets it so
  // later tests don't see it.
  AboutBoxTest() : ProgInfo(Info) { SetAppDirForTesting(QStringLiteral(MVT_SOURCE_DIR)); }
  ~AboutBoxTest() override { SetAppDirForTesting(QString()); }
  // Builds a new form each call, so each result reflects ProgInfo's fields at that moment.
  TAboutLayout Show(const QString& Additional = QString())
  {
    TInfoForm Form(ProgInfo, Additional);
    Form.show();
    // Value-initialised, so every field starts at zero.
    TAboutLayout L{};
    L.IconTop = Form.pIcon->y();
    L.TopHeight = Form.pTop->height();
    L.HintenTop = Form.pHinten->y();
    L.CopyrightBottom = Form.lCopyright->y() + Form.lCopyright->height();
    L.CommentTop = Form.lComment->y();
    L.CommentBottom = Form.lComment->y() + Form.lComment->height();
    L.LineTop = Form.bLine->y();
    L.NamePointSize = Form.lProduktName->font().pointSize();
    L.NameWidth = Form.lProduktName->width();
    return L;
  }
  TProgramInfo Info;
  TVyProgInfo ProgInfo;
};
}

TEST_F(AboutBoxTest, LayoutRules)
{
  TAboutLayout L = Show(QStringLiteral("Gesundheitshinweis"));
  // With a logo the icon sits at 16 + 44 + 12 = 72.
  EXPECT_EQ(L.IconTop, 16 + 44 + 12);  // under the 44 pixels high logo
  EXPECT_EQ(L.HintenTop, L.TopHeight + 16);
  EXPECT_EQ(L.CommentTop, L.CopyrightBottom + 16);
  EXPECT_EQ(L.LineTop, L.CommentBottom + 9);
  EXPECT_EQ(L.NamePointSize, 16);

  ProgInfo.Maker.LogoFile.clear();
  ProgInfo.Maker.Comment.clear();
  L = Show();
  EXPECT_EQ(L.IconTop, 16);
  EXPECT_EQ(L.LineTop, L.CopyrightBottom + 9);

  // Without a rights holder the comment is expected at y 0.
  ProgInfo.Maker.RightsHolder.clear();
  ProgInfo.Maker.Comment = QStringLiteral("Nur ein Kommentar");
  L = Show();
  EXPECT_EQ(L.CommentTop, 0);

  // A long product name must shrink below 16 points to fit MAX_NAME_WIDTH.
  ProgInfo.Info.ProductName = QStringLiteral("Movanto Pausenerinnerung für das ganze Büro");
  L = Show();
  EXPECT_LT(L.NamePointSize, 16);
  EXPECT_LE(L.NameWidth, TInfoForm::MAX_NAME_WIDTH);
}

TEST_F(AboutBoxTest, ColumnsAndEdges)
{
  // Two lines, so the phone label must show both.
  ProgInfo.Maker.PhoneFax = QStringLiteral("Tel: +49 69 90009-120\nFax: +49 69 90009-129");
  TInfoForm Form(ProgInfo, QString());
  Form.show();
  EXPECT_EQ(Form.lTelFax->text(), ProgInfo.Maker.PhoneFax);
  EXPECT_GT(Form.lTelFax->width(), 0);
  // The second column starts SPACE_COL after the wider of the address and homepage labels.
  const int Col = std::max(Form.lAnschrift->width(), Form.lHomepage->width());
  EXPECT_EQ(Form.lTelFax->x(), Col + Form.lAnschrift->x() + TInfoForm::SPACE_COL);
  EXPECT_EQ(Form.lEMail->x(), Col + Form.lHomepage->x() + TInfoForm::SPACE_COL);
  // The homepage label sits directly under pHinten.
  EXPECT_EQ(Form.lHomepage->y(), Form.pHinten->y() + Form.pHinten->height());
  EXPECT_EQ(Form.lTelFax->y(), Form.lAnschrift->y());
  // The OK button's right edge is the right margin: the form adds SPACE_RIGHT, pHinten ends there,
  // and neither the mail label nor the vendor logo passes it.
  const int Right = Form.btnOK->x() + Form.btnOK->width();
  EXPECT_EQ(Form.width(), Right + TInfoForm::SPACE_RIGHT);
  EXPECT_EQ(Form.pHinten->x() + Form.pHinten->width(), Right);
  EXPECT_GE(Right, Form.lEMail->x() + Form.lEMail->width());
  EXPECT_GE(Right, Form.iVendorLogo->x() + Form.iVendorLogo->width());
  // 13 pixels under OK and OK 32 pixels under the homepage label.
  EXPECT_EQ(Form.height(), Form.btnOK->y() + Form.btnOK->height() + 13);
  EXPECT_EQ(Form.btnOK->y(), Form.lHomepage->y() + Form.lHomepage->height() + 32);
}

TEST_F(AboutBoxTest, MailLinkAndClipboard)
{
  ProgInfo.Info.ProductName = QStringLiteral("Movanto Pro Max");
  // Spaces in the product name become %20 in the subject.
  EXPECT_EQ(ProgInfo.EMailCommand(), QStringLiteral("mailto:info@brenholt.example?subject=Movanto%20Pro%20Max"));
  TInfoForm Form(ProgInfo, QString());
  EXPECT_EQ(Form.lEMail->Command(), ProgInfo.EMailCommand());
  TUrlRecorder Urls;
  // Clicking the mail label goes through the desktop, so the recorder receives the mailto command.
  Form.lEMail->Click();
  EXPECT_EQ(Urls.Opened, QStringList{QStringLiteral("mailto:info@brenholt.example?subject=Movanto%20Pro%20Max")});

  // A known text to see whether the clipboard changes.
  QGuiApplication::clipboard()->setText(QStringLiteral("vorher"));
  TMessagesGuard Boxes;
  // Answers are queued in order: the first click gets No and leaves the clipboard, the second gets
  // Yes and copies.
  Boxes.Boxes.Answer(TMsgResult::No);
  Boxes.Boxes.Answer(TMsgResult::Yes);
  Form.btnSysInfoClick();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("vorher"));
  Form.btnSysInfoClick();
  ASSERT_EQ(Boxes.Boxes.Shown.size(), 2);
  // The copy is confirmed with a Yes/No question.
  EXPECT_EQ(Boxes.Boxes.Shown[0].Buttons, TMsgButtons::YesNo);
  const QStringList Lines = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'));
  // Split on '\n', four lines each ending in a break give five parts, the last empty.
  ASSERT_EQ(Lines.size(), 5);  // four lines, each ended by a line break
  EXPECT_EQ(Lines[0], QStringLiteral("App=Movanto Pro Max"));
  EXPECT_EQ(Lines[1], QStringLiteral("Ver=3.5"));
  // The directory is an absolute path.
  EXPECT_TRUE(Lines[2].startsWith(QStringLiteral("Dir=/")));
  EXPECT_TRUE(Lines[3].startsWith(QStringLiteral("OS=")));
  EXPECT_TRUE(Lines[4].isEmpty());
}

TEST(ContactRefresh, SuccessOnceFailureFallsBackAndRetries)
{
  TLocalServer Server;
  auto Fetcher = TLocalServer::TrustingFetcher();
  TProgramInfo Info;
  Info.MakerServer = Server.Base();
  TVyProgInfo ProgInfo(Info);
  ProgInfo.SetFetcher(Fetcher.get());
  ProgInfo.GermanSystem = true;
  QStringList Addresses;
  QString Phones;
  // Each about box is not run but only read: its address label is appended, its phone label kept.
  ProgInfo.RunModal = [&](QDialog& D) {
    auto& Form = static_cast<TInfoForm&>(D);
    Addresses.append(Form.lAnschrift->text());
    Phones = Form.lTelFax->text();
  };

  // Nothing is served yet, so the request gets 404.
  ProgInfo.ShowAbout(QString());  // 404: the fallback line
  EXPECT_EQ(Addresses.value(0), QStringLiteral("Unsere Anschrift finden Sie auf unserer Internetseite:"));
  EXPECT_TRUE(Phones.isEmpty());
  Server.Serve("/contact.ini",
               "[Kontakt]\r\nStreet=Holzgartenweg 14\r\nCity=60599 Frankfurt am Main\r\n"
               "Country=Deutschland\r\nPhone=+49 69 90009-120\r\nFax=+49 69 90009-129\r\n");
  // After the failure the refresh asks again and the served file fills the address and phones.
  ProgInfo.ShowAbout(QString());  // tried again after the failure
  EXPECT_EQ(Addresses.value(1), QStringLiteral("Holzgartenweg 14\n60599 Frankfurt am Main\nDeutschland"));
  EXPECT_EQ(Phones, QStringLiteral("Tel: +49 69 90009-120\nFax: +49 69 90009-129"));
  // With no answers left a third request would get 404; the count of 2 shows none was made.
  Server.Answers.clear();
  ProgInfo.ShowAbout(QString());  // not asked again after a success
  EXPECT_EQ(Server.Requests.value("/contact.ini"), 2);
  EXPECT_EQ(Addresses.value(2), Addresses.value(1));

  // Configured phone lines stay; outside a German system the line reads "Phone".
  TVyProgInfo English(Info);
  English.SetFetcher(Fetcher.get());
  English.GermanSystem = false;
  // No section header and plain line breaks, unlike the first file; the test expects it to parse.
  Server.Serve("/contact.ini", "Street=A\nCity=B\nPhone=1\nFax=2\n");
  English.RefreshContactData();
  // Outside a German system the first phone line starts with "Phone:" instead of "Tel:".
  EXPECT_EQ(English.PhoneFax(), QStringLiteral("Phone: 1\nFax: 2"));
  // No Country key, so the address has only the street and city lines.
  EXPECT_EQ(English.Address(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
  TMakerInfo Maker;
  Maker.PhoneFax = QStringLiteral("Tel: 0");
  // A configured PhoneFax is kept over the phones in the served file.
  TVyProgInfo Configured(Info, Maker);
  Configured.SetFetcher(Fetcher.get());
  Configured.RefreshContactData();
  EXPECT_EQ(Configured.PhoneFax(), QStringLiteral("Tel: 0"));
  // An answer that is no contact file counts as failed.
  Server.Serve("/contact.ini", "<html>Anmeldung erforderlich</html>");
  TVyProgInfo Portal(Info);
  Portal.SetFetcher(Fetcher.get());
  Portal.RefreshContactData();
  EXPECT_FALSE(Portal.ContactRefreshed());
  EXPECT_EQ(Portal.Address(), QStringList{QStringLiteral("Unsere Anschrift finden Sie auf unserer Internetseite:")});
}

// ---------------------------------------------------------------- feedback dialog

TEST(WishDialog, TextsFeedbackPageAndContact)
{
  TProgramInfo Info;
  TVyProgInfo ProgInfo(Info);
  ProgInfo.Maker.ContactPath.clear();  // no network for the about box
  TWishDlg Dlg(ProgInfo);
  Dlg.show();
  EXPECT_EQ(Dlg.windowTitle(), QStringLiteral("Wünsche/Feedback"));
  EXPECT_EQ(Dlg.lFeedback->text(), QStringLiteral("Ihnen gefällt Movanto?"));
  EXPECT_EQ(Dlg.btnFeedback->text(), QStringLiteral("Bewertungsseite öffnen"));
  EXPECT_EQ(Dlg.btnContact->text(), QStringLiteral("Kontakt mit uns aufnehmen"));
  EXPECT_EQ(Dlg.Button1->text(), QStringLiteral("Schließen"));
  EXPECT_EQ(Dlg.Label2->text(), QStringLiteral("Like!"));
  // Maps each widget's right edge into dialog coordinates; it must not pass the dialog's width.
  for (QWidget* W : std::initializer_list<QWidget*>{Dlg.Label3, Dlg.btnContact, Dlg.Button1})
    EXPECT_LE(W->mapTo(&Dlg, QPoint(W->width(), 0)).x(), Dlg.width())
        << qPrintable(W->objectName());  // nothing cut off

  TUrlRecorder Urls;
  Dlg.btnFeedback->click();
  // The feedback button opens the feedback page through the desktop, caught by the recorder.
  EXPECT_EQ(Urls.Opened, QStringList{Info.MakerServer + QStringLiteral("/feedback.php?prog=mvt")});

  QString Opened;
  // Catches the about box the contact button opens, checking that its parent is the feedback
  // dialog.
  ProgInfo.RunModal = [&](QDialog& D) {
    Opened = D.windowTitle();
    EXPECT_EQ(D.parentWidget(), &Dlg);  // on top of the feedback dialog
  };
  Dlg.btnContact->click();
  EXPECT_EQ(Opened, QStringLiteral("Info über..."));
}

#include "test_onlinedialogs.moc"

// The about box opened from the feedback dialog shows the program's health
// notice as the main window's does; Enter there means "OK", not the homepage.
TEST_F(AboutBoxTest, FromFeedbackWithNoticeAndEnterMeansOk)
{
  // The notice is set on the program info, not passed to the form directly.
  ProgInfo.AboutComment = QStringLiteral("Gesundheitshinweis");
  QStringList Comments;
  bool OkHadFocus = false;
  // One handler for both windows: the feedback dialog clicks its contact button, which opens the
  // about box through this same handler, nested inside the first call.
  ProgInfo.RunModal = [&](QDialog& Dialog) {
    if (auto* Form = qobject_cast<TInfoForm*>(&Dialog)) {
      Form->show();
      // Made active so focusWidget reflects the form's own focus.
      QApplication::setActiveWindow(Form);
      Comments << Form->lComment->text();
      // Enter means OK only if the button both has the focus and is the default.
      OkHadFocus = Form->focusWidget() == Form->btnOK && Form->btnOK->isDefault();
      return;
    }
    if (auto* Wish = qobject_cast<TWishDlg*>(&Dialog))
      Wish->btnContactClick();
  };
  ProgInfo.ShowWish();
  // Exactly one about box was opened.
  ASSERT_EQ(Comments.size(), 1);
  EXPECT_TRUE(Comments[0].contains(QStringLiteral("Gesundheitshinweis"))) << Comments[0].toStdString();
  EXPECT_TRUE(OkHadFocus);
}
