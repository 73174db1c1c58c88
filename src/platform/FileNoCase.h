#pragma once
// Exercise folders and admin files often come from case-insensitive file
// systems: a derived file name is looked up exactly first, then by a
// case-insensitive match in the same folder.

#include <QString>

// The existing file's path, or an empty text when there is none.
QString FindFileNoCase(const QString& Path);
bool FileExistsNoCase(const QString& Path);
