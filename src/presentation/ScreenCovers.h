#pragma once
// Calm dark covers over every screen but the one of a window (the exercise
// window): no controls, no focus, a click on them does nothing. They follow
// screens added and removed while they exist and go with this object, which
// the window keeps while it shows. On X11 they are placed over their
// screens; on Wayland each asks for full screen on its output.

#include <QHash>
#include <QObject>
#include <QPointer>

class QScreen;
class QWidget;

class TScreenCovers : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(TScreenCovers)

public:
  // Covers every screen except the one that holds the middle of Window.
  explicit TScreenCovers(QWidget* Window);
  ~TScreenCovers() override;
  // The covers now shown, for tests.
  QList<QWidget*> Covers() const;
  // The title the covers carry for the window manager (never shown).
  static QString CoverTitle() { return QStringLiteral("Movanto – Abdunkelung"); }

private:
  void Cover(QScreen* Screen);
  void Uncover(QScreen* Screen);
  void WindowMoved(QScreen* Screen);
  QScreen* FreeScreen();

  QPointer<QWidget> FWindow;
  QPointer<QScreen> FFree;  // the window's screen, never covered
  QHash<QScreen*, QPointer<QWidget>> FCovers;
};
