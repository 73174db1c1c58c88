// The user's media players on a private session bus of the test's own:
// stand-in MPRIS players, served on a thread of their own (the calls under
// test block), hold and resume as the user left them; around a long prompter
// sound too, as the main window wires the scheduler, the players and the
// prompter's sound (played into a file).
#include "platform/MediaPlayers.h"

#include "common/Fakes.h"
#include "common/TempDir.h"
#include "presentation/Prompter.h"
#include "schedule/BreakScheduler.h"
#include "schedule/MusicHold.h"
#include "sound/SoundChannel.h"
#include "sound/SoundChannels.h"
#include "sound/WavPlayer.h"
#include "util/VYUtil.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDataStream>
#include <QElapsedTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QThread>

namespace {
class TStandInPlayer : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
  Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)

public:
  explicit TStandInPlayer(const QString& Status) : FStatus(Status) {}
  QString PlaybackStatus() const
  {
    QMutexLocker L(&FMutex);
    return FStatus;
  }
  // The user presses a key of the player.
  void Set(const QString& Status)
  {
    QMutexLocker L(&FMutex);
    FStatus = Status;
  }
  QStringList Calls() const
  {
    QMutexLocker L(&FMutex);
    return FCalls;
  }

public slots:
  void Play() { Told(QStringLiteral("Play"), QStringLiteral("Playing")); }
  void Pause() { Told(QStringLiteral("Pause"), QStringLiteral("Paused")); }

private:
  // Records each call in the order it arrived and sets the status a real player would then report:
  // Play gives "Playing", Pause gives "Paused".
  void Told(const QString& Call, const QString& Status)
  {
    QMutexLocker L(&FMutex);
    FCalls << Call;
    FStatus = Status;
  }
  // Mutable so the const getters PlaybackStatus and Calls can lock it.
  mutable QMutex FMutex;
  QString FStatus;
  QStringList FCalls;
};

// Gives each test a private dbus-daemon and a serving thread, so the players and TMediaPlayers
// never reach the user's own session bus.
class MediaPlayersTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
      GTEST_SKIP() << "dbus-daemon missing";
    FDaemon.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    ASSERT_TRUE(FDaemon.waitForStarted(5000));
    // --print-address writes the bus address as the first line of standard output; waiting for it
    // first keeps readLine from returning an empty line.
    ASSERT_TRUE(FDaemon.waitForReadyRead(5000));
    FAddress = QString::fromUtf8(FDaemon.readLine()).trimmed();
    ASSERT_FALSE(FAddress.isEmpty());
    // Started here so the players moved onto it can answer while the main thread is blocked in a
    // call from TMediaPlayers.
    FServe.start();
  }
  // Connections go first, then the serving thread stops, and only then are the players it served
  // deleted; the daemon goes last.
  void TearDown() override
  {
    for (const QString& Name : FConnections)
      QDBusConnection::disconnectFromBus(Name);
    FServe.quit();
    FServe.wait();
    qDeleteAll(FPlayers);
    FDaemon.kill();
    FDaemon.waitForFinished(5000);
  }
  QDBusConnection Connect(const QString& Name)
  {
    // Remembered so TearDown can disconnect every named connection.
    FConnections << Name;
    return QDBusConnection::connectToBus(FAddress, Name);
  }
  // A player on a connection of its own, served on the thread FServe.
  TStandInPlayer* Player(const QString& Name, const QString& Status)
  {
    auto* P = new TStandInPlayer(Status);
    P->moveToThread(&FServe);
    FPlayers << P;
    // Each player gets its own connection, because a bus name belongs to a connection.
    QDBusConnection Bus = Connect(Name);
    EXPECT_TRUE(Bus.registerObject(QStringLiteral("/org/mpris/MediaPlayer2"), P,
                                   QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties));
    EXPECT_TRUE(Bus.registerService(Name));
    return P;
  }

  QProcess FDaemon;
  QString FAddress;
  QThread FServe;
  QStringList FConnections;
  QList<TStandInPlayer*> FPlayers;
};
}

// Hold pauses only players that report "Playing", and Release resumes only those still "Paused". A
// user's change in between, whether stopped or restarted, leaves the player alone. A name outside
// org.mpris.MediaPlayer2 is never touched.
TEST_F(MediaPlayersTest, PlayingPlayersArePausedAndOnlyThoseStillPausedResume)
{
  struct {
    const char* Name;
    const char* Before;
    const char* Meanwhile;  // what the user does during the exercise; nullptr: nothing
    const char* After;
    QStringList Calls;
  } const Cases[] = {
      {"org.mpris.MediaPlayer2.musik", "Playing", nullptr, "Playing", {"Pause", "Play"}},
      {"org.mpris.MediaPlayer2.pausiert", "Paused", nullptr, "Paused", {}},
      {"org.mpris.MediaPlayer2.gestoppt", "Stopped", nullptr, "Stopped", {}},
      {"org.mpris.MediaPlayer2.angehalten", "Playing", "Stopped", "Stopped", {"Pause"}},
      {"org.mpris.MediaPlayer2.neu.gestartet", "Playing", "Playing", "Playing", {"Pause"}},
      {"org.example.KeinPlayer", "Playing", nullptr, "Playing", {}},  // not an MPRIS name
  };
  QList<TStandInPlayer*> Players;
  for (const auto& C : Cases)
    Players << Player(QLatin1String(C.Name), QLatin1String(C.Before));

  TMediaPlayers Media(Connect(QStringLiteral("movanto")));
  Media.Hold();
  QStringList Held = Media.Held();
  // Sorted, so the check does not depend on the order in which Held lists the players.
  Held.sort();
  EXPECT_EQ(Held, (QStringList{"org.mpris.MediaPlayer2.angehalten", "org.mpris.MediaPlayer2.musik",
                               "org.mpris.MediaPlayer2.neu.gestartet"}));
  // The Calls column expects a single "Pause" per player, so this second Hold must send nothing.
  Media.Hold();  // a second hold changes nothing
  // Acts as the user between Hold and Release: "angehalten" is stopped and "neu.gestartet" is
  // started again by hand, so neither gets a "Play".
  for (int I = 0; I < int(std::size(Cases)); ++I)
    if (Cases[I].Meanwhile)
      Players[I]->Set(QLatin1String(Cases[I].Meanwhile));
  Media.Release();
  EXPECT_TRUE(Media.Held().isEmpty());
  for (int I = 0; I < int(std::size(Cases)); ++I) {
    SCOPED_TRACE(Cases[I].Name);
    EXPECT_EQ(Players[I]->PlaybackStatus(), QLatin1String(Cases[I].After));
    EXPECT_EQ(Players[I]->Calls(), Cases[I].Calls);
  }
  Media.Release();  // nothing held: nothing told
  // "musik" still has exactly its "Pause" and "Play".
  EXPECT_EQ(Players[0]->Calls().size(), 2);
}

TEST_F(MediaPlayersTest, APlayerThatDoesNotAnswerHoldsNothingUp)
{
  TStandInPlayer* Gone = Player(QStringLiteral("org.mpris.MediaPlayer2.weg"), QStringLiteral("Playing"));
  FServe.quit();  // registered, but no one serves its calls
  FServe.wait();
  TMediaPlayers Media(Connect(QStringLiteral("movanto")));
  QElapsedTimer Took;
  Took.start();
  Media.Hold();
  EXPECT_TRUE(Media.Held().isEmpty());
  // Hold must give up on a silent player within its call timeout instead of waiting indefinitely.
  EXPECT_LT(Took.elapsed(), 3 * TMediaPlayers::kCallTimeoutMs);
  EXPECT_TRUE(Gone->Calls().isEmpty());
  // No bus at all: nothing to do.
  TMediaPlayers None(QDBusConnection(QStringLiteral("nicht-verbunden")));
  None.Hold();
  None.Release();
  EXPECT_TRUE(None.Held().isEmpty());
}

namespace {
// A silent 16-bit mono WAV file of the given length.
QByteArray SilentWav(int Ms)
{
  // 16-bit mono at 8000 Hz is 16000 bytes a second; for 1200 ms, Bytes = 8000 * 2 * 1200 / 1000 =
  // 19200.
  constexpr quint32 Rate = 8000;
  const quint32 Bytes = Rate * 2 * quint32(Ms) / 1000;
  QByteArray Wav;
  QDataStream Out(&Wav, QIODevice::WriteOnly);
  Out.setByteOrder(QDataStream::LittleEndian);
  Out.writeRawData("RIFF", 4);
  // The RIFF size counts everything after its own 8 bytes: 36 bytes of header plus the data.
  Out << quint32(36 + Bytes);
  Out.writeRawData("WAVEfmt ", 8);
  // fmt chunk: 16 bytes long, PCM format 1, one channel, sample rate, byte rate, block align of 2
  // bytes and 16 bits per sample.
  Out << quint32(16) << quint16(1) << quint16(1) << Rate << Rate * 2 << quint16(2) << quint16(16);
  Out.writeRawData("data", 4);
  Out << Bytes;
  return Wav + QByteArray(int(Bytes), '\0');
}
}

// The scheduler, the players and the prompter sound are wired as the main window wires them. The
// players must stay paused for the whole 1.2 s sound and resume only once it has played.
TEST_F(MediaPlayersTest, ALongPrompterSoundPausesThePlayersUntilItHasPlayed)
{
  struct {
    const char* Name;
    const char* Before;
    const char* Meanwhile;  // what the user does while the sound plays; nullptr: nothing
    QStringList Calls;
  } const Cases[] = {
      {"org.mpris.MediaPlayer2.musik", "Playing", nullptr, {"Pause", "Play"}},
      {"org.mpris.MediaPlayer2.gestoppt", "Playing", "Stopped", {"Pause"}},
      {"org.mpris.MediaPlayer2.selbst.weiter", "Playing", "Playing", {"Pause"}},
      {"org.mpris.MediaPlayer2.pausiert", "Paused", nullptr, {}},
  };
  QList<TStandInPlayer*> Players;
  for (const auto& C : Cases)
    Players << Player(QLatin1String(C.Name), QLatin1String(C.Before));

  // The program folder with a prompter sound of 1.2 s; its sound goes into a file.
  constexpr int SoundMs = 1200;
  TTempDir Dir;
  Dir.Write(QStringLiteral("Data/Prompter/1.wav"), SilentWav(SoundMs));
  SetAppDirForTesting(Dir.Path());
  SetSoundCardProbe([] { return true; });
  const QString Pcm = Dir.Path(QStringLiteral("prompter.pcm"));
  // Sends the sound to a raw file instead of a sound card, so the test can check afterwards that
  // it played.
  SystemWavPlayer().SetOutput({"raw", QFile::encodeName(Pcm)});
  InstallSoundPlayerChannels();
  // Resets the global hooks, so later tests see the defaults again.
  const auto Restore = qScopeGuard([] {
    SetSoundChannelFactory(nullptr);
    SystemWavPlayer().SetOutput({});
    SetSoundCardProbe(nullptr);
    SetAppDirForTesting(QString());
  });
  const std::unique_ptr<TSoundChannel> Channel = CreateSoundChannel();
  TPrompterSoundGroup Sounds;
  Sounds.SetSoundPlayer(Channel.get());

  TMediaPlayers Media(Connect(QStringLiteral("movanto")));
  TTimedCatalogues Catalogues;
  TBreakScheduler S;
  S.SetCatalogues(&Catalogues);
  // The user never counts as idle, so nothing but the countdown drives the prompter.
  S.IdleLongerThan = [](quint32) { return false; };
  S.HoldOtherMusic = [&](bool Hold) { Hold ? Media.Hold() : Media.Release(); };
  S.PrompterSound = [] { return PrompterSoundFile(1); };
  QStringList CallsAtSound;
  QElapsedTimer SinceSound;
  // Takes the calls as they stand when the prompter shows, before its sound starts. It answers
  // "later" with 5 minutes.
  S.ShowPrompter = [&](TExerciseType) {
    CallsAtSound = Players[0]->Calls();
    Sounds.PlayPrompterSound(1);
    SinceSound.start();
    return TPrompterAnswer{false, 5 * 60};  // "später"
  };
  S.SetInterval(15);
  S.EndStartUp();
  S.Start(true);
  // With one second to go, the single Tick reaches the prompter.
  S.SetSecondsToGo(1);
  S.Tick();
  EXPECT_EQ(CallsAtSound, QStringList{"Pause"}) << "paused before the sound starts";

  for (int I = 0; I < int(std::size(Cases)); ++I)
    if (Cases[I].Meanwhile)
      Players[I]->Set(QLatin1String(Cases[I].Meanwhile));
  QElapsedTimer Waited;
  Waited.start();
  // The release comes from the event loop once the sound has ended, so events are processed until
  // "musik" gets its "Play", for at most 5 s.
  while (Players[0]->Calls().size() < 2 && Waited.elapsed() < 5000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  // With SoundMs = 1200, the resume must come between 1150 ms and 2200 ms after the sound started.
  EXPECT_GE(SinceSound.elapsed(), SoundMs - 50) << "resumed when the sound has played";
  EXPECT_LT(SinceSound.elapsed(), SoundMs + 1000);
  for (int I = 0; I < int(std::size(Cases)); ++I) {
    SCOPED_TRACE(Cases[I].Name);
    EXPECT_EQ(Players[I]->Calls(), Cases[I].Calls);
  }
  EXPECT_GT(QFileInfo(Pcm).size(), 0) << "the sound played";
  EXPECT_FALSE(S.MusicHold().Holding());
}

#include "test_mediaplayers.moc"
