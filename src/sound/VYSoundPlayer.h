#pragma once
// TVYSoundPlayer: the program's one sound component. WAV files go to the
// asynchronous WAV player, MP3 files to the decoder library through
// TMPEGPlayer; either plays once or in a loop.

#include <QObject>
#include <QString>
#include <memory>

class TMPEGPlayer;

enum TPlayerType { ptNone = 0, ptMP3 = 1, ptWav = 2 };

class TVYSoundPlayer : public QObject {
  Q_OBJECT
public:
  explicit TVYSoundPlayer(QObject* Owner = nullptr);
  ~TVYSoundPlayer() override;

  // Starts FileName by its extension (".mp3" or ".wav", any case) and returns
  // at once. False without a sound output, for a missing file, another
  // extension or a file that doesn't play. A missing or incomplete decoder
  // library raises TMPEGError to the caller.
  bool Play();
  // Stops the kind of sound the last Play started.
  void Stop();
  bool IsPlaying() const;
  void TogglePlay();

  QString FileName() const { return FFileName; }
  void SetFileName(const QString& Value) { FFileName = Value; }
  bool LOOP() const { return FLoop; }
  void SetLOOP(bool Value) { FLoop = Value; }
  QString DLLDir() const { return FDLLDir; }
  void SetDLLDir(const QString& Value) { FDLLDir = Value; }

  bool HasSound() const { return FHasSound; }
  bool WavPlaying() const { return FWavPlaying; }
  TPlayerType PlayerType() const { return FPlayerType; }
  TMPEGPlayer* MP3Player() const { return FMP3Player.get(); }

  // Tests send the MP3 sound of players created afterwards into this PCM
  // file instead of the audio output; an empty text restores the output.
  static void SetPcmOutputForTesting(const QString& FileName);

private:
  bool PlayMP3();
  void DiscardMP3Player();
  void MP3PlayerPlayEnd(QObject* Sender);

  QString FFileName;
  bool FLoop = false;
  QString FDLLDir;
  std::unique_ptr<TMPEGPlayer> FMP3Player;
  bool FHasSound = false;
  bool FWavPlaying = false;
  TPlayerType FPlayerType = ptNone;
};
