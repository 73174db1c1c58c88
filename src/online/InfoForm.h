#pragma once
// The about box "Info über...": program name and version under the maker's
// logo, the rights notice and comments, the maker's address, phone and fax
// in two columns, and links to the homepage and the e-mail address. A click
// on the program icon copies program and system details for a support mail.

#include <QDialog>

class QLabel;
class QPushButton;
class TVyBevel;
class TVYLabel;
class TVyProgInfo;

class TInfoForm : public QDialog {
  Q_OBJECT
public:
  // Fills the labels from Info; AdditionalComment follows the comment.
  TInfoForm(TVyProgInfo& Info, const QString& AdditionalComment, QWidget* Parent = nullptr);

  static constexpr int SPACE_RIGHT = 32;
  static constexpr int SPACE_COL = 24;
  // The widest the product name may render before its font shrinks.
  static constexpr int MAX_NAME_WIDTH = 251;

  QWidget* pTop;
  QLabel* iVendorLogo;
  QWidget* pIcon;
  QLabel* Image1;
  QLabel* lProduktName;
  QLabel* lVersion;
  TVyBevel* VyBevel1;
  QWidget* pHinten;
  QLabel* lCopyright;
  QLabel* lComment;
  TVyBevel* bLine;
  QLabel* lFirma;
  QLabel* lAnschrift;
  QLabel* lTelFax;
  TVYLabel* lHomepage;
  TVYLabel* lEMail;
  QPushButton* btnOK;

  // Asks, then puts the program information on the clipboard.
  void btnSysInfoClick();
  // Lays the window out for its texts.
  void FormShow();

protected:
  void showEvent(QShowEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  void FitProductName();

  TVyProgInfo& FInfo;
  bool FHasLogo = false;
};
