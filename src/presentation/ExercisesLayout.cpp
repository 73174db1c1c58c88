/*
 * Decides how an exercise's medium is scaled and where it sits. File endings tell browser content
 * from pictures, ScaleModeFor picks the scale mode, and FitIt turns that mode and the sizes into a
 * box in window coordinates.
 */
#include "presentation/ExercisesLayout.h"

#include "controls/VYUtilWin.h"
#include "util/VYUtil.h"

#include <algorithm>

bool IsBrowserContent(const QString& FileName)
{
  return EndsWith(FileName, {QStringLiteral(".swf"), QStringLiteral(".htm"), QStringLiteral(".html")});
}

bool IsFlashContent(const QString& FileName) { return EndsWith(FileName, QStringLiteral(".swf")); }

TScaleMode ScaleModeFor(bool ShowInBrowser, TExerciseType ExerciseType, bool IsFromUser)
{
  if (ShowInBrowser)
    return IsFromUser ? smFitStretch : smFitCut;
  return ExerciseType == etRedizarud && !IsFromUser ? smFitCut : smFitBorder;
}

TContentBox FitIt(TScaleMode Mode, int W, int H, int MaxContentWidth, int MaxContentHeight, int OrgW, int OrgH,
                  bool FlushRight)
{
  TContentBox Box;
  if (Mode == smFitStretch) {
    Box.Width = W;
    Box.Height = H;
    return Box;
  }
  if (Mode == smFitCut && OrgW > 0 && OrgH > 0) {
    // Widen the room on one side so that the medium fills the other side.
    if (OrgW > OrgH) {
      const double Ratio = double(MaxContentHeight) / OrgH;
      // Widens the room so its aspect matches the medium. Example: room 400x500, medium 800x400
      // gives Ratio 1.25 and a room of 1000x500, so the medium fills the height and overhangs the
      // width.
      MaxContentWidth = int(VYRound(std::max(OrgW, MaxContentWidth) * Ratio));
    } else {
      const double Ratio = double(MaxContentWidth) / OrgW;
      MaxContentHeight = int(VYRound(std::max(OrgH, MaxContentHeight) * Ratio));
    }
  }
  FitImage(OrgH, OrgW, MaxContentHeight, MaxContentWidth, Box.Height, Box.Width, true, true);
  // For a box 1000 wide in a window 400 wide, Left is -600 when flush right (cropped on the left
  // only) and -300 when centred.
  Box.Left = Mode == smFitCut && FlushRight ? W - Box.Width : (W - Box.Width) / 2;
  Box.Top = (H - Box.Height) / 2;
  return Box;
}
