#pragma once
// The help window: the program's HTML help pages in a browser of its own;
// links to the web and to mail go to the desktop's programs.

#include <QDialog>

class QTextBrowser;

class THelpWindow : public QDialog {
  Q_OBJECT

public:
  // The window on the HTML help File (not yet shown).
  THelpWindow(const QString& File, const QString& ProductName, QWidget* Parent = nullptr);

  // The program's help ("Hilfe/index.html" in the program folder) beside
  // Parent: the one open comes forward, one closed opens on the first page;
  // a missing help file is told in a message.
  static void Open(QWidget* Parent, const QString& ProductName);

private:
  QTextBrowser* FBrowser;
  QString FFile;
};
