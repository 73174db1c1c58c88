#pragma once
// A text label that works as a link: underlined, a hand cursor, a second font
// while the mouse is over it, an optional command opened by the desktop on a
// click (a web address, a mailto: address or a file), and an optional context
// menu that copies the caption. It takes its parent's font name and size.

#include <QColor>
#include <QFont>
#include <QLabel>
#include <functional>

class QMenu;

class TVYLabel : public QLabel {
  Q_OBJECT
public:
  using TNotifyEvent = std::function<void(TVYLabel* Sender)>;

  explicit TVYLabel(QWidget* Parent = nullptr);
  explicit TVYLabel(const QString& Caption, QWidget* Parent = nullptr);

  bool Hover() const { return FHover; }
  void SetHover(bool Value);
  const QFont& FontNormal() const { return FFontNormal; }
  QColor FontNormalColor() const { return FFontNormalColor; }
  // Copies the font and shows it at once.
  void SetFontNormal(const QFont& Font, const QColor& Color);
  const QFont& FontHover() const { return FFontHover; }
  QColor FontHoverColor() const { return FFontHoverColor; }
  void SetFontHover(const QFont& Font, const QColor& Color);
  // The colour the caption is drawn in now.
  QColor FontColor() const;

  bool CopyMenu() const { return FCopyMenu; }
  void SetCopyMenu(bool Value);
  QString CopyMenuCaption() const { return FCopyMenuCaption; }
  void SetCopyMenuCaption(const QString& Value);
  // The label's own copy menu; nullptr while CopyMenu is off.
  QMenu* PopupMenu() const { return FPopupMen; }

  // What a click opens; empty means the caption.
  QString Command() const { return FCommand; }
  void SetCommand(const QString& Value) { FCommand = Value; }
  bool CommandEnabled() const { return FCommandEnabled; }
  void SetCommandEnabled(bool Value) { FCommandEnabled = Value; }
  bool ParentFontFix() const { return FParentFontFix; }
  void SetParentFontFix(bool Value);

  // Shows FontNormal again.
  void RefreshFont();
  // Asks the desktop to open Command (or the caption); the outcome is not reported.
  void ExecuteCmd();
  // The owner's OnClick, then the command when CommandEnabled.
  virtual void Click();

  TNotifyEvent OnClick;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseExit;

protected:
  // A descendant may refuse the copy menu.
  virtual bool AllowCreatePopMen() { return true; }
  virtual void PaintFontHover();
  virtual void PaintFontNormal();

  bool event(QEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  void enterEvent(QEnterEvent* Event) override;
  void leaveEvent(QEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void contextMenuEvent(QContextMenuEvent* Event) override;
  void paintEvent(QPaintEvent* Event) override;

private:
  void ShowFont(const QFont& Font, const QColor& Color);
  void ApplyParentFont();
  void WatchParent();

  bool FHover = true;
  QFont FFontHover;
  QColor FFontHoverColor = Qt::blue;
  QFont FFontNormal;
  QColor FFontNormalColor = Qt::darkBlue;
  bool FCopyMenu = false;
  QMenu* FPopupMen = nullptr;
  QString FCommand;
  bool FCommandEnabled = false;
  QString FCopyMenuCaption;
  bool FParentFontFix = true;
  bool AllowFontChange = true;
  bool FPressed = false;
  QWidget* FWatchedParent = nullptr;
};
