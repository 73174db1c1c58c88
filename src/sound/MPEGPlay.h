#pragma once
// TMPEGPlayer binds one loaded copy of the MPEG decoder library
// (libmpegdll.so, loaded at run time) and drives it: it opens a file or a
// stream, lets the library play it on its own thread and polls the library's
// end-of-play byte with a timer on the user-interface thread, so OnPlayEnd
// always runs there.

#include "MpegDllApi.h"

#include <QLibrary>
#include <QObject>
#include <QString>
#include <functional>
#include <stdexcept>

class QTimer;

// Errors of the library (codes 0-5) and of the wrapper (254: no stream name).
// Code 0 also means that the library could not be loaded or is incomplete.
class TMPEGError : public std::runtime_error {
public:
  TMPEGError(const QString& Msg, quint8 ErrCode);
  QString Message() const { return FMessage; }
  quint8 ErrCode() const { return FErrCode; }

private:
  QString FMessage;
  quint8 FErrCode;
};

// The German message of a library error code.
QString ErrString(int Code);

enum class TPlayPriority { Idle, Lowest, BelowNormal, Normal, AboveNormal, Highest, TimeCritical };
enum TOutputDevice { wavemapper = 0, pcmfile = 1 };
enum TPlayerMode { plmOpened = 0, plmReady = 1, plmStopped = 2, plmPlaying = 3, plmPaused = 4 };

class TMPEGPlayer;
using TNotifyEvent = std::function<void(QObject* Sender)>;
using TPosUpdateEvent = std::function<void(int Position, int Length)>;
// The stream events run on the library's thread while it plays.
using TOpenStreamEvent = std::function<void(TMPEGPlayer* Sender, bool& CannotSeek, void*& Stream)>;
using TCloseStreamEvent = std::function<void(TMPEGPlayer* Sender, void* Stream)>;
using TRestartStreamEvent = std::function<void(TMPEGPlayer* Sender, void* Stream, bool& Ok)>;
using TReadStreamEvent =
    std::function<void(TMPEGPlayer* Sender, void* Stream, void* Buffer, int BytesToRead, int& BytesRead, bool& Ok)>;
using TSeekStreamEvent =
    std::function<void(TMPEGPlayer* Sender, void* Stream, qint64 Distance, int MoveMethod, qint64& NewPosition)>;
using TGetStreamSizeEvent = std::function<void(TMPEGPlayer* Sender, void* Stream, qint64& Size)>;

class TMPEGPlayer : public QObject {
  Q_OBJECT
public:
  // The library's file name in its folder.
  static const QString DLLFileName;

  explicit TMPEGPlayer(QObject* Owner = nullptr);
  // Stops a play in progress and releases the library: the library's thread
  // never outlives the player.
  ~TMPEGPlayer() override;

  void Init();
  void Deinit();
  void Open();
  void Play();
  void Pause(bool Value);
  void Stop();
  void Restart();
  void Close();
  void Seek(int Position);

  int GetFrequency();
  int GetBitrate();
  int GetLayer();
  TPlayerMode GetPlayMode();
  int GetPosition();  // CurrentPosition
  int GetLength();
  bool GetPlayStopped();  // PlayStopped
  int LastError() const;
  // The polling step: reports the position and notices the end of play.
  virtual void UpdateTimer();

  bool DLLLoaded() const { return FLibrary.isLoaded(); }
  bool Opened() const { return FOpened; }
  bool PlayStarted() const { return FPlayStarted; }
  bool Paused() const { return FPaused; }
  // The library has set the end-of-play byte (read without side effects).
  bool PlayEnded() const { return EndFlagSet(); }
  int PlayedXTimes() const { return FPlayCount; }
  int StreamLength() const { return FStreamLength; }
  int LE() const { return FLE; }
  QTimer* PosUpdateTimer() const { return FPosUpdateTimer; }

  QString PathToDLL() const { return FDLLPath; }
  void SetPathToDLL(const QString& Value) { FDLLPath = Value; }
  QString StreamName() const { return FStreamName; }
  void SetStreamName(const QString& Value);
  QString OutFilename() const { return FOutFilename; }
  void SetOutFilename(const QString& Value) { FOutFilename = Value; }
  TOutputDevice OutputDevice() const { return FOutputDevice != 0 ? pcmfile : wavemapper; }
  void SetOutputDevice(TOutputDevice Value);
  TPlayPriority PlayerPriority() const;
  void SetPlayerPriority(TPlayPriority Value);
  bool AutoPlay() const { return FAutoPlay; }
  void SetAutoPlay(bool Value) { FAutoPlay = Value; }
  bool Resource() const { return FResource; }
  void SetResource(bool Value) { FResource = Value; }
  int StartPos() const { return FStartPos; }
  void SetStartPos(int Value) { FStartPos = Value; }
  int EndPos() const { return FEndPos; }
  void SetEndPos(int Value) { FEndPos = Value; }
  bool UseTimer() const { return FUseTimer; }
  void SetUseTimer(bool Value) { FUseTimer = Value; }
  int TimerFreq() const { return FTimerFreq; }
  void SetTimerFreq(int Value);

  TPosUpdateEvent OnPosUpdate;
  TNotifyEvent OnPlayEnd;
  TOpenStreamEvent OnOpenStream;
  TCloseStreamEvent OnCloseStream;
  TRestartStreamEvent OnRestartStream;
  TGetStreamSizeEvent OnGetStreamSize;
  TSeekStreamEvent OnSeekStream;
  TReadStreamEvent OnReadStream;

private:
  void NeedDLL() const;
  void Check();  // LE = LastError; raises its message when > 0
  void StartTimer();
  void ClearEntryPoints();
  bool EndFlagSet() const;
  void ClearEndFlag();

  static void CBCS(void* User, bool* CannotSeek, void** Stream);
  static void CBClS(void* User, void* Stream);
  static void CBRSS(void* User, void* Stream, bool* Ok);
  static void CBRS(void* User, void* Stream, void* Buffer, int32_t BytesToRead, int32_t* BytesRead, bool* Ok);
  static void CBRSP(void* User, void* Stream, int64_t Distance, int32_t MoveMethod, int64_t* NewPosition);
  static void CBGS(void* User, void* Stream, int64_t* Size);

  QLibrary FLibrary;
  QString FDLLPath;
  QString FStreamName;
  QString FOutFilename;
  qint32 FOutputDevice = 0;
  qint32 FStartPos = 0;
  qint32 FEndPos = 0;
  bool FOpened = false;
  bool FPlayStarted = false;
  bool FPaused = false;
  quint8 FPlayStopped = 0;  // written by the library's thread
  bool FAutoPlay = false;
  qint32 FPriority = 0;
  bool FResource = false;
  bool FUseTimer = true;
  int FTimerFreq = 100;
  qint32 FPlayCount = 0;
  QTimer* FPosUpdateTimer = nullptr;  // child of the player
  qint32 FStreamLength = 0;
  int FLE = 0;

  TMpegInit DllInit = nullptr;
  TMpegDeinit DllDeinit = nullptr;
  TMpegOpen DllOpen = nullptr;
  TMpegPause DllPause = nullptr;
  TMpegRestart DllRestart = nullptr;
  TMpegStop DllStop = nullptr;
  TMpegSetPriority DllSetPriority = nullptr;
  TMpegSetOutputDevice DllSetOutputDevice = nullptr;
  TMpegPlay DllPlay = nullptr;
  TMpegClose DllClose = nullptr;
  TMpegGetValue DllGetFrequency = nullptr;
  TMpegGetValue DllGetBitrate = nullptr;
  TMpegGetValue DllGetLayer = nullptr;
  TMpegGetValue DllGetPlayerMode = nullptr;
  TMpegGetValue DllGetCurrentPos = nullptr;
  TMpegGetValue DllGetLength = nullptr;
  TMpegResetPlayerMode DllResetPlayerMode = nullptr;
  TMpegSeek DllSeek = nullptr;
  TMpegLastError DLLLastError = nullptr;
};
