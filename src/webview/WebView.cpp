// The browser view of web exercises on the Qt WebEngine: a QWebEngineView
// that reports key presses with Windows key codes before the page sees them
// and lets its owner empty the context menu before it shows.
#include "platform/WebContentView.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QWebEngineContextMenuRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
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

// One profile for every view of the process, kept in memory only: the pages
// are local files and leave no cookies, cache or history behind.
QWebEngineProfile* Profile()
{
  static QPointer<QWebEngineProfile> P;
  if (!P)
    P = new QWebEngineProfile(QCoreApplication::instance());  // no storage name: off the record
  return P;
}

class TWebView : public QWebEngineView, public TWebContentView {
public:
  explicit TWebView(QWidget* Parent) : QWebEngineView(Parent)
  {
    setPage(new QWebEnginePage(Profile(), this));
    page()->settings()->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    page()->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    // The widget that gets the keys is created with the page's first frame.
    for (QObject* Child : children())
      WatchChild(Child);
  }

  QWidget* Widget() override { return this; }
  void Load(const QUrl& Url) override { setUrl(Url); }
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
  void WatchChild(QObject* Child)
  {
    if (Child && Child->isWidgetType())
      Child->installEventFilter(this);
  }
};
}

extern "C" Q_DECL_EXPORT TWebContentView* mvt_create_web_content_view(QWidget* Parent) { return new TWebView(Parent); }
