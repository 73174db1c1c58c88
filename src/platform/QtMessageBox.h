#pragma once
// Message boxes as Qt dialogs with German button texts.

#include "util/VYMessages.h"

class TQtMessageBoxHandler : public TMessageBoxHandler {
public:
  TMsgResult Show(const QString& Text, TMsgIcon Icon, TMsgButtons Buttons) override;
};
