#pragma once
// Opening documents and addresses with the desktop's programs.

#include <QString>

bool RunURL(const QString& URL, bool ShowErrorMsg = true);
bool RunCmd(const QString& Command, const QString& UserMsg = QString());
