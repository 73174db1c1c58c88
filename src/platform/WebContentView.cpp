#include "platform/WebContentView.h"

#include "util/VYUtil.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcWebView, "mvt.webview")

struct TModuleState {
  QString Path;
  std::unique_ptr<QLibrary> Library;  // stays loaded: the engine cannot be unloaded
  TCreateWebContentViewFunc Create = nullptr;
  bool Failed = false;  // tried and failed: don't retry on every exercise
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

void PrepareWebContentView()
{
  if (!QCoreApplication::instance())
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

TWebContentView* CreateWebContentView(QWidget* Parent)
{
  if (State().Factory)
    return State().Factory(Parent);
  // The engine crashes when the sharing wasn't asked for before start.
  if (!QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts)) {
    qCWarning(lcWebView) << "web pages need PrepareWebContentView() before the application is created";
    return nullptr;
  }
  const TCreateWebContentViewFunc Create = ModuleEntry();
  return Create ? Create(Parent) : nullptr;
}

bool WebContentModuleLoaded()
{
  return State().Library && State().Library->isLoaded();
}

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

void SetWebContentViewFactory(TWebContentViewFactory Factory)
{
  State().Factory = std::move(Factory);
}
