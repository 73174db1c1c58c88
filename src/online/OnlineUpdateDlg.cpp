/*
 * Builds the update assistant at fixed positions in its constructor and fills its texts in
 * FormShow on the first non-spontaneous show. The result area is a scroll area whose content
 * widget holds an HTML label and a progress bar; ShowInfo rewrites the HTML's font sizes and
 * resizes that content. The update button runs a check through the TVYOnlineUpdate given to the
 * constructor, and the settings link reveals the interval choice. done stores the chosen interval
 * in FAutoUpdateInterval, where the caller reads it back together with FNewLastMsgID.
 */
#include "online/OnlineUpdateDlg.h"

#include "controls/VYLabel.h"
#include "controls/VYUtilWin.h"
#include "controls/VyBevel.h"
#include "controls/VyHTMLLabel.h"
#include "online/VyProgInfo.h"
#include "platform/FileNoCase.h"
#include "util/VYMessages.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QTimer>

namespace {
// Fixed client width, height of the bottom button strip, and size of the visible result area.
constexpr int kClientWidth = 604;
constexpr int kBottomHeight = 55;
constexpr int kScrollWidth = 427;
constexpr int kScrollHeight = 110;

// The update texts use FONT sizes above the seven HTML steps as point sizes
// ("Weitere Neuigkeiten" in 11 points); the rich-text engine would take them
// as steps and draw a giant heading.
QString FontPointSizes(const QString& Html)
{
  // Group 1 keeps the tag up to the size attribute, group 2 is an optional quote that must also
  // close the number, and group 3 is the number. The pattern is static, so it is compiled once.
  static const QRegularExpression Size(QStringLiteral("(<font\\b[^>]*?)\\bsize\\s*=\\s*([\"']?)(\\d+)\\2"),
                                       QRegularExpression::CaseInsensitiveOption);
  QString Out;
  qsizetype Last = 0;
  for (auto It = Size.globalMatch(Html); It.hasNext();) {
    const auto M = It.next();
    const int Points = M.captured(3).toInt();
    // Sizes up to 7 are real HTML steps and stay as they are.
    if (Points <= 7)
      continue;
    // Copies the text between matches unchanged, then rewrites the tag head; for example, <font
    // color="red" size='12'> becomes <font color="red" style="font-size:12pt">.
    Out += QStringView(Html).mid(Last, M.capturedStart() - Last);
    Out += M.captured(1) + QStringLiteral("style=\"font-size:%1pt\"").arg(Points);
    Last = M.capturedEnd();
  }
  // Appends the tail after the last rewritten match; a text without large sizes comes back
  // unchanged.
  Out += QStringView(Html).mid(Last);
  return Out;
}
}

TOnlineUpdateDlg::TOnlineUpdateDlg(TVYOnlineUpdate* Update, const QString& ProgramName, const QString& Version,
                                   QWidget* Parent)
    : QDialog(Parent), FOnlineUpdate(Update), FProgramName(ProgramName), FVersion(Version)
{
  setObjectName(QStringLiteral("OnlineUpdateDlg"));
  setWindowTitle(QStringLiteral("Update-Assistent"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  QPalette Pal = palette();
  // The dialog's ground uses the scheme's Base colour, the same one given to the result area, so
  // both read as one surface.
  Pal.setColor(QPalette::Window, Pal.color(QPalette::Base));
  setPalette(Pal);
  setAutoFillBackground(true);
  setFont(QFont(QStringLiteral("Segoe UI"), 9));
  resize(kClientWidth, 320);

  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setGeometry(12, 16, 128, 128);
  const QPixmap Picture =
      FitPixmapDpr(FindFileNoCase(AppDirAnd(QStringLiteral("Data/Images/movanto_128.png"))), QSize(128, 128));
  if (!Picture.isNull())
    Image1->setPixmap(Picture);
  Image1->setAccessibleName(QStringLiteral("Bildquelle anzeigen"));
  Image1->installEventFilter(this);

  lDesc = new QLabel(this);
  lDesc->setObjectName(QStringLiteral("lDesc"));
  lDesc->setTextFormat(Qt::PlainText);
  lDesc->setWordWrap(true);
  lDesc->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lDesc->setGeometry(150, 33, kClientWidth - 150 - 60, 70);

  scMain = new QScrollArea(this);
  scMain->setObjectName(QStringLiteral("scMain"));
  scMain->setAccessibleName(QStringLiteral("Ergebnis der Suche"));
  scMain->setFrameShape(QFrame::NoFrame);
  scMain->setGeometry(150, 107, kScrollWidth, kScrollHeight);
  scMain->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scMain->verticalScrollBar()->setSingleStep(12);
  scMain->verticalScrollBar()->setTracking(true);
  // The area doesn't resize its content: ShowInfo sets the content height from the text, so the
  // vertical bar appears only when needed.
  scMain->setWidgetResizable(false);
  FScrollContent = new QWidget;
  FScrollContent->setObjectName(QStringLiteral("scMainContent"));
  FScrollContent->setAutoFillBackground(true);
  FScrollContent->setPalette(Pal);
  FScrollContent->resize(kScrollWidth, kScrollHeight);
  lInfo = new TVyHtmlLabel(FScrollContent);
  lInfo->setObjectName(QStringLiteral("lInfo"));
  // The label grows in height with its text, and ShowInfo reads that height back.
  lInfo->SetAutoSize(azHeight);
  lInfo->SetTransparent(false);
  lInfo->SetDefBackground(Pal.color(QPalette::Base));
  lInfo->SetBounds(QRect(0, 3, 401, 20));
  // Links in the result open through OpenExternalLink; Handled stops the label's own handling.
  lInfo->OnHotSpotClick = [](TVyHtmlLabel*, const QString& SRC, bool& Handled) {
    Handled = true;
    OpenExternalLink(SRC);
  };
  ProgressBar1 = new QProgressBar(FScrollContent);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setGeometry(35, 49, 233, 17);
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setTextVisible(false);
  // Shown only while a check runs.
  ProgressBar1->hide();
  scMain->setWidget(FScrollContent);

  lSettings = new TVYLabel(QStringLiteral("Einstellungen..."), this);
  lSettings->setObjectName(QStringLiteral("lSettings"));
  lSettings->move(22, 240);
  lSettings->OnClick = [this](TVYLabel*) { lSettingsClick(); };
  {
    // The scheme's link colour: readable in a light and in a dark one.
    QFont Normal = lSettings->font();
    Normal.setUnderline(true);
    const QColor LinkColor = palette().color(QPalette::Link);
    lSettings->SetFontNormal(Normal, LinkColor);
    lSettings->SetFontHover(Normal, LinkColor.lightness() < 128 ? LinkColor.darker(200) : LinkColor.lighter(130));
  }
  lIntervall = new QLabel(QStringLiteral("Automatisch nach neuen Versionen suchen"), this);
  lIntervall->setObjectName(QStringLiteral("lIntervall"));
  lIntervall->move(150, 240);
  lIntervall->hide();
  cbAutoUpdate = new QComboBox(this);
  cbAutoUpdate->setObjectName(QStringLiteral("cbAutoUpdate"));
  cbAutoUpdate->setGeometry(390, 237, 113, 23);
  cbAutoUpdate->setAccessibleName(lIntervall->text());
  cbAutoUpdate->hide();
  lIntervall->setBuddy(cbAutoUpdate);

  pBottom = new QWidget(this);
  pBottom->setObjectName(QStringLiteral("pBottom"));
  Bevel1 = new TVyBevel(pBottom);
  Bevel1->SetShape(bsTopLine);
  Bevel1->setGeometry(0, 0, kClientWidth, 2);
  btnUpdate = new QPushButton(QStringLiteral("Neue Version suchen"), pBottom);
  btnUpdate->setObjectName(QStringLiteral("btnUpdate"));
  btnUpdate->setGeometry(182, 16, 153, 25);
  btnUpdate->setDefault(true);
  connect(btnUpdate, &QPushButton::clicked, this, &TOnlineUpdateDlg::btnUpdateClick);
  btnClose = new QPushButton(QStringLiteral("Schließen"), pBottom);
  btnClose->setObjectName(QStringLiteral("btnClose"));
  btnClose->setGeometry(348, 16, 75, 25);
  btnClose->setAutoDefault(false);
  connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

  FixSysGuiFont(this);
  FitButtonRow({btnUpdate, btnClose}, 13);
  lSettings->adjustSize();
  lIntervall->adjustSize();
  // At first the window ends below the settings link; lSettingsClick enlarges it for the interval
  // choice.
  SetClientHeight(lSettings->y() + lSettings->height());
}

void TOnlineUpdateDlg::SetClientHeight(int ControlBottom)
{
  // Adds the 55-pixel button strip and a 16-pixel gap: a control bottom of 255 gives a height of
  // 326, with the strip starting at y 271.
  const int Height = ControlBottom + kBottomHeight + 16;
  setFixedSize(kClientWidth, Height);
  pBottom->setGeometry(0, Height - kBottomHeight, kClientWidth, kBottomHeight);
}

void TOnlineUpdateDlg::showEvent(QShowEvent* Event)
{
  QDialog::showEvent(Event);
  // A spontaneous show from the window system skips the refill, so the texts and the choice aren't
  // reset.
  if (Event->spontaneous())
    return;
  FormShow();
  CTRL_CenterOnScreen(this);
}

void TOnlineUpdateDlg::FormShow()
{
  lDesc->setText(QStringLiteral("Dieser Assistent prüft mit einer Internet-Anfrage, ob es eine neue Version von %1 "
                                "gibt. Sie verwenden Version %2")
                     .arg(FProgramName, FVersion));
  // A message handed in is shown at once; otherwise a hint names the update button's current text.
  if (!FUpdMessage.isEmpty())
    ShowInfo(FUpdMessage);
  else
    ShowInfo(QStringLiteral("<br><br>Bitte klicken Sie auf \"%1\".").arg(btnUpdate->text()));
  // Cleared first, so a second show doesn't duplicate the entries.
  cbAutoUpdate->clear();
  cbAutoUpdate->addItem(QStringLiteral("Alle 4 Wochen"), int(aai4Weeks));
  cbAutoUpdate->addItem(QStringLiteral("Alle 8 Wochen"), int(aai8Weeks));
  cbAutoUpdate->addItem(QStringLiteral("Einmal im Jahr"), int(aai1Year));
  // findData gives -1 for an interval not in the list, such as the disabled one; max turns that
  // into the first entry, four weeks.
  cbAutoUpdate->setCurrentIndex(std::max(0, cbAutoUpdate->findData(int(FAutoUpdateInterval))));
}

void TOnlineUpdateDlg::ShowInfo(const QString& Html)
{
  lInfo->SetText(FontPointSizes(Html));
  // The content is at least as high as the visible area, so its background fills it; a label at y
  // 3 and 200 high gives a content height of 203.
  FScrollContent->resize(kScrollWidth, std::max(kScrollHeight, lInfo->y() + lInfo->height()));
  // The text may now need the vertical bar: the content keeps clear of it.
  const int BarWidth = FScrollContent->height() > kScrollHeight ? scMain->verticalScrollBar()->sizeHint().width() : 0;
  FScrollContent->resize(kScrollWidth - BarWidth, FScrollContent->height());
}

void TOnlineUpdateDlg::lSettingsClick()
{
  // One way only: once shown, the choice stays visible until the dialog closes.
  lSettings->hide();
  lIntervall->show();
  // The choice stands right of its caption, however wide the desktop font makes it.
  const int Left = std::max(390, lIntervall->x() + lIntervall->width() + 8);
  const int Width = std::max(113, cbAutoUpdate->sizeHint().width());
  // The choice stays 12 pixels inside the right edge. A caption ending at 410 gives Left 418, and
  // a 113-wide choice may start at most at 479, so it stays at 418.
  cbAutoUpdate->setGeometry(std::min(Left, kClientWidth - 12 - Width), cbAutoUpdate->y(), Width,
                            cbAutoUpdate->height());
  cbAutoUpdate->show();
  // The window grows so the choice sits above the button strip.
  SetClientHeight(cbAutoUpdate->y() + cbAutoUpdate->height());
}

void TOnlineUpdateDlg::Image1Click()
{
  VYMessageBox(QStringLiteral("Bildquelle: Brenholt Software GmbH, eigene Grafik."), TMsgIcon::Information,
               TMsgButtons::Ok);
}

bool TOnlineUpdateDlg::eventFilter(QObject* Watched, QEvent* Event)
{
  if (Watched == Image1 && Event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton) {
    Image1Click();
    return true;
  }
  return QDialog::eventFilter(Watched, Event);
}

// Lets the window repaint meanwhile; clicks wait until the check is over.
void TOnlineUpdateDlg::WaitSteps(int Ms)
{
  // Pending paints and timers are handled at once; with Ms 0 that is all.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  if (Ms <= 0)
    return;
  // The timer is tied to the loop as its context, so it can't fire into a loop that is gone.
  QEventLoop Loop;
  QTimer::singleShot(Ms, &Loop, &QEventLoop::quit);
  Loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void TOnlineUpdateDlg::btnUpdateClick()
{
  ShowInfo(QStringLiteral("Suche neue Version. Bitte warten..."));
  ProgressBar1->setValue(0);
  ProgressBar1->show();
  btnUpdate->setEnabled(false);
  QString Msg;
  // However the check ends, the dialog can be used again.
  struct TFinally {
    TOnlineUpdateDlg* Dlg;
    const QString& Msg;
    ~TFinally()
    {
      Dlg->ProgressBar1->hide();
      Dlg->btnUpdate->setEnabled(true);
      Dlg->ShowInfo(Msg);
    }
  } Finally{this, Msg};
  // Fixed progress steps of 0, 40 and 60, with a pause of CheckDelayMs between them, so the window
  // repaints before the blocking check; the bar doesn't follow the check itself.
  WaitSteps(0);
  ProgressBar1->setValue(40);
  WaitSteps(CheckDelayMs);
  ProgressBar1->setValue(60);
  WaitSteps(0);
  // CheckAlways true checks regardless of the interval, and FNewLastMsgID comes back raised to the
  // newest news ID. Without an update object, Msg stays empty and the result area ends up empty.
  if (FOnlineUpdate)
    FOnlineUpdate->CheckForUpdates(Msg, true, FNewLastMsgID);
}

void TOnlineUpdateDlg::done(int Result)
{
  // done runs for OK, Close and Escape alike, so the shown choice is stored whichever way the
  // dialog closes; FormShow selected it even if the settings stayed hidden.
  if (cbAutoUpdate->currentIndex() >= 0)
    FAutoUpdateInterval = TAutoUpdateInterval(cbAutoUpdate->currentData().toInt());
  QDialog::done(Result);
}
