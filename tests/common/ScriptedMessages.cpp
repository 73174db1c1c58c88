/*
 * Records each box, runs OnShow, then pops the next prepared answer; with none left, Ok boxes
 * answer Ok, yes/no boxes No, any other Cancel.
 */
#include "common/ScriptedMessages.h"

TMsgResult TScriptedMessages::Show(const QString& Text, TMsgIcon Icon, TMsgButtons Buttons)
{
  Shown.append({Text, Icon, Buttons});
  if (OnShow)
    OnShow();
  if (!FAnswers.isEmpty())
    return FAnswers.takeFirst();
  switch (Buttons) {
    case TMsgButtons::Ok: return TMsgResult::Ok;
    case TMsgButtons::YesNo:
    case TMsgButtons::YesNoDefaultNo: return TMsgResult::No;
    default: return TMsgResult::Cancel;
  }
}
