#pragma once
// Every message box of the program goes through this one wrapper, so code
// without widgets can ask the user, and tests can answer in its place.

#include <QString>

enum class TMsgIcon { Error, Warning, Information, Question };
enum class TMsgButtons { Ok, OkCancel, RetryCancel, YesNo, YesNoCancel };
enum class TMsgResult { Ok, Cancel, Retry, Yes, No };

class TMessageBoxHandler {
public:
  virtual ~TMessageBoxHandler() = default;
  virtual TMsgResult Show(const QString& Text, TMsgIcon Icon, TMsgButtons Buttons) = 0;
};

// Installs the handler (not owned); nullptr restores the default, which
// writes the text to the log and answers as if the box had been closed.
void SetMessageBoxHandler(TMessageBoxHandler* Handler);
TMessageBoxHandler* MessageBoxHandler();

TMsgResult VYMessageBox(const QString& Text, TMsgIcon Icon, TMsgButtons Buttons);
void ShowErrorMsg(const QString& Text);

// The desktop session ends (the session-end watcher says so): nobody may be
// asked any more. Every box becomes one line on stderr, answered as if
// closed; callers that would retry give up after one attempt, and a question
// the user didn't answer stays unanswered.
void SetSessionEnds(bool Ends);
bool SessionEnds();
