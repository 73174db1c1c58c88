/*
 * Every folder choice goes through one replaceable function. BrowseForFolder calls the installed
 * picker when one is set, and otherwise Qt's directory dialog, whose answer gets forward-slash
 * separators.
 */
#include "platform/FolderPicker.h"

#include <QDir>
#include <QFileDialog>

namespace {
TFolderPickerFunc& InstalledPicker()
{
  // A function-local static is built on first use, so it cannot be touched before it is
  // initialised; it stays empty until SetFolderPicker installs one.
  static TFolderPickerFunc Picker;
  return Picker;
}

bool DesktopFolderDialog(QWidget* Parent, const QString& Title, const QString& StartFolder, QString& Folder)
{
  const QString Chosen = QFileDialog::getExistingDirectory(Parent, Title, StartFolder, QFileDialog::ShowDirsOnly);
  if (Chosen.isEmpty())
    return false;
  Folder = QDir::fromNativeSeparators(Chosen);
  return true;
}
}

void SetFolderPicker(TFolderPickerFunc Picker) { InstalledPicker() = std::move(Picker); }

bool BrowseForFolder(QWidget* Parent, const QString& Title, const QString& StartFolder, QString& Folder)
{
  const TFolderPickerFunc& Picker = InstalledPicker();
  return Picker ? Picker(Parent, Title, StartFolder, Folder) : DesktopFolderDialog(Parent, Title, StartFolder, Folder);
}
