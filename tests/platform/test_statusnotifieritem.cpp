// The program's own StatusNotifierItem on a private session bus, with a
// stand-in watcher that comes after the item (a panel started later), goes
// and comes back: the item registers each time, tells its icon and tooltip,
// answers activation and shows its menu through dbusmenu.
#include "platform/StatusNotifierItem.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

namespace {
// Served under the StatusNotifierWatcher interface, it records each service name an item
// registers, in order.
class TFakeWatcher : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
public:
  QStringList Items;
public slots:
  void RegisterStatusNotifierItem(const QString& Service) { Items << Service; }
};

// The watcher on a connection and thread of its own, as a panel's would be.
class TWatcherOnBus {
public:
  // The name org.kde.StatusNotifierWatcher is claimed last, after the object is exported, so an
  // item that sees the name appear can call RegisterStatusNotifierItem at once. Up tells whether
  // the name was obtained.
  TWatcherOnBus()
  {
    FThread.start();
    FWatcher.moveToThread(&FThread);
    FBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-watcher"));
    FBus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &FWatcher, QDBusConnection::ExportAllSlots);
    Up = FBus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"));
  }
  ~TWatcherOnBus()
  {
    // The name is released first, so the item sees the watcher vanish. The thread is stopped
    // before FWatcher, declared after it, is destroyed.
    FBus.unregisterService(QStringLiteral("org.kde.StatusNotifierWatcher"));
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-watcher"));
    FThread.quit();
    FThread.wait();
  }
  QStringList Items() const { return FWatcher.Items; }
  bool Up = false;

private:
  QThread FThread;
  TFakeWatcher FWatcher;
  // Starts empty and is replaced in the constructor by the "fake-watcher" connection.
  QDBusConnection FBus{QString()};
};

// A host's call to the item, over a connection of its own.
QDBusMessage Call(const QString& Service, const QString& Path, const QString& Interface, const QString& Method,
                  const QList<QVariant>& Args = {})
{
  // The named connection is reused on later calls and is separate from the item's, so calls arrive
  // as from another client. BlockWithGui keeps events running while waiting up to 5 s, which lets
  // the item in this thread answer.
  QDBusConnection Host = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-host"));
  QDBusMessage M = QDBusMessage::createMethodCall(Service, Path, Interface, Method);
  M.setArguments(Args);
  return Host.call(M, QDBus::BlockWithGui, 5000);
}

QVariant Property(const QString& Service, const QString& Path, const QString& Interface, const QString& Name)
{
  const QDBusMessage R =
      Call(Service, Path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"), {Interface, Name});
  // Get wraps the value in a QDBusVariant. A reply without arguments yields an invalid QVariant,
  // so the comparisons fail instead of crashing.
  return R.arguments().isEmpty() ? QVariant() : R.arguments().first().value<QDBusVariant>().variant();
}

// The labels of a dbusmenu layout's children, "-" for a separator.
QStringList Labels(const QDBusArgument& Layout)
{
  // The layout is (id, properties, children), each child a variant holding a structure of the same
  // shape. Only the first level is listed; grandchildren are skipped unread, and a child with id 1
  // and label "Ö_ffnen" becomes "1:Ö_ffnen".
  QStringList Out;
  int Id = 0;
  QVariantMap Props;
  Layout.beginStructure();
  Layout >> Id >> Props;
  Layout.beginArray();
  while (!Layout.atEnd()) {
    QDBusVariant Child;
    Layout >> Child;
    const QDBusArgument A = Child.variant().value<QDBusArgument>();
    int ChildId = 0;
    QVariantMap ChildProps;
    A.beginStructure();
    A >> ChildId >> ChildProps;
    A.beginArray();
    A.endArray();
    A.endStructure();
    Out << (ChildProps.value(QStringLiteral("type")) == QLatin1String("separator")
                ? QStringLiteral("-")
                : QString::number(ChildId) + QLatin1Char(':') + ChildProps.value(QStringLiteral("label")).toString());
  }
  Layout.endArray();
  Layout.endStructure();
  return Out;
}
}

TEST(StatusNotifierItem, ALateWatcherGetsTheItemWithIconTooltipAndMenu)
{
  // Without a session bus, the named connections and the item could not register at all.
  if (!QDBusConnection::sessionBus().isConnected())
    GTEST_SKIP() << "needs a session bus";
  QMenu Menu;
  Menu.addAction(QStringLiteral("Ö&ffnen"));
  Menu.addSeparator();
  QAction* Exit = Menu.addAction(QStringLiteral("&Beenden"));
  TStatusNotifierItem Item(QStringLiteral("Movanto"), &Menu);
  Item.SetIcon(QStringLiteral("movanto"), QIcon());
  Item.SetToolTip(QStringLiteral("Movanto 3.5"));
  ASSERT_FALSE(Item.ServiceName().isEmpty());
  // No watcher name exists yet, so registration is expected to wait.
  EXPECT_FALSE(Item.Registered()) << "no panel yet";

  auto Watcher = std::make_unique<TWatcherOnBus>();
  ASSERT_TRUE(Watcher->Up);
  // The item has to notice the watcher's name appearing and register by itself, within 5 s.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Item.Registered(); }, 5000)) << "the late panel did not get the item";
  EXPECT_EQ(Watcher->Items(), QStringList{Item.ServiceName()});

  const QString S = Item.ServiceName();
  const QString P = QStringLiteral("/StatusNotifierItem");
  const QString I = QStringLiteral("org.kde.StatusNotifierItem");
  EXPECT_EQ(Property(S, P, I, QStringLiteral("IconName")).toString(), QStringLiteral("movanto"));
  EXPECT_EQ(Property(S, P, I, QStringLiteral("Id")).toString(), QStringLiteral("Movanto"));
  {
    // ToolTip is (icon name, array of (width, height, bytes) images, title, text). The images are
    // read and discarded only to reach the title.
    const QDBusArgument Tip = Property(S, P, I, QStringLiteral("ToolTip")).value<QDBusArgument>();
    QString IconName, Title, Text;
    Tip.beginStructure();
    Tip >> IconName;
    Tip.beginArray();
    while (!Tip.atEnd()) {
      int W = 0, H = 0;
      QByteArray Data;
      Tip.beginStructure();
      Tip >> W >> H >> Data;
      Tip.endStructure();
    }
    Tip.endArray();
    Tip >> Title >> Text;
    Tip.endStructure();
    EXPECT_EQ(Title, QStringLiteral("Movanto 3.5"));
  }

  QSignalSpy Activated(&Item, &TStatusNotifierItem::Activated);
  // Activate takes x and y. Zero for both is enough here, and a normal reply is expected rather
  // than an error.
  EXPECT_EQ(Call(S, P, I, QStringLiteral("Activate"), {0, 0}).type(), QDBusMessage::ReplyMessage);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Activated.size() == 1; }, 2000)) << "a click on the icon";

  const QString MenuPath = Property(S, P, I, QStringLiteral("Menu")).value<QDBusObjectPath>().path();
  ASSERT_EQ(MenuPath, QStringLiteral("/MenuBar"));
  const QDBusMessage Layout =
      Call(S, MenuPath, QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("GetLayout"), {0, -1, QStringList()});
  ASSERT_EQ(Layout.arguments().size(), 2) << Layout.errorMessage().toStdString();
  // Entries are numbered from 1 in menu order, the separator taking 2, and the '&' mnemonics
  // appear as '_'.
  EXPECT_EQ(Labels(Layout.arguments().at(1).value<QDBusArgument>()),
            (QStringList{QStringLiteral("1:Ö_ffnen"), QStringLiteral("-"), QStringLiteral("3:_Beenden")}));
  QSignalSpy Triggered(Exit, &QAction::triggered);
  // A "clicked" event for id 3, the third entry, must trigger the Exit action.
  Call(S, MenuPath, QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("Event"),
       {3, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u});
  EXPECT_TRUE(QTest::qWaitFor([&] { return Triggered.size() == 1; }, 2000)) << "the menu entry chosen in the panel";

  // The panel restarts: the item registers again.
  Watcher.reset();
  // The item must see the watcher's name disappear before the new watcher starts, or the test
  // could not tell a new registration from the old one.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Item.Registered(); }, 5000));
  Watcher = std::make_unique<TWatcherOnBus>();
  EXPECT_TRUE(QTest::qWaitFor([&] { return Item.Registered(); }, 5000));
  EXPECT_EQ(Watcher->Items(), QStringList{Item.ServiceName()});
  // Closes the named connection used by Call, so it does not outlive the test.
  QDBusConnection::disconnectFromBus(QStringLiteral("fake-host"));
}

#include "test_statusnotifieritem.moc"
