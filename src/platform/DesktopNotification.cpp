#include "platform/DesktopNotification.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QTimer>
#include <QVariantMap>

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
}

void ShowDesktopNotification(const TDesktopNotification& Note, std::function<void()> Fallback)
{
  QDBusConnection Bus = QDBusConnection::sessionBus();
  if (!Bus.isConnected()) {
    if (Fallback)
      QTimer::singleShot(0, std::move(Fallback));
    return;
  }
  QDBusMessage Call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
  // The desktop entry lets the daemon group and configure the program's notices.
  QVariantMap Hints;
  if (const QString Entry = QGuiApplication::desktopFileName(); !Entry.isEmpty())
    Hints.insert(QStringLiteral("desktop-entry"), Entry);
  if (!Note.IconFile.isEmpty())
    Hints.insert(QStringLiteral("image-path"), Note.IconFile);
  Call << Note.AppName << uint(0) << Note.IconName << Note.Title << Note.Text << QStringList() << Hints
       << qint32(Note.TimeoutMs);
  // The bus starts a daemon that is installed but not running yet; that may
  // take a moment, and nothing waits for it.
  auto* Watcher = new QDBusPendingCallWatcher(Bus.asyncCall(Call, 10000));
  QObject::connect(Watcher, &QDBusPendingCallWatcher::finished, Watcher,
                   [Fallback = std::move(Fallback)](QDBusPendingCallWatcher* W) {
                     if (QDBusPendingReply<uint>(*W).isError() && Fallback)
                       Fallback();
                     W->deleteLater();
                   });
}
