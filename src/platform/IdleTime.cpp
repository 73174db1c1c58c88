#include "platform/IdleTime.h"

namespace {
TIdleTimeProvider* GProvider = nullptr;
}

void SetIdleTimeProvider(TIdleTimeProvider* Provider) { GProvider = Provider; }

TIdleTimeProvider* IdleTimeProvider() { return GProvider; }
