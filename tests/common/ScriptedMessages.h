#pragma once
// A message-box handler for tests: records every box and answers from a
// queue of prepared answers (a box without a prepared answer is "closed").

#include "util/VYMessages.h"

#include <QList>
#include <QString>
#include <functional>

struct TShownMessage {
  QString Text;
  TMsgIcon Icon;
  TMsgButtons Buttons;
};

class TScriptedMessages : public TMessageBoxHandler {
public:
  TMsgResult Show(const QString& Text, TMsgIcon Icon, TMsgButtons Buttons) override;
  void Answer(TMsgResult Result) { FAnswers.append(Result); }
  QList<TShownMessage> Shown;
  // Runs while a box is open, before it is answered (the user fixing things).
  std::function<void()> OnShow;

private:
  QList<TMsgResult> FAnswers;
};

// Installs a fresh scripted handler for the lifetime of the guard.
class TMessagesGuard {
public:
  TMessagesGuard() : FPrevious(MessageBoxHandler()) { SetMessageBoxHandler(&Boxes); }
  ~TMessagesGuard() { SetMessageBoxHandler(FPrevious); }
  TScriptedMessages Boxes;

private:
  TMessageBoxHandler* FPrevious;
};
