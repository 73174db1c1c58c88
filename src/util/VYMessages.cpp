#include "util/VYMessages.h"

#include <QDebug>

namespace {
TMessageBoxHandler* GHandler = nullptr;

TMsgResult ClosedAnswer(TMsgButtons Buttons)
{
  switch (Buttons) {
    case TMsgButtons::Ok: return TMsgResult::Ok;
    case TMsgButtons::YesNo:
    case TMsgButtons::YesNoDefaultNo: return TMsgResult::No;
    default: return TMsgResult::Cancel;
  }
}
}

void SetMessageBoxHandler(TMessageBoxHandler* Handler) { GHandler = Handler; }

TMessageBoxHandler* MessageBoxHandler() { return GHandler; }

TMsgResult VYMessageBox(const QString& Text, TMsgIcon Icon, TMsgButtons Buttons)
{
  if (GHandler)
    return GHandler->Show(Text, Icon, Buttons);
  qWarning().noquote() << Text;
  return ClosedAnswer(Buttons);
}

void ShowErrorMsg(const QString& Text) { VYMessageBox(Text, TMsgIcon::Error, TMsgButtons::Ok); }
