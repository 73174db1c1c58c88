/*
 * Publishes a tray icon on the session D-Bus as a StatusNotifierItem together with a dbusmenu,
 * both served by this one virtual object at two paths. The constructor claims a process-unique
 * service name, registers both paths and watches the StatusNotifierWatcher, registering with it
 * now and whenever it reappears. Incoming calls enter through handleMessage, which passes
 * menu-path calls to HandleMenu. Properties are built fresh from FId, FIconName, FIcon and
 * FToolTip on every request, so SetIcon and SetToolTip only store the value and emit an empty
 * change signal that makes hosts ask again. The menu is flat: the top-level actions of FMenu
 * numbered from 1, with 0 as the root.
 */
#include "platform/StatusNotifierItem.h"

#include <QAction>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QImage>
#include <QMenu>
#include <QtEndian>

namespace {
const QString kItemPath = QStringLiteral("/StatusNotifierItem");
const QString kMenuPath = QStringLiteral("/MenuBar");
const QString kItem = QStringLiteral("org.kde.StatusNotifierItem");
const QString kMenu = QStringLiteral("com.canonical.dbusmenu");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
}

// One picture of the icon: width, height, ARGB32 in network byte order.
struct TSniPixmap {
  // Argb holds Width * Height * 4 bytes, one 32-bit word per pixel.
  int Width = 0, Height = 0;
  QByteArray Argb;
};
using TSniPixmaps = QList<TSniPixmap>;
// The tooltip: icon name, pictures, title, text.
struct TSniToolTip {
  QString IconName;
  TSniPixmaps Pixmaps;
  QString Title, Text;
};
// One menu entry with its children (dbusmenu's layout).
struct TMenuLayout {
  int Id = 0;
  QVariantMap Properties;
  QList<TMenuLayout> Children;
};
// One entry's properties (GetGroupProperties).
struct TMenuItemProperties {
  int Id = 0;
  QVariantMap Properties;
};
// Needed so QVariant::fromValue and qdbus_cast accept these types; RegisterTypes adds their D-Bus
// signatures.
Q_DECLARE_METATYPE(TSniPixmap)
Q_DECLARE_METATYPE(TSniToolTip)
Q_DECLARE_METATYPE(TMenuLayout)
Q_DECLARE_METATYPE(TMenuItemProperties)

QDBusArgument& operator<<(QDBusArgument& A, const TSniPixmap& P)
{
  // Marshalled as (iiay), the element type of the IconPixmap property.
  A.beginStructure();
  A << P.Width << P.Height << P.Argb;
  A.endStructure();
  return A;
}
const QDBusArgument& operator>>(const QDBusArgument& A, TSniPixmap& P)
{
  A.beginStructure();
  A >> P.Width >> P.Height >> P.Argb;
  A.endStructure();
  return A;
}
QDBusArgument& operator<<(QDBusArgument& A, const TSniToolTip& T)
{
  A.beginStructure();
  // Marshalled as (sa(iiay)ss), the ToolTip property's signature.
  A << T.IconName << T.Pixmaps << T.Title << T.Text;
  A.endStructure();
  return A;
}
const QDBusArgument& operator>>(const QDBusArgument& A, TSniToolTip& T)
{
  A.beginStructure();
  A >> T.IconName >> T.Pixmaps >> T.Title >> T.Text;
  A.endStructure();
  return A;
}
QDBusArgument& operator<<(QDBusArgument& A, const TMenuLayout& L)
{
  A.beginStructure();
  A << L.Id << L.Properties;
  // Children travel as an array of variants (av), each child wrapped in a QDBusVariant, giving the
  // (ia{sv}av) layout type.
  A.beginArray(QMetaType::fromType<QDBusVariant>());
  for (const TMenuLayout& C : L.Children)
    A << QDBusVariant(QVariant::fromValue(C));
  A.endArray();
  A.endStructure();
  return A;
}
const QDBusArgument& operator>>(const QDBusArgument& A, TMenuLayout& L)
{
  A.beginStructure();
  A >> L.Id >> L.Properties;
  A.beginArray();
  // Cleared first so a reused object doesn't keep children from an earlier read.
  L.Children.clear();
  while (!A.atEnd()) {
    QDBusVariant V;
    A >> V;
    // qdbus_cast unpacks the nested argument by calling this same operator, one level deeper per
    // child.
    L.Children.append(qdbus_cast<TMenuLayout>(V.variant()));
  }
  A.endArray();
  A.endStructure();
  return A;
}
QDBusArgument& operator<<(QDBusArgument& A, const TMenuItemProperties& P)
{
  A.beginStructure();
  A << P.Id << P.Properties;
  A.endStructure();
  return A;
}
const QDBusArgument& operator>>(const QDBusArgument& A, TMenuItemProperties& P)
{
  A.beginStructure();
  A >> P.Id >> P.Properties;
  A.endStructure();
  return A;
}

namespace {
void RegisterTypes()
{
  // The lambda runs once per process; registration must come before any of these types is
  // marshalled, which is why the constructor calls this first.
  static const bool Done = [] {
    qDBusRegisterMetaType<TSniPixmap>();
    qDBusRegisterMetaType<TSniPixmaps>();
    qDBusRegisterMetaType<TSniToolTip>();
    qDBusRegisterMetaType<TMenuLayout>();
    qDBusRegisterMetaType<TMenuItemProperties>();
    // The list gets its own registration because GetGroupProperties replies with a(ia{sv}).
    qDBusRegisterMetaType<QList<TMenuItemProperties>>();
    return true;
  }();
  Q_UNUSED(Done);
}

TSniPixmaps Pixmaps(const QIcon& Icon)
{
  TSniPixmaps List;
  // For each requested size, a size the icon can't render gives a null image and is skipped; width
  // and height are taken from the image itself, which may be smaller than asked.
  for (int Size : {16, 22, 24, 32, 48, 64}) {
    const QImage Image = Icon.pixmap(Size, Size).toImage().convertToFormat(QImage::Format_ARGB32);
    if (Image.isNull())
      continue;
    TSniPixmap P{Image.width(), Image.height(), QByteArray()};
    // The product is formed in qsizetype so large images don't overflow int.
    P.Argb.resize(qsizetype(Image.width()) * Image.height() * 4);
    // ARGB32 keeps each pixel as a host-order word; qToBigEndian puts the bytes in A, R, G, B
    // order. Opaque red 0xFFFF0000 lies in memory as 00 00 FF FF on a little-endian machine and is
    // written as FF FF 00 00.
    auto* Out = reinterpret_cast<quint32*>(P.Argb.data());
    for (int Y = 0; Y < Image.height(); ++Y) {
      const auto* Line = reinterpret_cast<const quint32*>(Image.constScanLine(Y));
      for (int X = 0; X < Image.width(); ++X)
        *Out++ = qToBigEndian(Line[X]);
    }
    List.append(P);
  }
  return List;
}

// The entries of the menu: id I + 1 for the action at I, 0 for the root.
QList<QAction*> Actions(const QMenu* Menu) { return Menu ? Menu->actions() : QList<QAction*>(); }

QVariantMap EntryProperties(const QAction* A)
{
  QVariantMap P;
  if (A->isSeparator()) {
    P.insert(QStringLiteral("type"), QStringLiteral("separator"));
  } else {
    // dbusmenu marks the access key with '_'.
    QString Label = A->text();
    Label.replace(QLatin1Char('_'), QStringLiteral("__")).replace(QLatin1Char('&'), QLatin1Char('_'));
    P.insert(QStringLiteral("label"), Label.replace(QStringLiteral("__"), QStringLiteral("_")));
    if (A->isCheckable()) {
      P.insert(QStringLiteral("toggle-type"), QStringLiteral("checkmark"));
      // 1 for checked, 0 for unchecked.
      P.insert(QStringLiteral("toggle-state"), A->isChecked() ? 1 : 0);
    }
  }
  // Sent for separators as well as for ordinary entries.
  P.insert(QStringLiteral("enabled"), A->isEnabled());
  P.insert(QStringLiteral("visible"), A->isVisible());
  return P;
}
}

TStatusNotifierItem::TStatusNotifierItem(const QString& Id, QMenu* Menu, QObject* Parent)
    : QDBusVirtualObject(Parent), FId(Id), FMenu(Menu)
{
  RegisterTypes();
  QDBusConnection Bus = QDBusConnection::sessionBus();
  if (!Bus.isConnected())
    return;
  // The counter keeps names unique when one process creates several items; the pid separates
  // processes.
  static int Count = 0;
  FService = QStringLiteral("org.kde.StatusNotifierItem-%1-%2").arg(QCoreApplication::applicationPid()).arg(++Count);
  // On any failure FService is cleared, which makes Signal and the destructor do nothing.
  if (!Bus.registerService(FService) || !Bus.registerVirtualObject(kItemPath, this) ||
      !Bus.registerVirtualObject(kMenuPath, this)) {
    FService.clear();
    return;
  }
  // serviceRegistered fires when a watcher appears, for instance after the panel restarts, so the
  // item registers again; losing the watcher marks it unregistered.
  FWatcher = new QDBusServiceWatcher(kWatcher, Bus, QDBusServiceWatcher::WatchForOwnerChange, this);
  connect(FWatcher, &QDBusServiceWatcher::serviceRegistered, this, &TStatusNotifierItem::Register);
  connect(FWatcher, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
    FRegistered = false;
    emit RegisteredChanged(false);
  });
  // A watcher that is already running sends no serviceRegistered, so registration is started here.
  if (Bus.interface()->isServiceRegistered(kWatcher))
    Register();
}

TStatusNotifierItem::~TStatusNotifierItem()
{
  // Nothing was registered when the constructor gave up early.
  if (FService.isEmpty())
    return;
  QDBusConnection Bus = QDBusConnection::sessionBus();
  Bus.unregisterObject(kItemPath);
  Bus.unregisterObject(kMenuPath);
  Bus.unregisterService(FService);
}

void TStatusNotifierItem::Register()
{
  QDBusMessage Call = QDBusMessage::createMethodCall(kWatcher, QStringLiteral("/StatusNotifierWatcher"), kWatcher,
                                                     QStringLiteral("RegisterStatusNotifierItem"));
  Call << FService;
  // Asynchronous with a 5000 ms timeout so the GUI doesn't block; the watcher is parented to this
  // and deletes itself once the reply arrives.
  auto* Watch = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(Call, 5000), this);
  connect(Watch, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* W) {
    W->deleteLater();
    FRegistered = !W->isError();
    emit RegisteredChanged(FRegistered);
  });
}

void TStatusNotifierItem::SetIcon(const QString& ThemeName, const QIcon& Icon)
{
  FIconName = ThemeName;
  FIcon = Icon;
  // The signal carries no data; hosts fetch IconName and IconPixmap again through Properties.
  Signal(kItemPath, kItem, QStringLiteral("NewIcon"));
}

void TStatusNotifierItem::SetToolTip(const QString& Title)
{
  // An unchanged title sends no signal, sparing hosts a needless fetch.
  if (Title == FToolTip)
    return;
  FToolTip = Title;
  Signal(kItemPath, kItem, QStringLiteral("NewToolTip"));
}

void TStatusNotifierItem::Signal(const QString& Path, const QString& Interface, const QString& Name,
                                 const QList<QVariant>& Args)
{
  if (FService.isEmpty())
    return;
  QDBusMessage S = QDBusMessage::createSignal(Path, Interface, Name);
  S.setArguments(Args);
  QDBusConnection::sessionBus().send(S);
}

// An unknown name gives an invalid QVariant, which handleMessage answers with InvalidArgs.
QVariant TStatusNotifierItem::ItemProperty(const QString& Name) const { return ItemProperties().value(Name); }

QVariantMap TStatusNotifierItem::ItemProperties() const
{
  // Only the icon name and title are filled; pixmaps and text stay empty.
  TSniToolTip Tip;
  Tip.IconName = FIconName;
  Tip.Title = FToolTip;
  return {{QStringLiteral("Category"), QStringLiteral("ApplicationStatus")},
          {QStringLiteral("Id"), FId},
          {QStringLiteral("Title"), FId},
          {QStringLiteral("Status"), QStringLiteral("Active")},
          {QStringLiteral("WindowId"), 0},
          {QStringLiteral("IconName"), FIconName},
          {QStringLiteral("IconPixmap"), QVariant::fromValue(Pixmaps(FIcon))},
          {QStringLiteral("ToolTip"), QVariant::fromValue(Tip)},
          {QStringLiteral("ItemIsMenu"), false},
          {QStringLiteral("Menu"), QVariant::fromValue(QDBusObjectPath(kMenuPath))}};
}

bool TStatusNotifierItem::handleMessage(const QDBusMessage& Message, const QDBusConnection& Connection)
{
  // Menu-path calls are routed first, so Properties requests there get the dbusmenu properties,
  // not the item's.
  if (Message.path() == kMenuPath)
    return HandleMenu(Message, Connection);
  const QString Member = Message.member();
  const QList<QVariant> Args = Message.arguments();
  if (Message.interface() == kProperties) {
    if (Member == QLatin1String("GetAll"))
      return Connection.send(Message.createReply(QVariant::fromValue(ItemProperties())));
    // Get receives the interface name and the property name; only the second is used.
    if (Member == QLatin1String("Get") && Args.size() == 2) {
      const QVariant V = ItemProperty(Args.at(1).toString());
      if (!V.isValid())
        return Connection.send(Message.createErrorReply(QDBusError::InvalidArgs, QStringLiteral("no such property")));
      return Connection.send(Message.createReply(QVariant::fromValue(QDBusVariant(V))));
    }
    // Properties calls other than Get and GetAll, such as Set, are not handled.
    return false;
  }
  if (Member == QLatin1String("Activate") || Member == QLatin1String("SecondaryActivate")) {
    // Queued, so the reply below goes out before any slot connected to Activated runs.
    QMetaObject::invokeMethod(this, &TStatusNotifierItem::Activated, Qt::QueuedConnection);
    return Connection.send(Message.createReply());
  }
  if (Member == QLatin1String("ContextMenu")) {
    // The two arguments are the position at which the host asks for the menu.
    if (FMenu && Args.size() == 2)
      FMenu->popup(QPoint(Args.at(0).toInt(), Args.at(1).toInt()));
    return Connection.send(Message.createReply());
  }
  // Scroll is acknowledged and otherwise ignored.
  if (Member == QLatin1String("Scroll"))
    return Connection.send(Message.createReply());
  return false;
}

bool TStatusNotifierItem::HandleMenu(const QDBusMessage& Message, const QDBusConnection& Connection)
{
  const QString Member = Message.member();
  const QList<QVariant> Args = Message.arguments();
  // Taken fresh on every call, so ids follow the menu's current order of actions.
  const QList<QAction*> List = Actions(FMenu);
  // Id 0, negative ids and ids beyond the list give nullptr; with three actions, ids 1 to 3 map to
  // indexes 0 to 2 and id 4 to nothing.
  auto Entry = [&List](int Id) { return Id >= 1 && Id <= List.size() ? List.at(Id - 1) : nullptr; };
  auto Layout = [&List, &Entry](int Id) {
    TMenuLayout L;
    L.Id = Id;
    // The root lists every action as a child without children of its own; any other id gets only
    // its properties, so the exported menu is one level deep.
    if (Id == 0) {
      L.Properties.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
      for (int I = 1; I <= List.size(); ++I)
        L.Children.append(TMenuLayout{I, EntryProperties(List.at(I - 1)), {}});
    } else if (const QAction* A = Entry(Id)) {
      L.Properties = EntryProperties(A);
    }
    return L;
  };
  if (Message.interface() == kProperties) {
    // Version is an unsigned value to match its introspected type u.
    const QVariantMap Props{{QStringLiteral("Version"), 3u},
                            {QStringLiteral("TextDirection"), QStringLiteral("ltr")},
                            {QStringLiteral("Status"), QStringLiteral("normal")},
                            {QStringLiteral("IconThemePath"), QStringList()}};
    if (Member == QLatin1String("GetAll"))
      return Connection.send(Message.createReply(QVariant::fromValue(Props)));
    if (Member == QLatin1String("Get") && Args.size() == 2)
      return Connection.send(
          Message.createReply(QVariant::fromValue(QDBusVariant(Props.value(Args.at(1).toString())))));
    return false;
  }
  if (Member == QLatin1String("GetLayout") && !Args.isEmpty()) {
    QDBusMessage Reply = Message.createReply();
    // Of GetLayout's arguments (parent id, depth, property names) only the parent id is read; the
    // reply is the revision followed by the layout.
    Reply << FMenuRevision << QVariant::fromValue(Layout(Args.at(0).toInt()));
    return Connection.send(Reply);
  }
  if (Member == QLatin1String("GetGroupProperties") && !Args.isEmpty()) {
    QList<TMenuItemProperties> Items;
    // Ids that match no action are left out of the reply.
    for (int Id : qdbus_cast<QList<int>>(Args.at(0)))
      if (const QAction* A = Entry(Id))
        Items.append({Id, EntryProperties(A)});
    return Connection.send(Message.createReply(QVariant::fromValue(Items)));
  }
  if (Member == QLatin1String("GetProperty") && Args.size() == 2) {
    const QAction* A = Entry(Args.at(0).toInt());
    // An unknown id or property name comes back as an empty variant.
    return Connection.send(Message.createReply(
        QVariant::fromValue(QDBusVariant(A ? EntryProperties(A).value(Args.at(1).toString()) : QVariant()))));
  }
  if (Member == QLatin1String("Event") && Args.size() >= 2) {
    // Only "clicked" triggers the action, queued so it runs after the reply has been sent.
    if (QAction* A = Entry(Args.at(0).toInt()); A && Args.at(1).toString() == QLatin1String("clicked"))
      QMetaObject::invokeMethod(A, &QAction::trigger, Qt::QueuedConnection);
    return Connection.send(Message.createReply());
  }
  if (Member == QLatin1String("AboutToShow"))
    return Connection.send(Message.createReply(QVariant(false)));
  return false;
}

QString TStatusNotifierItem::introspect(const QString& Path) const
{
  // The XML describes the signatures that the operators and handlers above produce: the menu
  // interface for the menu path.
  if (Path == kMenuPath)
    return QStringLiteral(
        "<interface name=\"com.canonical.dbusmenu\">"
        "<property name=\"Version\" type=\"u\" access=\"read\"/>"
        "<property name=\"TextDirection\" type=\"s\" access=\"read\"/>"
        "<property name=\"Status\" type=\"s\" access=\"read\"/>"
        "<property name=\"IconThemePath\" type=\"as\" access=\"read\"/>"
        "<method name=\"GetLayout\"><arg type=\"i\" direction=\"in\"/><arg type=\"i\" direction=\"in\"/>"
        "<arg type=\"as\" direction=\"in\"/><arg type=\"u\" direction=\"out\"/>"
        "<arg type=\"(ia{sv}av)\" direction=\"out\"/></method>"
        "<method name=\"GetGroupProperties\"><arg type=\"ai\" direction=\"in\"/><arg type=\"as\" direction=\"in\"/>"
        "<arg type=\"a(ia{sv})\" direction=\"out\"/></method>"
        "<method name=\"GetProperty\"><arg type=\"i\" direction=\"in\"/><arg type=\"s\" direction=\"in\"/>"
        "<arg type=\"v\" direction=\"out\"/></method>"
        "<method name=\"Event\"><arg type=\"i\" direction=\"in\"/><arg type=\"s\" direction=\"in\"/>"
        "<arg type=\"v\" direction=\"in\"/><arg type=\"u\" direction=\"in\"/></method>"
        "<method name=\"AboutToShow\"><arg type=\"i\" direction=\"in\"/><arg type=\"b\" direction=\"out\"/></method>"
        "<signal name=\"LayoutUpdated\"><arg type=\"u\"/><arg type=\"i\"/></signal>"
        "</interface>");
  // Every other path gets the item interface.
  return QStringLiteral(
      "<interface name=\"org.kde.StatusNotifierItem\">"
      "<property name=\"Category\" type=\"s\" access=\"read\"/>"
      "<property name=\"Id\" type=\"s\" access=\"read\"/>"
      "<property name=\"Title\" type=\"s\" access=\"read\"/>"
      "<property name=\"Status\" type=\"s\" access=\"read\"/>"
      "<property name=\"WindowId\" type=\"i\" access=\"read\"/>"
      "<property name=\"IconName\" type=\"s\" access=\"read\"/>"
      "<property name=\"IconPixmap\" type=\"a(iiay)\" access=\"read\"/>"
      "<property name=\"ToolTip\" type=\"(sa(iiay)ss)\" access=\"read\"/>"
      "<property name=\"ItemIsMenu\" type=\"b\" access=\"read\"/>"
      "<property name=\"Menu\" type=\"o\" access=\"read\"/>"
      "<method name=\"Activate\"><arg type=\"i\" direction=\"in\"/><arg type=\"i\" direction=\"in\"/></method>"
      "<method name=\"SecondaryActivate\"><arg type=\"i\" direction=\"in\"/><arg type=\"i\" direction=\"in\"/></method>"
      "<method name=\"ContextMenu\"><arg type=\"i\" direction=\"in\"/><arg type=\"i\" direction=\"in\"/></method>"
      "<method name=\"Scroll\"><arg type=\"i\" direction=\"in\"/><arg type=\"s\" direction=\"in\"/></method>"
      "<signal name=\"NewIcon\"/><signal name=\"NewToolTip\"/><signal name=\"NewStatus\"><arg type=\"s\"/></signal>"
      "</interface>");
}
