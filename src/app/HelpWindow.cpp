/*
 * Shows the program's HTML help in a dialog whose QTextBrowser follows links inside the help
 * itself, while http, https and mailto links go to RunURL. Open keeps one help window per parent:
 * it finds an existing direct child of Parent or creates one, and only a hidden one is sent back
 * to the first page.
 */
#include "app/HelpWindow.h"

#include "platform/Shell.h"
#include "util/VYMessages.h"
#include "util/VYUtil.h"

#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

THelpWindow::THelpWindow(const QString& File, const QString& ProductName, QWidget* Parent)
    : QDialog(Parent), FFile(File)
{
  setObjectName(QStringLiteral("HelpWindow"));
  setWindowTitle(ProductName + QStringLiteral(" – Hilfe"));
  resize(760, 600);
  auto* Layout = new QVBoxLayout(this);
  FBrowser = new QTextBrowser(this);
  FBrowser->setAccessibleName(windowTitle());
  FBrowser->setOpenExternalLinks(false);
  FBrowser->setOpenLinks(true);
  // Every other link is opened with setSource here, so the browser stays on the local help pages.
  connect(FBrowser, &QTextBrowser::anchorClicked, this, [this](const QUrl& Url) {
    if (Url.scheme() == QLatin1String("http") || Url.scheme() == QLatin1String("https") ||
        Url.scheme() == QLatin1String("mailto"))
      RunURL(Url.toString());
    else
      FBrowser->setSource(Url);
  });
  FBrowser->setSource(QUrl::fromLocalFile(File));
  Layout->addWidget(FBrowser);
}

void THelpWindow::Open(QWidget* Parent, const QString& ProductName)
{
  const QString File = AppDirAnd(QStringLiteral("Hilfe/index.html"));
  if (!QFileInfo::exists(File)) {
    ShowErrorMsg(QStringLiteral("Die Hilfedatei \"%1\" existiert nicht.").arg(File));
    return;
  }
  // Only direct children count, so each parent has its own help window, and Parent must not be
  // null because it is dereferenced. Closing a QDialog hides it without deleting it. A hidden
  // window therefore comes back on the first page, while a visible one keeps the page it shows.
  auto* Help = Parent->findChild<THelpWindow*>(QString(), Qt::FindDirectChildrenOnly);
  if (!Help)
    Help = new THelpWindow(File, ProductName, Parent);
  else if (Help->isHidden())
    Help->FBrowser->setSource(QUrl::fromLocalFile(File));
  Help->show();
  Help->raise();
  Help->activateWindow();
}
