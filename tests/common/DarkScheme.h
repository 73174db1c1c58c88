#pragma once
// A dark scheme as a desktop's theme sets it, for the window tests and the
// picture helpers that look at the windows in the dark.

#include <QApplication>
#include <QColor>
#include <QPalette>

inline QPalette DarkPalette()
{
  QPalette Dark;
  Dark.setColor(QPalette::Window, QColor(45, 45, 48));
  Dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
  Dark.setColor(QPalette::Base, QColor(30, 30, 32));
  Dark.setColor(QPalette::AlternateBase, QColor(45, 45, 48));
  Dark.setColor(QPalette::Text, QColor(230, 230, 230));
  Dark.setColor(QPalette::Button, QColor(55, 55, 60));
  Dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
  Dark.setColor(QPalette::Link, QColor(110, 170, 255));
  Dark.setColor(QPalette::Highlight, QColor(60, 130, 220));
  Dark.setColor(QPalette::HighlightedText, Qt::white);
  return Dark;
}

// Fusion (it follows the palette) in the dark scheme, for the whole application.
inline void UseDarkScheme()
{
  QApplication::setStyle(QStringLiteral("Fusion"));
  QApplication::setPalette(DarkPalette());
}
