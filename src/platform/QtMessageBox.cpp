/*
 * Shows a modal Qt message box for the program's icon and button kinds, with fixed captions, and
 * maps the clicked button back to a TMsgResult.
 */
#include "platform/QtMessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

TMsgResult TQtMessageBoxHandler::Show(const QString& Text, TMsgIcon Icon, TMsgButtons Buttons)
{
  QMessageBox Box;
  Box.setWindowTitle(QApplication::applicationDisplayName());
  QString Shown = Text;
  Shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  Box.setText(Shown);
  switch (Icon) {
    case TMsgIcon::Error: Box.setIcon(QMessageBox::Critical); break;
    case TMsgIcon::Warning: Box.setIcon(QMessageBox::Warning); break;
    case TMsgIcon::Information: Box.setIcon(QMessageBox::Information); break;
    case TMsgIcon::Question: Box.setIcon(QMessageBox::Question); break;
  }
  struct TChoice {
    QMessageBox::StandardButton Button;
    QString Caption;
    TMsgResult Result;
  };
  const TChoice Ok{QMessageBox::Ok, QStringLiteral("OK"), TMsgResult::Ok};
  const TChoice Cancel{QMessageBox::Cancel, QStringLiteral("Abbrechen"), TMsgResult::Cancel};
  const TChoice Retry{QMessageBox::Retry, QStringLiteral("Wiederholen"), TMsgResult::Retry};
  const TChoice Yes{QMessageBox::Yes, QStringLiteral("Ja"), TMsgResult::Yes};
  const TChoice No{QMessageBox::No, QStringLiteral("Nein"), TMsgResult::No};
  QList<TChoice> Choices;
  // The answer when the box closes without any of its buttons: Ok for a lone OK, No for both
  // yes/no kinds, Cancel otherwise.
  TMsgResult Closed = TMsgResult::Cancel;
  switch (Buttons) {
    case TMsgButtons::Ok:
      Choices = {Ok};
      Closed = TMsgResult::Ok;
      break;
    case TMsgButtons::OkCancel: Choices = {Ok, Cancel}; break;
    case TMsgButtons::RetryCancel: Choices = {Retry, Cancel}; break;
    case TMsgButtons::YesNo:
      Choices = {Yes, No};
      Closed = TMsgResult::No;
      break;
    case TMsgButtons::YesNoCancel: Choices = {Yes, No, Cancel}; break;
    case TMsgButtons::YesNoDefaultNo:
      Choices = {Yes, No};
      Closed = TMsgResult::No;
      break;
  }
  QMessageBox::StandardButtons Standard;
  for (const TChoice& C : Choices)
    Standard |= C.Button;
  Box.setStandardButtons(Standard);
  // Captions are set only after setStandardButtons, because button() finds the buttons only once
  // they exist.
  for (const TChoice& C : Choices)
    Box.button(C.Button)->setText(C.Caption);
  // The first choice is the default, so Yes for YesNo. YesNoDefaultNo differs from YesNo only
  // here, defaulting to No.
  Box.setDefaultButton(Buttons == TMsgButtons::YesNoDefaultNo ? No.Button : Choices.first().Button);
  Box.exec();
  const auto* Clicked = Box.clickedButton();
  // Buttons are matched by pointer; no match falls through to the close answer.
  for (const TChoice& C : Choices)
    if (Clicked == Box.button(C.Button))
      return C.Result;
  return Closed;
}
