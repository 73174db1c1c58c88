#pragma once
// The special folders of the Windows design (CSIDL numbers) on a Linux
// desktop, from the XDG locations: application data = config home, local
// application data = data home, documents, music, pictures, videos and the
// desktop = the XDG user folders (only when they exist), profile = home.
// Folders without a counterpart here are missing, and callers fall back.

#include <QString>

class TSpecialFolders {
public:
  virtual ~TSpecialFolders() = default;
  // The folder of a CSIDL number; empty when there is none.
  virtual QString FolderPath(int CSIDL) const;
  // The display name of a folder that has no file-system path; empty.
  virtual QString DisplayName(int CSIDL) const;
  virtual QString TempPath() const;
  virtual QString CurrentPath() const;

  static const TSpecialFolders& System();
};
