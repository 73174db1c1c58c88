#pragma once
// The feedback dialog "Wünsche/Feedback": asks a user who has worked with the
// program for a while to rate it on the maker's feedback page, or to get in
// touch with a wish (which opens the about box with the maker's address).

#include <QDialog>

class QLabel;
class QPushButton;
class TVyBevel;
class TVyProgInfo;

class TWishDlg : public QDialog {
  Q_OBJECT
public:
  explicit TWishDlg(TVyProgInfo& Info, QWidget* Parent = nullptr);

  QLabel* Image1;
  QLabel* Label2;
  QLabel* lFeedback;
  QLabel* Label4;
  QPushButton* btnFeedback;
  QLabel* Label7;
  QLabel *Label1, *Label8, *Label3;
  QPushButton* btnContact;
  QWidget* pBottom;
  TVyBevel* Bevel1;
  QPushButton* Button1;

  // Opens the feedback page (button, picture and its "Like!").
  void btnFeedbackClick();
  // Shows the about box on top of this dialog.
  void btnContactClick();

protected:
  void showEvent(QShowEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  TVyProgInfo& FInfo;
};
