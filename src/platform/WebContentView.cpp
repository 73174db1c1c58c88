#include "platform/WebContentView.h"

#include "util/VYUtil.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QLoggingCategory>
#include <QOpenGLContext>

// Qt's setter of the global share context (exported by Qt GUI, not in its
// public headers); the getter is QOpenGLContext::globalShareContext().
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* Context);

namespace {
Q_LOGGING_CATEGORY(lcWebView, "mvt.webview")

struct TModuleState {
  QString Path;
  std::unique_ptr<QLibrary> Library;  // stays loaded: the engine cannot be unloaded
  TCreateWebContentViewFunc Create = nullptr;
  bool Failed = false;    // tried and failed: don't retry on every exercise
  bool Prepared = false;  // the program shows web pages (PrepareWebContentView)
  TWebContentViewFactory Factory;
};

TModuleState& State()
{
  static TModuleState S;
  return S;
}

TCreateWebContentViewFunc ModuleEntry()
{
  TModuleState& S = State();
  if (S.Create || S.Failed)
    return S.Create;
  S.Library = std::make_unique<QLibrary>(WebContentModulePath());
  if (!S.Library->load()) {
    qCWarning(lcWebView) << "web view module not loaded:" << S.Library->errorString();
    S.Failed = true;
    return nullptr;
  }
  S.Create = reinterpret_cast<TCreateWebContentViewFunc>(S.Library->resolve(WEB_CONTENT_VIEW_ENTRY));
  if (!S.Create) {
    qCWarning(lcWebView) << "web view module without its entry:" << S.Library->errorString();
    S.Failed = true;
  }
  return S.Create;
}
}

void PrepareWebContentView() { State().Prepared = true; }

namespace {
// The engine renders through OpenGL contexts shared with one global context
// of the application. Asked for before start (Qt::AA_ShareOpenGLContexts),
// Qt creates that context at start-up and so loads the whole OpenGL driver
// (tens of megabytes with a software renderer) into a program that may never
// show a web page. It is created here instead, before the engine is loaded.
void EnsureGlobalShareContext()
{
  if (QOpenGLContext::globalShareContext())
    return;
  auto* Context = new QOpenGLContext(QCoreApplication::instance());
  if (!Context->create())
    qCWarning(lcWebView) << "no OpenGL context to share with the web view";
  qt_gl_set_global_share_context(Context);
  QObject::connect(Context, &QObject::destroyed, [] { qt_gl_set_global_share_context(nullptr); });
  // Late, so Qt warns once; the widgets that show the engine's output still
  // need it to share their contexts with this one.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}
}

TWebContentView* CreateWebContentView(QWidget* Parent)
{
  if (State().Factory)
    return State().Factory(Parent);
  if (!State().Prepared) {
    qCWarning(lcWebView) << "web pages need PrepareWebContentView() at start";
    return nullptr;
  }
  EnsureGlobalShareContext();
  ApplyWebSandboxChromiumFlags();
  const TCreateWebContentViewFunc Create = ModuleEntry();
  return Create ? Create(Parent) : nullptr;
}

bool WebContentModuleLoaded() { return State().Library && State().Library->isLoaded(); }

QString WebContentModulePath()
{
  return State().Path.isEmpty() ? AppDirAnd(QStringLiteral("libmvt_webview.so")) : State().Path;
}

void SetWebContentModulePath(const QString& Path)
{
  TModuleState& S = State();
  if (S.Library && S.Library->isLoaded())
    return;  // the loaded module stays
  S.Path = Path;
  S.Failed = false;
  S.Library.reset();
}

void SetWebContentViewFactory(TWebContentViewFactory Factory) { State().Factory = std::move(Factory); }
