/*
 * Assign lets the source copy itself through AssignTo; a declining source raises EConvertError
 * naming both classes.
 */
#include "util/Persistent.h"

#include "util/VYTypes.h"

void TPersistent::Assign(const TPersistent& Source)
{
  if (!Source.AssignTo(*this))
    throw EConvertError(QStringLiteral("%1 kann nicht zu %2 zugewiesen werden.").arg(Source.ClassName(), ClassName()));
}

bool TPersistent::AssignTo(TPersistent&) const { return false; }
