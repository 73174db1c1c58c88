/*
 * Loads the MPEG decoder library at run time, resolves its entry points and wraps every call with
 * a read of the library's last error, which becomes a TMPEGError with a German message. FOpened,
 * FPlayStarted, FPaused and FPlayCount track the cycle: Init first, then Open; Play opens on
 * demand, and a Play after the first one goes through Restart. The library's thread writes the end
 * byte FPlayStopped, and a QTimer on the player's own thread polls the position and that byte in
 * UpdateTimer, then calls OnPlayEnd. In resource mode the static CB functions get the player back
 * as User and forward the library's stream requests to the On...Stream handlers.
 */
#include "sound/MPEGPlay.h"

#include "util/VYUtil.h"

#include <QFile>
#include <QTimer>

#include <atomic>

namespace {

// Indexed by the library's error code 0 to 5; ErrString sends any other code to index 1.
const char* const ErrStrings[] = {
    "MPEG DLL nicht geladen",
    "Interner Decoder Fehler",
    "Ungültiger Modus",
    "Eingangs-Stream Fehler",
    "Eingangs-Stream kann nicht durchsucht werden",
    "Fehler im Ausgabegerät",
};

// Thrown by Open when neither resource mode nor a stream name is set.
constexpr quint8 ErrNoStreamName = 254;
// Indexed by the order of TPlayPriority: SetPlayerPriority reads it directly, so Normal (index 3)
// gives 0, and PlayerPriority searches it backwards.
const int PriorityValues[] = {-15, -2, -1, 0, 1, 2, 15};

// The callbacks get their player back through the User pointer that Open passes as DllOpen's last
// argument.
TMPEGPlayer* Player(void* User) { return static_cast<TMPEGPlayer*>(User); }

template <class T>
bool ResolveInto(QLibrary& Library, const char* Name, T& EntryPoint)
{
  // resolve gives null for a missing symbol, so the result is false then.
  EntryPoint = reinterpret_cast<T>(Library.resolve(Name));
  return EntryPoint != nullptr;
}

}  // namespace

TMPEGError::TMPEGError(const QString& Msg, quint8 ErrCode)
    : std::runtime_error(Msg.toStdString()), FMessage(Msg), FErrCode(ErrCode)
{
}

QString ErrString(int Code)
{
  // For example, code 7 or -1 gives "Interner Decoder Fehler" (index 1).
  const int Index = Code >= 0 && Code < int(std::size(ErrStrings)) ? Code : 1;
  return QString::fromUtf8(ErrStrings[Index]);
}

const QString TMPEGPlayer::DLLFileName = QStringLiteral("libmpegdll.so");

TMPEGPlayer::TMPEGPlayer(QObject* Owner) : QObject(Owner) {}

TMPEGPlayer::~TMPEGPlayer()
{
  // Without a loaded library the entry points are null and there is nothing to close or deinit.
  if (!DLLLoaded())
    return;
  // Closing stops the library's thread before this player's end flag and
  // stream events go away; errors have no one to go to here.
  try {
    if (FOpened)
      Close();
  } catch (const TMPEGError&) {
  }
  DllDeinit();
  FLibrary.unload();
}

void TMPEGPlayer::NeedDLL() const
{
  if (!DLLLoaded())
    throw TMPEGError(ErrString(0), 0);
}

void TMPEGPlayer::Check()
{
  // FLE keeps the code so that LE() can read it after the throw.
  FLE = DLLLastError();
  if (FLE > 0)
    throw TMPEGError(ErrString(FLE), quint8(FLE));
}

int TMPEGPlayer::LastError() const { return DLLLastError ? DLLLastError() : 0; }

void TMPEGPlayer::Init()
{
  // Without a folder the program folder comes first, then the system's
  // library search.
  QString Path;
  if (!FDLLPath.isEmpty())
    Path = MustEndsWith(QLatin1Char('/'), FDLLPath) + DLLFileName;
  else if (QFile::exists(AppDirAnd(DLLFileName)))
    Path = AppDirAnd(DLLFileName);
  else
    Path = DLLFileName;
  FLibrary.setFileName(Path);
  FLibrary.setLoadHints(QLibrary::ResolveAllSymbolsHint);
  if (!FLibrary.load())
    throw TMPEGError(QStringLiteral("MPEG DLL kann nicht geladen werden"), 0);

  // The && chain stops at the first missing symbol; the branch below then unloads the library and
  // nulls every pointer, so DLLLoaded is false and no stale entry point remains.
  const bool Complete =
      ResolveInto(FLibrary, "init", DllInit) && ResolveInto(FLibrary, "deinit", DllDeinit) &&
      ResolveInto(FLibrary, "Open", DllOpen) && ResolveInto(FLibrary, "Pause", DllPause) &&
      ResolveInto(FLibrary, "Restart", DllRestart) && ResolveInto(FLibrary, "Stop", DllStop) &&
      ResolveInto(FLibrary, "SetPriority", DllSetPriority) &&
      ResolveInto(FLibrary, "SetOutputDevice", DllSetOutputDevice) && ResolveInto(FLibrary, "Play", DllPlay) &&
      ResolveInto(FLibrary, "Close", DllClose) && ResolveInto(FLibrary, "GetFrequency", DllGetFrequency) &&
      ResolveInto(FLibrary, "GetBitrate", DllGetBitrate) && ResolveInto(FLibrary, "GetLayer", DllGetLayer) &&
      ResolveInto(FLibrary, "GetPlayerMode", DllGetPlayerMode) &&
      ResolveInto(FLibrary, "GetCurrentPos", DllGetCurrentPos) && ResolveInto(FLibrary, "GetLength", DllGetLength) &&
      ResolveInto(FLibrary, "ResetPlayerMode", DllResetPlayerMode) && ResolveInto(FLibrary, "Seek", DllSeek) &&
      ResolveInto(FLibrary, "LastError", DLLLastError);
  if (!Complete) {
    FLibrary.unload();
    ClearEntryPoints();
    throw TMPEGError(ErrString(0), 0);
  }
  // The error is read before unloading, because DLLLastError lives in the library.
  if (!DllInit()) {
    FLE = DLLLastError();
    FLibrary.unload();
    ClearEntryPoints();
    throw TMPEGError(ErrString(FLE), quint8(FLE));
  }
  // The timer is made once per player and reused by later Inits; the lambda catches errors so that
  // a failing poll stops the timer instead of throwing into the event loop.
  if (!FPosUpdateTimer) {
    FPosUpdateTimer = new QTimer(this);
    connect(FPosUpdateTimer, &QTimer::timeout, this, [this] {
      // A fault of background sound is no one's business at this point.
      try {
        UpdateTimer();
      } catch (const TMPEGError&) {
        FPosUpdateTimer->stop();
      }
    });
  }
  FPosUpdateTimer->stop();
  // An interval of 0 keeps StartTimer from starting the timer at all.
  FPosUpdateTimer->setInterval(FUseTimer ? FTimerFreq : 0);
  FStreamLength = 0;
}

void TMPEGPlayer::ClearEntryPoints()
{
  DllInit = nullptr;
  DllDeinit = nullptr;
  DllOpen = nullptr;
  DllPause = nullptr;
  DllRestart = nullptr;
  DllStop = nullptr;
  DllSetPriority = nullptr;
  DllSetOutputDevice = nullptr;
  DllPlay = nullptr;
  DllClose = nullptr;
  DllGetFrequency = nullptr;
  DllGetBitrate = nullptr;
  DllGetLayer = nullptr;
  DllGetPlayerMode = nullptr;
  DllGetCurrentPos = nullptr;
  DllGetLength = nullptr;
  DllResetPlayerMode = nullptr;
  DllSeek = nullptr;
  DLLLastError = nullptr;
}

void TMPEGPlayer::Deinit()
{
  NeedDLL();
  if (FOpened)
    Close();
  DllDeinit();
  FLibrary.unload();
  ClearEntryPoints();
}

void TMPEGPlayer::Open()
{
  NeedDLL();
  if (FOpened)
    Close();
  FOpened = false;
  // Resource mode passes no name; the library reads through the six CB functions with this player
  // as User.
  if (FResource) {
    DllOpen(nullptr, 1, &CBCS, &CBClS, &CBRSS, &CBRS, &CBRSP, &CBGS, this);
  } else {
    if (FStreamName.isEmpty())
      throw TMPEGError(QStringLiteral("Nicht spezifizierter Stream kann nicht abgespielt werden"), ErrNoStreamName);
    // File names go in the file system's own encoding, whatever their length.
    const QByteArray Name = QFile::encodeName(FStreamName);
    DllOpen(Name.constData(), 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  }
  // FOpened becomes true only after Check passes, so a failed open leaves the player closed.
  Check();
  FOpened = true;
  // Open sets the count to 1, and the first Play raises it to 2; from then on Play takes the
  // Restart path instead of a fresh DllPlay.
  FPlayCount = 1;
  FStreamLength = GetLength();
  if (FAutoPlay)
    Play();
}

void TMPEGPlayer::Play()
{
  // Order: a paused play resumes, a running one is left alone, and only then does the player open
  // and start.
  if (FPaused) {
    Pause(false);
    return;
  }
  if (FPlayStarted)
    return;
  if (!FOpened)
    Open();
  if (FPlayCount > 1) {
    Restart();
    return;
  }
  DllSetPriority(FPriority);
  Check();
  const QByteArray OutName = QFile::encodeName(FOutFilename);
  DllSetOutputDevice(FOutputDevice, OutName.constData());
  Check();
  // The library gets the address of FPlayStopped and sets it from its own thread when the play
  // ends.
  const int R = DllPlay(FStartPos, FEndPos, &FPlayStopped);
  FLE = DLLLastError();
  // A nonzero return with no error code still throws, with the message of code 0.
  if (FLE > 0 || R != 0)
    throw TMPEGError(ErrString(FLE), quint8(FLE));
  FPlayStarted = true;
  ++FPlayCount;
  StartTimer();
}

void TMPEGPlayer::StartTimer()
{
  if (FUseTimer && FPosUpdateTimer && FPosUpdateTimer->interval() != 0) {
    FPosUpdateTimer->start();
    UpdateTimer();
  }
}

void TMPEGPlayer::Pause(bool Value)
{
  // Pausing with nothing playing throws code 2; resuming with nothing playing only clears the
  // flag.
  if (!FPlayStarted || EndFlagSet()) {
    FPaused = false;
    if (Value)
      throw TMPEGError(ErrString(2), 2);
    return;
  }
  NeedDLL();
  // The library takes 0 to pause and 1 to resume.
  DllPause(Value ? 0 : 1);
  Check();
  FPaused = Value;
}

void TMPEGPlayer::Stop()
{
  if (!FPlayStarted)
    return;
  // A play that has ended but whose end no tick has seen yet counts as
  // stopped too, or a looping owner would start it over on that tick.
  if (!EndFlagSet()) {
    NeedDLL();
    DllStop();
    Check();
  }
  FPlayStarted = false;
  FPaused = false;
}

void TMPEGPlayer::Restart()
{
  NeedDLL();
  if (!FOpened)
    throw TMPEGError(ErrString(2), 2);
  // The end byte is cleared first, so an earlier end is not read as the end of the new play.
  ClearEndFlag();
  DllRestart();
  Check();
  FPlayStarted = true;
  ++FPlayCount;
  StartTimer();
}

void TMPEGPlayer::Close()
{
  NeedDLL();
  // The flags are reset before DllClose, so the player counts as closed even when Check throws.
  FOpened = false;
  FPaused = false;
  FPlayStarted = false;
  FPlayCount = 0;
  DllClose();
  Check();
}

void TMPEGPlayer::Seek(int Position)
{
  NeedDLL();
  DllSeek(Position);
  Check();
}

int TMPEGPlayer::GetFrequency()
{
  NeedDLL();
  const int R = DllGetFrequency();
  Check();
  return R;
}

int TMPEGPlayer::GetBitrate()
{
  NeedDLL();
  const int R = DllGetBitrate();
  Check();
  return R;
}

int TMPEGPlayer::GetLayer()
{
  NeedDLL();
  const int R = DllGetLayer();
  Check();
  return R;
}

TPlayerMode TMPEGPlayer::GetPlayMode()
{
  NeedDLL();
  const int R = DllGetPlayerMode();
  Check();
  return TPlayerMode(R);
}

int TMPEGPlayer::GetPosition()
{
  NeedDLL();
  const int R = DllGetCurrentPos();
  Check();
  return R;
}

int TMPEGPlayer::GetLength()
{
  NeedDLL();
  const int R = DllGetLength();
  Check();
  return R;
}

bool TMPEGPlayer::GetPlayStopped()
{
  // Without the end byte the library is not called at all.
  if (!EndFlagSet())
    return false;
  NeedDLL();
  const int R = DllResetPlayerMode();
  Check();
  FPlayStarted = false;
  return R != 0;
}

bool TMPEGPlayer::EndFlagSet() const
{
  // atomic_ref because the library's thread writes this byte; the acquire load makes its write
  // visible here.
  return std::atomic_ref<quint8>(const_cast<quint8&>(FPlayStopped)).load(std::memory_order_acquire) != 0;
}

void TMPEGPlayer::ClearEndFlag() { std::atomic_ref<quint8>(FPlayStopped).store(0, std::memory_order_release); }

void TMPEGPlayer::UpdateTimer()
{
  if (!FOpened || !FPlayStarted) {
    if (FPosUpdateTimer)
      FPosUpdateTimer->stop();
    return;
  }
  int Position = GetPosition();
  // A position beyond the length measured at Open is reported as 0.
  if (Position > FStreamLength)
    Position = 0;
  if (OnPosUpdate)
    OnPosUpdate(Position, FStreamLength);
  if (EndFlagSet()) {
    if (FPosUpdateTimer)
      FPosUpdateTimer->stop();
    FPlayStarted = false;
    // The end byte is cleared only when someone takes the event; without a handler it stays set
    // for GetPlayStopped and PlayEnded.
    if (OnPlayEnd) {
      ClearEndFlag();
      OnPlayEnd(this);
    }
  }
}

void TMPEGPlayer::SetStreamName(const QString& Value)
{
  FStreamName = Value;
  // Closing here makes the next Play open the new stream.
  if (FOpened)
    Close();
}

void TMPEGPlayer::SetOutputDevice(TOutputDevice Value)
{
  // The value is 2 only for pcmfile with an output file name already set, so the name must be set
  // first; OutputDevice reads any nonzero value as pcmfile.
  FOutputDevice = Value == pcmfile && !FOutFilename.isEmpty() ? 2 : 0;
}

TPlayPriority TMPEGPlayer::PlayerPriority() const
{
  // Falls back to Normal for a value that is not in the table.
  for (int I = 0; I < int(std::size(PriorityValues)); ++I)
    if (PriorityValues[I] == FPriority)
      return TPlayPriority(I);
  return TPlayPriority::Normal;
}

void TMPEGPlayer::SetPlayerPriority(TPlayPriority Value) { FPriority = PriorityValues[int(Value)]; }

void TMPEGPlayer::SetTimerFreq(int Value)
{
  FTimerFreq = Value;
  // A frequency of 0 turns the timer off; a later nonzero frequency does not turn it back on, only
  // SetUseTimer does.
  if (Value == 0)
    FUseTimer = false;
  if (FPosUpdateTimer)
    FPosUpdateTimer->setInterval(FUseTimer ? FTimerFreq : 0);
}

// ---------------------------------------------------------------- stream callbacks

void TMPEGPlayer::CBCS(void* User, bool* CannotSeek, void** Stream)
{
  *Stream = nullptr;
  // *Stream is preset to null, so a handler that sets nothing leaves no stream.
  if (Player(User)->OnOpenStream)
    Player(User)->OnOpenStream(Player(User), *CannotSeek, *Stream);
}

void TMPEGPlayer::CBClS(void* User, void* Stream)
{
  if (Player(User)->OnCloseStream)
    Player(User)->OnCloseStream(Player(User), Stream);
}

void TMPEGPlayer::CBRSS(void* User, void* Stream, bool* Ok)
{
  *Ok = false;
  if (Player(User)->OnRestartStream)
    Player(User)->OnRestartStream(Player(User), Stream, *Ok);
}

// Without a handler the library sees 0 bytes read and Ok false; the count goes through an int, as
// the handler's signature requires.
void TMPEGPlayer::CBRS(void* User, void* Stream, void* Buffer, int32_t BytesToRead, int32_t* BytesRead, bool* Ok)
{
  *Ok = false;
  *BytesRead = 0;
  if (Player(User)->OnReadStream) {
    int Read = 0;
    Player(User)->OnReadStream(Player(User), Stream, Buffer, BytesToRead, Read, *Ok);
    *BytesRead = Read;
  }
}

// Without a handler the new position is -1.
void TMPEGPlayer::CBRSP(void* User, void* Stream, int64_t Distance, int32_t MoveMethod, int64_t* NewPosition)
{
  *NewPosition = -1;
  if (Player(User)->OnSeekStream) {
    qint64 Pos = -1;
    Player(User)->OnSeekStream(Player(User), Stream, Distance, MoveMethod, Pos);
    *NewPosition = Pos;
  }
}

// Without a handler the size is -1.
void TMPEGPlayer::CBGS(void* User, void* Stream, int64_t* Size)
{
  *Size = -1;
  if (Player(User)->OnGetStreamSize) {
    qint64 S = -1;
    Player(User)->OnGetStreamSize(Player(User), Stream, S);
    *Size = S;
  }
}
