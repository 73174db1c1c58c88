#pragma once
// Exercises and catalogues. An exercise is a media file (picture, web page,
// Flash file) with an INI descriptor of the same base name beside it, or a
// descriptor alone; optionally an instruction sound (".mp3") and a list icon
// ("_icon.bmp"). A catalogue loads such folder trees, keeps which exercises
// take part in the rotation, and deals them out in a shuffled order (the
// deck) that is saved with the settings and survives restarts.

#include "storage/VYList.h"
#include "util/Persistent.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TCustomIniFile;
class TSettings;

enum TExerciseType : quint8 { etSound = 0, etActivePause = 1, etEyeRelaxing = 2, etRedizarud = 3, etFitnessTip = 4 };

inline const QString ICON_SUFFIX = QStringLiteral("_icon");
inline const QString EXERCISE_SECTION = QStringLiteral("MvtExercise");

class TExerciseList;

class TExercise : public TPersistent {
public:
  QString ClassName() const override { return QStringLiteral("TExercise"); }

  // Reads Caption, Category, Text, Timer and FullScreen from the descriptor;
  // true when its section "MvtExercise" exists. A missing or unreadable file
  // gives the defaults.
  bool LoadFromFile(const QString& FileName, const QString& DefaultCategory);

  bool Active() const { return FActive; }
  void SetActive(bool Value) { FActive = Value; }
  QString Caption() const { return FCaption; }
  void SetCaption(const QString& Value) { FCaption = Value; }
  QString FileName() const { return FFileName; }
  void SetFileName(const QString& Value) { FFileName = Value; }
  QString Category() const { return FCategory; }
  void SetCategory(const QString& Value) { FCategory = Value; }
  QString ID() const { return FID; }
  void SetID(const QString& Value);
  QString Text() const { return FText; }
  void SetText(const QString& Value) { FText = Value; }
  QString IconFile() const { return FIconFile; }
  void SetIconFile(const QString& Value) { FIconFile = Value; }
  bool Timer() const { return FTimer; }
  void SetTimer(bool Value) { FTimer = Value; }
  bool FullScreen() const { return FFullScreen; }
  void SetFullScreen(bool Value) { FFullScreen = Value; }
  TExerciseType ExerciseType() const { return FExerciseType; }
  void SetExerciseType(TExerciseType Value) { FExerciseType = Value; }
  QString InstructionsSoundFileName() const { return FInstructionsSoundFileName; }
  void SetInstructionsSoundFileName(const QString& Value) { FInstructionsSoundFileName = Value; }
  bool IsFromUser() const { return FIsFromUser; }
  void SetIsFromUser(bool Value) { FIsFromUser = Value; }

  // The ID of the exercise described by DescriptorPath: the path without
  // extension, every "=" replaced by "-".
  static QString IDFromDescriptor(const QString& DescriptorPath);

protected:
  bool AssignTo(TPersistent& Dest) const override;

private:
  friend class TExerciseList;
  bool FActive = false;
  QString FCaption;
  QString FFileName;
  QString FCategory;
  QString FID;
  QString FText;
  QString FIconFile;
  bool FTimer = false;
  bool FFullScreen = false;
  TExerciseType FExerciseType = etSound;
  QString FInstructionsSoundFileName;
  bool FIsFromUser = false;
  TExerciseList* FOwner = nullptr;
};

// How the exercise window asks the main window for another exercise of a kind.
using TGetExerciseEvent = std::function<void(QObject* Sender, TExerciseType ExerciseType, TExercise*& AExercise)>;

// An owning catalogue of exercises with its rotation deck.
class TExerciseList : public TObjectList<TExercise> {
public:
  TExerciseList();
  ~TExerciseList() override;

  // Appends the exercises found in Dir and its sub-folders (Extensions:
  // masks separated by ";"), reads their check marks from section Section
  // of the settings file IniName, and reloads the deck from Section +
  // ".Order". Both are empty for music catalogues. A missing Dir changes
  // nothing.
  void LoadFromDir(const QString& Dir, const QString& Extensions, const QString& Section, const QString& IniName,
                   const QString& DefaultCategory, TExerciseType ExerciseType, bool IsFromUser);
  // The index of the next exercise of the rotation, or -1.
  int GetNextExerciseIndex();
  // Whether an exercise is checked for the timed start.
  bool HasActive() const;
  // The first exercise whose ID matches without regard to case, or -1.
  int IndexOfID(const QString& ID) const;
  // Puts ID into the current cycle at a random place.
  void OrderAdd(const QString& ID);
  // Removes the first deck entry equal to ID (without regard to case).
  void OrderRemove(const QString& ID);
  void SaveActiveToIni(TCustomIniFile& Ini, const QString& Section);

  // The deck: the IDs still to come in this cycle, the next one last.
  QStringList Order() const;
  int OrderCount() const;

  // Shows and hides a busy cursor while folders are loaded (set by the GUI).
  static inline std::function<void(bool Busy)> OnBusy;

protected:
  void Notify(TExercise* Item, TListNotification Action) override;
  void Moved() override { FIDIndexValid = false; }

private:
  friend class TExercise;
  class TDeck;
  void RebuildIDIndex() const;

  std::unique_ptr<TDeck> FOrder;
  mutable QHash<QString, int> FIDIndex;  // upper-cased ID -> first index
  mutable bool FIDIndexValid = true;
};

// The six catalogues of the program and where they are loaded from.
struct TCatalogues {
  TExerciseList ActivePause, EyeRelaxing, Redizarud, FitnessTip, RedizarudSound, ExerciseSound;
};

inline const QString MASK_EXERCISES = QStringLiteral("*.bmp;*.jpg;*.png;*.ini;*.swf;*.htm;*.html");
inline const QString MASK_REDIZARUD = QStringLiteral("*.bmp;*.jpg;*.png");
inline const QString MASK_FITNESSTIP = QStringLiteral("*.ini");
inline const QString MASK_MUSIC = QStringLiteral("*.mp3;*.wav");
inline const QString CATEGORY_OWN = QStringLiteral("Eigene");

// Clears and reloads every catalogue: the program's folders below AppDir()
// "Data/...", then the user's own folders that are enabled; the music
// catalogues only when background music is allowed. ProductName is the
// default category of the program's exercises.
void LoadCatalogues(TCatalogues& Catalogues, const TSettings& Settings, const QString& IniName,
                    const QString& ProductName = QStringLiteral("Movanto"));
// Saves the check marks and decks of the four exercise catalogues.
void SaveCatalogues(TCatalogues& Catalogues, TCustomIniFile& Ini);
