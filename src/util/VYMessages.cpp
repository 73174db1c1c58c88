/*
 * Routes every message box to an installed handler; with none, or once the session ends, the text
 * goes to the log and the answer is what closing the box would give.
 */
#include "util/VYMessages.h"

#include <QDebug>
#include <atomic>

namespace {
TMessageBoxHandler* GHandler = nullptr;
std::atomic<bool> GSessionEnds{false};

// Closing an Ok box counts as Ok, a Yes/No box as No, every other set as Cancel.
TMsgResult ClosedAnswer(TMsgButtons Buttons)
{
  switch (Buttons) {
    case TMsgButtons::Ok: return TMsgResult::Ok;
    case TMsgButtons::YesNo: return TMsgResult::No;
    default: return TMsgResult::Cancel;
  }
}
}

void SetMessageBoxHandler(TMessageBoxHandler* Handler) { GHandler = Handler; }

TMessageBoxHandler* MessageBoxHandler() { return GHandler; }

void SetSessionEnds(bool Ends) { GSessionEnds = Ends; }

bool SessionEnds() { return GSessionEnds; }

TMsgResult VYMessageBox(const QString& Text, TMsgIcon Icon, TMsgButtons Buttons)
{
  if (GSessionEnds) {
    qWarning().noquote() << QStringLiteral("Movanto: ") + Text.simplified();
    return ClosedAnswer(Buttons);
  }
  if (GHandler)
    return GHandler->Show(Text, Icon, Buttons);
  qWarning().noquote() << Text;
  return ClosedAnswer(Buttons);
}

void ShowErrorMsg(const QString& Text) { VYMessageBox(Text, TMsgIcon::Error, TMsgButtons::Ok); }
