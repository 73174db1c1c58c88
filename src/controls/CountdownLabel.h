#pragma once
// A line of text that changes every second: the main window's countdown,
// the exercise window's stopwatch. Only the characters that changed are repainted (a change of
// "00:14:59" to "00:14:58" repaints one digit), and screen readers read the
// title and the current text on request without hearing of every second.

#include <QWidget>

class TCountdownLabel : public QWidget {
  Q_OBJECT

public:
  explicit TCountdownLabel(QWidget* Parent = nullptr);

  QString text() const { return FText; }
  void setText(const QString& Text);
  void clear() { setText(QString()); }
  Qt::Alignment alignment() const { return FAlignment; }
  void setAlignment(Qt::Alignment Value);
  // What the countdown counts, read out before the text.
  QString Title() const { return FTitle; }
  void SetTitle(const QString& Value) { FTitle = Value; }
  // The part of the label the last change repainted (for tests).
  QRect LastUpdate() const { return FLastUpdate; }

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* Event) override;
  void changeEvent(QEvent* Event) override;

private:
  QRect TextRect(const QString& Text) const;

  QString FText;
  QString FTitle;
  QRect FLastUpdate;
  Qt::Alignment FAlignment = Qt::AlignCenter;
};
