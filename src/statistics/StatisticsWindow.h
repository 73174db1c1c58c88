#pragma once
// The statistics window. It draws its chart with Qt Charts, which is large
// and brings OpenGL along, so the window lives in a module of its own
// ("libmvt_statistics.so" beside the program), loaded the first time the
// window is opened. This header is all the program and the module share:
// plain data and callbacks, no function of either side (the module has its
// own copy of the period arithmetic, storage/StatsPeriod).

#include "storage/StatsStore.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

class QWidget;

// What the window asks the program for. The dialogs are callbacks so that
// tests can answer them.
struct TStatisticsSource {
  // The figures of every day from First to Last.
  std::function<QList<TStatsDay>(const QDate& First, const QDate& Last)> Days;
  // The oldest day with figures (invalid: none). Without it the window
  // lets the user go back as far as the file keeps figures.
  std::function<QDate()> FirstDay;
  // Both without waiting: Done gets them later, on the window's thread,
  // with a German text when the file couldn't be read (then the days are
  // empty). Preferred over Days when set: the window shows "wird geladen…".
  using TDaysDone = std::function<void(const QList<TStatsDay>& Days, const QDate& FirstDay, const QString& Trouble)>;
  std::function<void(const QDate& First, const QDate& Last, TDaysDone Done)> DaysLater;
  // Deletes every figure; false when that failed (the program has told why).
  std::function<bool()> Clear;
  std::function<QDate()> Today;
  // The file to save the table in; empty when the user cancelled.
  std::function<QString(QWidget* Parent, const QString& Caption, const QString& Proposal)> SaveFileName;
  // A yes/no question; true for yes.
  std::function<bool(QWidget* Parent, const QString& Question)> Ask;
  // A message (an error when Error).
  std::function<void(QWidget* Parent, const QString& Text, bool Error)> Tell;
};

// The module's entry: a new window (a top-level dialog with Parent as its
// owner, deleted on close).
inline constexpr char STATISTICS_WINDOW_ENTRY[] = "mvt_create_statistics_window";
using TCreateStatisticsWindowFunc = QWidget* (*)(QWidget* Parent, const TStatisticsSource& Source);
