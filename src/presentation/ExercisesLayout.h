#pragma once
// Placement of an exercise's medium (picture or web page) in the exercise
// window: how it is scaled into the room it has, and where it sits.

#include "catalogue/Exercise.h"

// How a medium is scaled: fill the room and crop the overhang, fit it whole
// with black borders, or stretch it to the window.
enum TScaleMode { smFitCut = 0, smFitBorder = 1, smFitStretch = 2 };

// The medium's place in window coordinates; Left may be negative (cropped).
struct TContentBox {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  friend bool operator==(const TContentBox&, const TContentBox&) = default;
};

// Web content is the medium shown in the browser view (".htm", ".html",
// and ".swf", which no view can show any more).
bool IsBrowserContent(const QString& FileName);
bool IsFlashContent(const QString& FileName);

// The scale mode of a medium: web pages are cropped, but stretched when they
// are the user's own; pictures keep their borders, but a built-in
// Redizarud fills the screen.
TScaleMode ScaleModeFor(bool ShowInBrowser, TExerciseType ExerciseType, bool IsFromUser);

// Places a medium of natural size OrgW x OrgH in a window of W x H, given
// the room MaxContentWidth x MaxContentHeight. FlushRight crops a cut medium
// on its left instead of on both sides (the built-in active pauses, whose
// figure stands on the right).
TContentBox FitIt(TScaleMode Mode, int W, int H, int MaxContentWidth, int MaxContentHeight, int OrgW, int OrgH,
                  bool FlushRight);
