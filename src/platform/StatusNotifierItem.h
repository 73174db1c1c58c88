#pragma once
// The program's icon for panels that host StatusNotifierItems (waybar,
// Plasma, GNOME's AppIndicator extension) over the session bus: the item
// (icon, tooltip, activation) and its menu through com.canonical.dbusmenu.
// It registers with org.kde.StatusNotifierWatcher whenever one appears, so
// a panel that starts after the program still gets the icon.

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtDBus/QDBusVirtualObject>

class QDBusServiceWatcher;
class QMenu;

class TStatusNotifierItem : public QDBusVirtualObject {
  Q_OBJECT

public:
  // Id: the program's name for the host; Menu: the actions the panel shows
  // (not owned).
  TStatusNotifierItem(const QString& Id, QMenu* Menu, QObject* Parent = nullptr);
  ~TStatusNotifierItem() override;
  void SetIcon(const QString& ThemeName, const QIcon& Icon);
  void SetToolTip(const QString& Title);
  // On the bus under ServiceName(), registered with the watcher there is now.
  bool Registered() const { return FRegistered; }
  QString ServiceName() const { return FService; }

  QString introspect(const QString& Path) const override;
  bool handleMessage(const QDBusMessage& Message, const QDBusConnection& Connection) override;

signals:
  // A left click on the icon.
  void Activated();
  // The watcher took the item.
  void RegisteredChanged(bool Registered);

private:
  void Register();
  QVariant ItemProperty(const QString& Name) const;
  QVariantMap ItemProperties() const;
  void Signal(const QString& Path, const QString& Interface, const QString& Name, const QList<QVariant>& Args = {});
  bool HandleMenu(const QDBusMessage& Message, const QDBusConnection& Connection);

  QString FId, FService, FIconName, FToolTip;
  QIcon FIcon;
  QPointer<QMenu> FMenu;
  QDBusServiceWatcher* FWatcher = nullptr;
  bool FRegistered = false;
  uint FMenuRevision = 1;
};
