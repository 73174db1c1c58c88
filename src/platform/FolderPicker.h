#pragma once
// Asks the user for a folder. Every folder choice of the program goes through
// here, so tests can answer in place of the desktop's dialog.

#include <QString>
#include <functional>

class QWidget;

// Answers true and the chosen folder, or false when the user cancelled.
using TFolderPickerFunc =
    std::function<bool(QWidget* Parent, const QString& Title, const QString& StartFolder, QString& Folder)>;

// Installs a replacement; an empty function restores the desktop's folder dialog.
void SetFolderPicker(TFolderPickerFunc Picker);
bool BrowseForFolder(QWidget* Parent, const QString& Title, const QString& StartFolder, QString& Folder);
