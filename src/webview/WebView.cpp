// The browser view of web exercises on the Qt WebEngine: a QWebEngineView
// that reports key presses with Windows key codes before the page sees them
// and lets its owner empty the context menu before it shows. Exercise
// pages are untrusted: every request and navigation passes a check that
// lets through only files of the allowed folders (and inline data).
#include "platform/WebContentView.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

namespace {
// The Windows virtual-key code of a Qt key; 0 for keys without one.
int WinKeyCode(int Key)
{
  if (Key >= Qt::Key_A && Key <= Qt::Key_Z)
    return 'A' + (Key - Qt::Key_A);
  if (Key >= Qt::Key_0 && Key <= Qt::Key_9)
    return '0' + (Key - Qt::Key_0);
  if (Key >= Qt::Key_F1 && Key <= Qt::Key_F24)
    return 0x70 + (Key - Qt::Key_F1);
  switch (Key) {
    case Qt::Key_Backspace: return 0x08;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 0x09;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 0x0D;
    case Qt::Key_Shift: return 0x10;
    case Qt::Key_Control: return 0x11;
    case Qt::Key_Alt: return 0x12;
    case Qt::Key_Pause: return 0x13;
    case Qt::Key_Escape: return 0x1B;
    case Qt::Key_Space: return 0x20;
    case Qt::Key_PageUp: return 0x21;
    case Qt::Key_PageDown: return 0x22;
    case Qt::Key_End: return 0x23;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_Left: return 0x25;
    case Qt::Key_Up: return 0x26;
    case Qt::Key_Right: return 0x27;
    case Qt::Key_Down: return 0x28;
    case Qt::Key_Insert: return 0x2D;
    case Qt::Key_Delete: return 0x2E;
    default: return 0;
  }
}

// The folder as the file system knows it, links resolved.
QString RealFolder(const QString& Path)
{
  const QString Real = QFileInfo(Path).canonicalFilePath();
  return Real.isEmpty() ? QString() : Real;
}

// A page in the sandbox: it shows no JavaScript dialogs, opens no windows,
// asks for no files and goes nowhere outside its folders.
class TSandboxPage : public QWebEnginePage {
public:
  TSandboxPage(QWebEngineProfile* Profile, QObject* Parent) : QWebEnginePage(Profile, Parent)
  {
    QWebEngineSettings* S = settings();
    S->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    S->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    S->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    S->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    S->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    S->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
    S->setAttribute(QWebEngineSettings::WebRTCPublicInterfacesOnly, true);
    S->setAttribute(QWebEngineSettings::HyperlinkAuditingEnabled, false);
    S->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    connect(this, &QWebEnginePage::featurePermissionRequested, this,
            [this](const QUrl& Origin, Feature F) { setFeaturePermission(Origin, F, PermissionDeniedByUser); });
    connect(this, &QWebEnginePage::fullScreenRequested, this,
            [](QWebEngineFullScreenRequest Request) { Request.reject(); });
  }

  // The folders whose files may be loaded (the file system's own names).
  void SetRoots(const QStringList& Folders)
  {
    FRoots.clear();
    for (const QString& F : Folders) {
      const QString Real = RealFolder(F);
      if (!Real.isEmpty())
        FRoots.append(Real);
    }
  }

  bool Allowed(const QUrl& Url) const
  {
    const QString Scheme = Url.scheme().toLower();
    if (Scheme == QLatin1String("data") || Scheme == QLatin1String("blob"))
      return true;  // made by the page itself: nothing is fetched
    if (Scheme == QLatin1String("about"))
      return Url.path() == QLatin1String("blank");
    if (Scheme != QLatin1String("file") || !Url.host().isEmpty())
      return false;
    // a link leading out of the folder counts where it leads
    const QString Path = QDir::cleanPath(Url.toLocalFile());
    QString Real = QFileInfo(Path).canonicalFilePath();
    if (Real.isEmpty())
      Real = Path;  // missing: the engine finds nothing there either
    for (const QString& Root : FRoots)
      if (Real == Root || Real.startsWith(Root + QLatin1Char('/')))
        return true;
    return false;
  }

protected:
  bool acceptNavigationRequest(const QUrl& Url, NavigationType, bool) override { return Allowed(Url); }
  void javaScriptAlert(const QUrl&, const QString&) override {}
  bool javaScriptConfirm(const QUrl&, const QString&) override { return false; }
  bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) override { return false; }
  QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
  QStringList chooseFiles(FileSelectionMode, const QStringList&, const QStringList&) override { return {}; }

private:
  QStringList FRoots;
};

// Every request of the page (documents, frames, scripts, pictures, fetch,
// XMLHttpRequest, beacons, WebSockets) asks the page first.
class TSandboxInterceptor : public QWebEngineUrlRequestInterceptor {
public:
  explicit TSandboxInterceptor(TSandboxPage* Page) : QWebEngineUrlRequestInterceptor(Page), FPage(Page) {}
  void interceptRequest(QWebEngineUrlRequestInfo& Info) override
  {
    if (!FPage->Allowed(Info.requestUrl()))
      Info.block(true);
  }

private:
  TSandboxPage* FPage;
};

class TWebView : public QWebEngineView, public TWebContentView {
public:
  explicit TWebView(QWidget* Parent) : QWebEngineView(Parent)
  {
    // A profile of its own, kept in memory: what a page stores (cookies,
    // databases, caches) goes with the window.
    auto* OwnProfile = new QWebEngineProfile();
    // Before any script of the page, in every frame: no WebRTC, no WebTransport.
    QWebEngineScript NoChannels;
    NoChannels.setName(QStringLiteral("mvt-sandbox"));
    NoChannels.setSourceCode(WebSandboxPageScript());
    NoChannels.setInjectionPoint(QWebEngineScript::DocumentCreation);
    NoChannels.setWorldId(QWebEngineScript::MainWorld);
    NoChannels.setRunsOnSubFrames(true);
    OwnProfile->scripts()->insert(NoChannels);
    FPage = new TSandboxPage(OwnProfile, this);
    OwnProfile->setParent(FPage);  // freed after the page
    FPage->setUrlRequestInterceptor(new TSandboxInterceptor(FPage));
    setPage(FPage);
    // The widget that gets the keys is created with the page's first frame.
    for (QObject* Child : children())
      WatchChild(Child);
  }

  QWidget* Widget() override { return this; }
  void Load(const QUrl& Url) override
  {
    QStringList Roots = AllowedFolders;
    if (Url.isLocalFile())
      Roots.prepend(QFileInfo(Url.toLocalFile()).absolutePath());
    FPage->SetRoots(Roots);
    setUrl(Url);
  }
  void SetBackgroundColor(const QColor& Color) override
  {
    page()->setBackgroundColor(Color);
    QPalette Pal = palette();
    Pal.setColor(QPalette::Window, Color);
    setPalette(Pal);
    setAutoFillBackground(true);
  }

protected:
  bool event(QEvent* Event) override
  {
    if (Event->type() == QEvent::ChildAdded)
      WatchChild(static_cast<QChildEvent*>(Event)->child());
    return QWebEngineView::event(Event);
  }

  bool eventFilter(QObject* Watched, QEvent* Event) override
  {
    if (Event->type() == QEvent::KeyPress && OnPreKeyEvent) {
      const int Code = WinKeyCode(static_cast<QKeyEvent*>(Event)->key());
      if (Code)
        OnPreKeyEvent(Code);
      return false;  // reported, never handled: the page gets the key too
    }
    return QWebEngineView::eventFilter(Watched, Event);
  }

  void contextMenuEvent(QContextMenuEvent* Event) override
  {
    QMenu* Menu = lastContextMenuRequest() ? createStandardContextMenu() : new QMenu(this);
    Menu->setAttribute(Qt::WA_DeleteOnClose);
    if (OnBeforeContextMenu)
      OnBeforeContextMenu(Menu);
    if (Menu->actions().isEmpty()) {
      delete Menu;
      return;
    }
    Menu->popup(Event->globalPos());
  }

private:
  TSandboxPage* FPage = nullptr;

  void WatchChild(QObject* Child)
  {
    if (Child && Child->isWidgetType())
      Child->installEventFilter(this);
  }
};
}

extern "C" Q_DECL_EXPORT TWebContentView* mvt_create_web_content_view(QWidget* Parent) { return new TWebView(Parent); }
