/*
 * Shows break statistics for a chosen period in a dialog. The dialog has a summary table comparing
 * today with the period, a stacked bar chart, and a table with one row per day or per month.
 * FBrowser holds the period and today's date. The navigation controls change it, ShowPeriod
 * refreshes captions and button states, and Reload fetches days from TStatisticsSource, either
 * directly (Days) or asynchronously (DaysLater). Asynchronous answers carry a request number so
 * stale ones are dropped, and Received may move the period to the first recorded day and load
 * again. Show completes the list of days and fills the summary, the chart and the table, while CSV
 * export and clearing go through the source's callbacks.
 */
#include "statistics/StatisticsDlg.h"

#include <QAccessible>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLegend>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
#include <QShortcut>
#include <QStackedBarSeries>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <memory>

namespace {
// A fixed German locale, independent of the system's, used for every date, month name and decimal
// number in the window and in the CSV.
const QLocale German(QLocale::German, QLocale::Germany);

// Colours that read on light and dark backgrounds alike.
const QColor kTaken(0x2e, 0x9d, 0x4f);
const QColor kSkipped(0xd6, 0x45, 0x45);
const QColor kSnoozed(0xe8, 0xa3, 0x1c);

// Column indexes of tblSummary: the caption, today's value, and the period's value.
enum { kcFigure = 0, kcToday = 1, kcPeriod = 2 };

// One fixed summary row. The caption is UTF-8 text that is converted with fromUtf8, and Text turns
// one day's totals (or a summed period) into the cell text.
struct TFigure {
  const char* Caption;
  std::function<QString(const TStatsDay&)> Text;
};

QString Num(int Value) { return QString::number(Value); }

// Adds up the held-back counts over all reasons. FillSummary also gives each reason its own row.
int HeldBack(const TStatsDay& D)
{
  int Sum = 0;
  for (int Count : D.HeldBack)
    Sum += Count;
  return Sum;
}

// An empty reason is shown as "sonstige".
QString ReasonCaption(const QString& Reason)
{
  return QStringLiteral("davon %1").arg(Reason.isEmpty() ? QStringLiteral("sonstige") : Reason);
}

// The fixed rows of the summary, in display order. Their count is the table's base row count, and
// the per-reason rows follow after them.
const QList<TFigure>& Figures()
{
  static const QList<TFigure> List = {
      {"Angebotene Pausen", [](const TStatsDay& D) { return Num(D.Offered); }},
      {"Gemachte Pausen", [](const TStatsDay& D) { return Num(D.Taken); }},
      {"Übersprungene Pausen", [](const TStatsDay& D) { return Num(D.Skipped); }},
      {"Verschobene Pausen", [](const TStatsDay& D) { return Num(D.Snoozed); }},
      {"Aktivpausen", [](const TStatsDay& D) { return Num(D.Started(TStatsExKind::ActivePause)); }},
      {"Augenrelaxings", [](const TStatsDay& D) { return Num(D.Started(TStatsExKind::EyeRelaxing)); }},
      {"Redizaruds", [](const TStatsDay& D) { return Num(D.Started(TStatsExKind::Redizarud)); }},
      {"Fitnesstipps", [](const TStatsDay& D) { return Num(D.Started(TStatsExKind::FitnessTip)); }},
      {"Natürliche Pausen", [](const TStatsDay& D) { return Num(D.NaturalBreaks); }},
      {"Zeit am PC", [](const TStatsDay& D) { return TStatisticsDlg::DurationText(D.PcSeconds); }},
      // each reason on a row of its own below (ReasonCaption)
      {"Zurückgehaltene Pausen", [](const TStatsDay& D) { return Num(HeldBack(D)); }},
  };
  return List;
}

// A read-only cell. Numbers are right-aligned so the columns line up.
QTableWidgetItem* Cell(const QString& Text, bool Number)
{
  auto* Item = new QTableWidgetItem(Text);
  Item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  if (Number)
    Item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return Item;
}

// A read-only table that selects whole rows and has no row-number header. Its last column
// stretches, which tblSummary turns off again.
QTableWidget* NewTable(QWidget* Parent, const QString& Name)
{
  auto* T = new QTableWidget(Parent);
  T->setAccessibleName(Name);
  T->setEditTriggers(QAbstractItemView::NoEditTriggers);
  T->setSelectionBehavior(QAbstractItemView::SelectRows);
  T->setAlternatingRowColors(true);
  // One stop in the Tab order; the arrow keys move inside the table.
  T->setTabKeyNavigation(false);
  T->verticalHeader()->setVisible(false);
  T->setWordWrap(false);
  T->horizontalHeader()->setStretchLastSection(true);
  return T;
}

// A day's label under its bar in a week: the weekday above the date.
QString WeekLabel(const QDate& Day)
{
  return German.toString(Day, QStringLiteral("ddd")) + QStringLiteral("<br>") +
         German.toString(Day, QStringLiteral("d.M."));
}
// A Monday's label in a month.
QString MondayLabel(const QDate& Day) { return German.toString(Day, QStringLiteral("ddd d.")); }

// The long form of today's date, used as the tooltip of the "Heute" column.
QString TodayName(const QDate& Today) { return German.toString(Today, QStringLiteral("dddd, d. MMMM yyyy")); }
}

// Collects the one or two asynchronous answers of one Reload. Pending counts the answers still
// outstanding, the first non-empty Trouble is kept, and FirstDay is taken only from the answer for
// the period.
struct TStatisticsDlg::TAnswer {
  QList<TStatsDay> Days;
  QList<TStatsDay> Today;  // asked for apart when the period doesn't hold today
  QDate FirstDay;
  QString Trouble;
  int Pending = 0;
};

// FBrowser is built from Today(), which reads FSource, so FSource must already be initialised at
// that point.
TStatisticsDlg::TStatisticsDlg(const TStatisticsSource& Source, QWidget* Parent)
    : QDialog(Parent), FSource(Source), FBrowser(Today())
{
  BuildWindow();
  Reload();
}

// A source without a Today callback falls back to the system date.
QDate TStatisticsDlg::Today() const { return FSource.Today ? FSource.Today() : QDate::currentDate(); }

void TStatisticsDlg::BuildNavigation(QBoxLayout* Row)
{
  lPeriodKind = new QLabel(QStringLiteral("&Zeitraum:"), this);
  cbPeriodKind = new QComboBox(this);
  for (TStatsPeriodKind Kind : kStatsPeriodKinds)
    cbPeriodKind->addItem(StatsPeriodKindName(Kind));
  cbPeriodKind->setAccessibleName(QStringLiteral("Zeitraum"));
  lPeriodKind->setBuddy(cbPeriodKind);
  btnCurrent = new QPushButton(this);
  btnPrevious = new QPushButton(QStringLiteral("◀"), this);
  btnNext = new QPushButton(QStringLiteral("▶"), this);
  // As wide as its longest text: the row doesn't jump when the kind changes.
  int Widest = 0;
  for (TStatsPeriodKind Kind : kStatsPeriodKinds) {
    btnCurrent->setText(StatsPeriodCurrentName(Kind));
    Widest = std::max(Widest, btnCurrent->sizeHint().width());
  }
  btnCurrent->setMinimumWidth(Widest);
  for (QPushButton* B : {btnPrevious, btnNext})
    B->setFixedWidth(std::max(B->fontMetrics().height() * 2, B->fontMetrics().horizontalAdvance(B->text()) + 24));
  lPeriod = new QLabel(this);
  QFont Bold = lPeriod->font();
  Bold.setBold(true);
  // The period caption is bold and 15% larger than the label's default font.
  Bold.setPointSizeF(Bold.pointSizeF() * 1.15);
  lPeriod->setFont(Bold);
  lPeriod->setTextInteractionFlags(Qt::TextSelectableByMouse);
  Row->addWidget(lPeriodKind);
  Row->addWidget(cbPeriodKind);
  Row->addSpacing(12);
  Row->addWidget(btnCurrent);
  Row->addWidget(btnPrevious);
  Row->addWidget(btnNext);
  Row->addSpacing(8);
  Row->addWidget(lPeriod, 1);
  connect(cbPeriodKind, &QComboBox::activated, this,
          [this](int Index) { SetPeriodKind(kStatsPeriodKinds[std::clamp(Index, 0, 2)]); });
  connect(btnCurrent, &QPushButton::clicked, this, &TStatisticsDlg::GoToCurrent);
  connect(btnPrevious, &QPushButton::clicked, this, &TStatisticsDlg::StepBack);
  connect(btnNext, &QPushButton::clicked, this, &TStatisticsDlg::StepForward);
  // From anywhere in the window, as in a browser.
  connect(new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Left), this), &QShortcut::activated, this,
          &TStatisticsDlg::StepBack);
  connect(new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Right), this), &QShortcut::activated, this,
          &TStatisticsDlg::StepForward);
}

void TStatisticsDlg::BuildWindow()
{
  setWindowTitle(QStringLiteral("Statistik"));
  // Removes the context-help button from the title bar.
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  auto* Root = new QVBoxLayout(this);
  auto* Top = new QHBoxLayout;
  BuildNavigation(Top);
  Root->addLayout(Top);
  auto* Middle = new QHBoxLayout;
  Root->addLayout(Middle, 1);

  auto* Left = new QVBoxLayout;
  tblSummary = NewTable(this, QStringLiteral("Übersicht"));
  tblSummary->setColumnCount(3);
  // Only the today column gets a fixed header text here. ShowPeriod sets the period column's
  // header.
  tblSummary->setHorizontalHeaderLabels({QString(), QStringLiteral("Heute"), QString()});
  tblSummary->horizontalHeaderItem(kcToday)->setToolTip(TodayName(Today()));
  tblSummary->setRowCount(int(Figures().size()));
  // Fixed column widths and no scroll bars, because FillSummary sizes the table to fit its content
  // exactly.
  tblSummary->horizontalHeader()->setStretchLastSection(false);
  tblSummary->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  tblSummary->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  tblSummary->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Left->addWidget(tblSummary);
  lPrivacy =
      new QLabel(QStringLiteral("Die Statistik bleibt auf diesem Computer. Movanto sendet sie nirgendwohin."), this);
  lPrivacy->setWordWrap(true);
  Left->addWidget(lPrivacy);
  lState = new QLabel(this);
  lState->setWordWrap(true);
  lState->setAccessibleName(QStringLiteral("Hinweis"));
  lState->hide();
  Left->addWidget(lState);
  Left->addStretch(1);
  Middle->addLayout(Left, 0);

  pcViews = new QTabWidget(this);
  pcViews->setAccessibleName(QStringLiteral("Ansichten"));
  FChart = new QChart;
  FChart->setAnimationOptions(QChart::NoAnimation);
  FChart->legend()->setAlignment(Qt::AlignBottom);
  // The view takes the chart, and the chart in turn owns the series and axes added to it.
  ChartView = new QChartView(FChart, pcViews);
  ChartView->setRenderHint(QPainter::Antialiasing);
  pcViews->addTab(ChartView, QStringLiteral("Diagramm"));
  tblDays = NewTable(pcViews, QString());
  pcViews->addTab(tblDays, QStringLiteral("Tabelle"));
  Middle->addWidget(pcViews, 1);

  auto* Buttons = new QHBoxLayout;
  btnExport = new QPushButton(QStringLiteral("Als CSV speichern..."), this);
  btnClear = new QPushButton(QStringLiteral("Statistik löschen..."), this);
  btnClose = new QPushButton(QStringLiteral("Schließen"), this);
  btnClose->setDefault(true);
  Buttons->addWidget(btnExport);
  Buttons->addWidget(btnClear);
  Buttons->addStretch(1);
  Buttons->addWidget(btnClose);
  Root->addLayout(Buttons);
  connect(btnExport, &QPushButton::clicked, this, &TStatisticsDlg::ExportCsv);
  connect(btnClear, &QPushButton::clicked, this, &TStatisticsDlg::ClearStatistics);
  connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
  // Every cell is created up front so that FillSummary and ShowNoFigures can call setText on
  // item() without checking for null.
  for (int Row = 0; Row < tblSummary->rowCount(); ++Row) {
    tblSummary->setItem(Row, kcFigure, Cell(QString::fromUtf8(Figures()[Row].Caption), false));
    for (int C : {kcToday, kcPeriod})
      tblSummary->setItem(Row, C, Cell(QString(), true));
  }
  ApplyFonts();
  ShowPeriod();
  FillSummary();  // sized before the first figures come
  btnClose->setFocus();
  // The window is at least 1080 by 560 pixels, or larger if the layout needs more.
  resize(sizeHint().expandedTo(QSize(1080, 560)));
}

void TStatisticsDlg::SetPeriodKind(TStatsPeriodKind Kind)
{
  // Choosing the kind that is already shown does nothing. Otherwise no button was pressed, so
  // Moved gets nullptr and moves no focus.
  if (Kind == FBrowser.Kind())
    return;
  FBrowser.SetKind(Kind);
  Moved(nullptr);
}

void TStatisticsDlg::StepBack()
{
  // Back and Forward return false when there is nowhere to go, and then nothing is reloaded.
  if (FBrowser.Back())
    Moved(btnPrevious);
}

void TStatisticsDlg::StepForward()
{
  if (FBrowser.Forward())
    Moved(btnNext);
}

void TStatisticsDlg::GoToCurrent()
{
  // On the current period already, so there is nothing to show anew.
  if (FBrowser.IsCurrent())
    return;
  FBrowser.GoToCurrent();
  Moved(btnCurrent);
}

void TStatisticsDlg::Moved(QWidget* Pressed)
{
  // A button that is done (the first or the current period reached) hands
  // the focus on to the arrow that still goes somewhere, not to whatever
  // comes next in the window.
  const bool HadFocus = Pressed && Pressed->hasFocus();
  // HadFocus is read before this call, because disabling a focused button moves Qt's focus away
  // and hasFocus would then be false.
  ShowPeriod();
  if (HadFocus && !Pressed->isEnabled()) {
    // The previous arrow is preferred, then the next one, and the kind box only if both are
    // disabled. For example, after stepping forward onto the current period, btnNext is disabled
    // and the focus lands on btnPrevious.
    QWidget* Next = cbPeriodKind;
    for (QPushButton* Arrow : {btnPrevious, btnNext})
      if (Arrow->isEnabled() && Next == cbPeriodKind)
        Next = Arrow;
    Next->setFocus(Qt::OtherFocusReason);
  }
  Reload();
}

void TStatisticsDlg::ShowPeriod()
{
  const TStatsPeriod& P = FBrowser.Period();
  const TStatsPeriodKind Kind = P.Kind();
  // This relies on int(Kind) being Kind's position in kStatsPeriodKinds, which is the order
  // BuildNavigation added the items in.
  cbPeriodKind->setCurrentIndex(int(Kind));
  lPeriod->setText(P.Caption());
  btnCurrent->setText(StatsPeriodCurrentName(Kind));
  btnCurrent->setToolTip(QStringLiteral("%1 zeigen").arg(StatsPeriodCurrentName(Kind)));
  btnCurrent->setEnabled(!FBrowser.IsCurrent());
  btnPrevious->setAccessibleName(StatsPeriodPreviousName(Kind));
  btnPrevious->setToolTip(QStringLiteral("%1 (Alt+Pfeil links)").arg(StatsPeriodPreviousName(Kind)));
  btnPrevious->setEnabled(FBrowser.CanGoBack());
  btnNext->setAccessibleName(StatsPeriodNextName(Kind));
  btnNext->setToolTip(QStringLiteral("%1 (Alt+Pfeil rechts)").arg(StatsPeriodNextName(Kind)));
  btnNext->setEnabled(FBrowser.CanGoForward());
  // The period shown, read out with the button that stepped to it (the focus
  // stays there), and the caption's change told to assistive tools.
  const QString Showing = QStringLiteral("Gezeigt: %1").arg(P.Caption());
  for (QPushButton* B : {btnPrevious, btnNext, btnCurrent})
    B->setAccessibleDescription(Showing);
  QAccessibleEvent Changed(lPeriod, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&Changed);
  // Creates the header item when none exists yet, and otherwise updates its text and tooltip in
  // place.
  if (QTableWidgetItem* Head = tblSummary->horizontalHeaderItem(kcPeriod)) {
    Head->setText(P.ShortCaption());
    Head->setToolTip(P.Caption());
  } else {
    tblSummary->setHorizontalHeaderItem(kcPeriod, new QTableWidgetItem(P.ShortCaption()));
  }
  tblSummary->horizontalHeaderItem(kcToday)->setToolTip(TodayName(FBrowser.Today()));
  const bool Months = P.BarsAreMonths();
  // Names for screen readers follow the period: a table and chart by month for periods whose bars
  // are months, and by day otherwise.
  tblDays->setAccessibleName(Months ? QStringLiteral("Zahlen je Monat") : QStringLiteral("Zahlen je Tag"));
  ChartView->setAccessibleName(QStringLiteral("Balkendiagramm: Pausen je %1, %2")
                                   .arg(Months ? QStringLiteral("Monat") : QStringLiteral("Tag"), P.Caption()));
}

void TStatisticsDlg::Reload()
{
  // Today is taken again on every reload, so a window left open over midnight moves on to the new
  // day.
  FBrowser.SetToday(Today());
  ShowPeriod();
  // Each reload gets a new number. Answers that carry an older number are ignored by the callbacks
  // below.
  const int Request = ++FRequest;
  const QDate Now = FBrowser.Today();
  // Without DaysLater, the first day and the days are read directly and shown at once, with no
  // loading state.
  if (!FSource.DaysLater) {
    // When the first recorded day moves the period, the captions are redrawn before the range is
    // read.
    if (FSource.FirstDay && FBrowser.SetFirstDay(FSource.FirstDay()))
      ShowPeriod();
    const QDate First = FBrowser.ShownFirst(), Last = FBrowser.ShownLast();
    const QList<TStatsDay> Days = FSource.Days ? FSource.Days(First, Last) : QList<TStatsDay>();
    // Today's figures are requested separately only when today is outside the shown range, for
    // example while browsing last month.
    const QList<TStatsDay> TodayApart =
        FSource.Days && !(First <= Now && Now <= Last) ? FSource.Days(Now, Now) : QList<TStatsDay>();
    // Today starts as an empty day and is replaced by any entry for today found in either list.
    TStatsDay OfToday{Now};
    for (const TStatsDay& D : Days + TodayApart)
      if (D.Day == Now)
        OfToday = D;
    Show(Days, OfToday, QString());
    return;
  }
  // While loading, the figures are blanked and export and clearing are disabled until Show runs.
  FLoading = true;
  setProperty("loading", true);  // for those who see the window as a plain widget
  ShowNoFigures(QString());
  lState->setText(QStringLiteral("Statistik wird geladen…"));
  lState->show();
  btnExport->setEnabled(false);
  btnClear->setEnabled(false);
  const QDate First = FBrowser.ShownFirst(), Last = FBrowser.ShownLast();
  const bool TodayApart = !(First <= Now && Now <= Last);
  auto Answer = std::make_shared<TAnswer>();
  // Two answers are awaited when today is outside the range, and one otherwise.
  Answer->Pending = TodayApart ? 2 : 1;
  // Through the QPointer, an answer that arrives after the dialog is destroyed does nothing.
  QPointer<TStatisticsDlg> Self(this);
  const auto Done = [Self, Request, Answer](bool OfToday) {
    return
        [Self, Request, Answer, OfToday](const QList<TStatsDay>& Days, const QDate& FirstDay, const QString& Trouble) {
          if (!Self || Self->FRequest != Request)
            return;
          (OfToday ? Answer->Today : Answer->Days) = Days;
          // Only the period's answer sets FirstDay. An answer for today alone leaves it untouched.
          if (!OfToday)
            Answer->FirstDay = FirstDay;
          if (Answer->Trouble.isEmpty())
            Answer->Trouble = Trouble;
          // The last outstanding answer passes the combined result to Received.
          if (--Answer->Pending == 0)
            Self->Received(*Answer);
        };
  };
  FSource.DaysLater(First, Last, Done(false));
  if (TodayApart)
    FSource.DaysLater(Now, Now, Done(true));
}

void TStatisticsDlg::Received(const TAnswer& Answer)
{
  // The first day with figures is known now: a period before it moves
  // forward, and its figures are read once more.
  if (Answer.Trouble.isEmpty() && FBrowser.SetFirstDay(Answer.FirstDay)) {
    Reload();
    return;
  }
  TStatsDay OfToday{FBrowser.Today()};
  // Today may be in the period's days or in the separate answer for today. The later match wins.
  for (const TStatsDay& D : Answer.Days + Answer.Today)
    if (D.Day == FBrowser.Today())
      OfToday = D;
  ShowPeriod();
  Show(Answer.Days, OfToday, Answer.Trouble);
}

void TStatisticsDlg::Show(const QList<TStatsDay>& Days, const TStatsDay& Today, const QString& Trouble)
{
  FLoading = false;
  setProperty("loading", false);
  // Whatever the source gives, the window shows each day once, in order.
  QList<TStatsDay> Complete;
  // Builds one entry per date from ShownFirst to ShownLast. A date the source left out becomes an
  // empty day, and if a date is given twice the last one wins. For a week this always gives seven
  // entries in date order.
  for (QDate D = FBrowser.ShownFirst(); D <= FBrowser.ShownLast(); D = D.addDays(1)) {
    TStatsDay Day{D};
    for (const TStatsDay& Given : Days)
      if (Given.Day == D)
        Day = Given;
    Complete.append(Day);
  }
  FDays = Complete;
  FToday = Today;
  // Any trouble text is shown under the summary, and export and clearing are only allowed when
  // there is none.
  lState->setVisible(!Trouble.isEmpty());
  lState->setText(Trouble);
  btnExport->setEnabled(Trouble.isEmpty());
  btnClear->setEnabled(Trouble.isEmpty());
  if (!Trouble.isEmpty()) {
    // Not read is not zero: no figure is shown.
    FDays.clear();
    ShowNoFigures(QStringLiteral("–"));
    return;
  }
  FillSummary();
  FillChart();
  FillDays();
  ApplyPalette();
}

void TStatisticsDlg::ShowNoFigures(const QString& Text)
{
  // Cuts off the reason rows that FillSummary added, leaving only the fixed figures.
  tblSummary->setRowCount(int(Figures().size()));
  for (int Row = 0; Row < tblSummary->rowCount(); ++Row)
    for (int C : {kcToday, kcPeriod})
      tblSummary->item(Row, C)->setText(Text);
  tblDays->setRowCount(0);
  FChart->removeAllSeries();
  // The bar sets were removed together with their series, so these pointers must not be used
  // again.
  SetTaken = SetSkipped = SetSnoozed = nullptr;
  for (QAbstractAxis* Axis : FChart->axes()) {
    FChart->removeAxis(Axis);
    delete Axis;  // the chart hands it back to us
  }
  ChartView->setAccessibleDescription(QString());
}

void TStatisticsDlg::FillSummary()
{
  // The sum of every shown day, made with TStatsDay's +=. FToday goes apart into the today column.
  TStatsDay Sum;
  for (const TStatsDay& D : std::as_const(FDays))
    Sum += D;
  const QList<TFigure>& List = Figures();
  for (int Row = 0; Row < int(List.size()); ++Row) {
    tblSummary->item(Row, kcToday)->setText(List[Row].Text(FToday));
    tblSummary->item(Row, kcPeriod)->setText(List[Row].Text(Sum));
  }
  // The breaks held back by reason, those of today or of the period.
  QStringList Reasons = Sum.HeldBack.keys() + FToday.HeldBack.keys();
  // Sorting and removing duplicates gives a reason seen both today and in the period a single row,
  // in alphabetical order.
  Reasons.sort();
  Reasons.removeDuplicates();
  // The reason rows follow the fixed figures. Rows beyond the new count, left over from an earlier
  // period, are dropped.
  tblSummary->setRowCount(int(List.size() + Reasons.size()));
  for (int I = 0; I < int(Reasons.size()); ++I) {
    const int Row = int(List.size()) + I;
    tblSummary->setItem(Row, kcFigure, Cell(ReasonCaption(Reasons[I]), false));
    tblSummary->setItem(Row, kcToday, Cell(Num(FToday.HeldBack.value(Reasons[I])), true));
    tblSummary->setItem(Row, kcPeriod, Cell(Num(Sum.HeldBack.value(Reasons[I])), true));
  }
  // Every column as wide as its widest text in the window's font, the
  // table as wide as its columns: nothing is cut, at any font or scale.
  tblSummary->resizeColumnsToContents();
  tblSummary->resizeRowsToContents();
  // The frame is counted on both sides, and the height also includes the header. For example, with
  // a 1-pixel frame and columns of 150, 60 and 70 pixels, the width is 282.
  int Width = 2 * tblSummary->frameWidth();
  for (int C = 0; C < tblSummary->columnCount(); ++C)
    Width += tblSummary->columnWidth(C);
  int Height = tblSummary->horizontalHeader()->height() + 2 * tblSummary->frameWidth();
  for (int Row = 0; Row < tblSummary->rowCount(); ++Row)
    Height += tblSummary->rowHeight(Row);
  tblSummary->setFixedSize(Width, Height);
  // The notes under the table wrap at its width instead of widening the left column.
  lPrivacy->setMaximumWidth(Width);
  lState->setMaximumWidth(Width);
}

void TStatisticsDlg::FillChart()
{
  FChart->removeAllSeries();
  for (QAbstractAxis* Axis : FChart->axes()) {
    FChart->removeAxis(Axis);
    delete Axis;  // the chart hands it back to us
  }
  const TStatsPeriod& P = FBrowser.Period();
  // The whole period, days (months) still to come as empty bars.
  const QList<TStatsDay> Bars = P.Bars(FDays);
  // A new series and new sets on each fill. The old ones were removed above, together with the
  // axes.
  auto* Series = new QStackedBarSeries;
  SetTaken = new QBarSet(QStringLiteral("Gemacht"));
  SetSkipped = new QBarSet(QStringLiteral("Übersprungen"));
  SetSnoozed = new QBarSet(QStringLiteral("Verschoben"));
  int Highest = 0;
  TStatsDay Sum;
  for (const TStatsDay& D : Bars) {
    *SetTaken << D.Taken;
    *SetSkipped << D.Skipped;
    *SetSnoozed << D.Snoozed;
    // The height of the tallest stacked bar, which sets the Y range below.
    Highest = std::max(Highest, D.Taken + D.Skipped + D.Snoozed);
    Sum += D;
  }
  SetTaken->setColor(kTaken);
  SetSkipped->setColor(kSkipped);
  SetSnoozed->setColor(kSnoozed);
  for (QBarSet* Set : {SetTaken, SetSkipped, SetSnoozed})
    Set->setBorderColor(Set->color().darker(130));
  Series->append({SetTaken, SetSkipped, SetSnoozed});
  Series->setBarWidth(0.75);
  FChart->addSeries(Series);
  QAbstractAxis* X = nullptr;
  if (P.Kind() == TStatsPeriodKind::Month) {
    // A month's days don't fit side by side: its Mondays are named, under
    // their bars.
    auto* Axis = new QCategoryAxis;
    Axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    Axis->setRange(-0.5, Bars.size() - 0.5);
    Axis->setStartValue(-0.5);
    Axis->setGridLineVisible(false);
    for (int I = 0; I < int(Bars.size()); ++I)
      if (Bars[I].Day.dayOfWeek() == Qt::Monday)
        Axis->append(MondayLabel(Bars[I].Day), I);
    X = Axis;
  } else {
    QStringList Labels;
    for (const TStatsDay& D : Bars)
      Labels << (P.BarsAreMonths() ? StatsMonthShortName(D.Day.month()) : WeekLabel(D.Day));
    X = new QBarCategoryAxis;
    static_cast<QBarCategoryAxis*>(X)->append(Labels);
  }
  FChart->addAxis(X, Qt::AlignBottom);
  Series->attachAxis(X);
  auto* Y = new QValueAxis;
  // Whole breaks only: at most ten ticks, 1, 2 or 5 (10, 20, 50, ...) apart.
  const int Top = std::max(4, Highest);
  // Step grows through 1, 2, 5, 10, 20, 50 and so on until ten steps reach Top. For Top 37 the
  // step ends at 5. For Top 230 it ends at 50.
  int Step = 1;
  for (int Base = 1; Step * 10 < Top; Base *= 10)
    for (int Factor : {1, 2, 5})
      if (Step * 10 < Top)
        Step = Factor * Base;
  // Top is rounded up to a whole step, with one tick per step plus the tick at zero. For Top 37
  // and step 5 this gives a range 0..40 with 9 ticks.
  Y->setRange(0, ((Top + Step - 1) / Step) * Step);
  Y->setTickCount(((Top + Step - 1) / Step) + 1);
  Y->setLabelFormat(QStringLiteral("%d"));
  Y->setTitleText(QStringLiteral("Pausen"));
  FChart->addAxis(Y, Qt::AlignLeft);
  Series->attachAxis(Y);
  // Called again so the newly created axes take the window's font.
  ApplyFonts();

  // The text for screen readers gives the period's totals and points to the table page for the
  // details.
  ChartView->setAccessibleDescription(
      QStringLiteral("Gestapelte Balken je %1. %2: %3 gemacht, %4 übersprungen, %5 verschoben. "
                     "Die Zahlen stehen auf der Seite \"Tabelle\".")
          .arg(P.BarsAreMonths() ? QStringLiteral("Monat") : QStringLiteral("Tag"), P.Caption())
          .arg(Sum.Taken)
          .arg(Sum.Skipped)
          .arg(Sum.Snoozed));
}

void TStatisticsDlg::FillDays()
{
  const TStatsPeriod& P = FBrowser.Period();
  const bool Months = P.BarsAreMonths();
  const QStringList Headers = {Months ? QStringLiteral("Monat") : QStringLiteral("Tag"),
                               QStringLiteral("Angeboten"),
                               QStringLiteral("Gemacht"),
                               QStringLiteral("Übersprungen"),
                               QStringLiteral("Verschoben"),
                               QStringLiteral("Übungen"),
                               QStringLiteral("Natürliche\nPausen"),
                               QStringLiteral("Zeit\nam PC")};
  // A row per day; in a year, per month (those up to today).
  QList<TStatsDay> Rows;
  // A month is kept when its Day is on or before the last shown day and one month later lies after
  // the first shown day. With no shown days, no month is kept.
  if (Months) {
    for (const TStatsDay& M : P.Bars(FDays))
      if (!FDays.isEmpty() && M.Day <= FDays.last().Day && M.Day.addMonths(1) > FDays.first().Day)
        Rows.append(M);
  } else {
    Rows = FDays;
  }
  // clear() also removes the header items, which is why the labels are set again right after it.
  tblDays->clear();
  tblDays->setColumnCount(int(Headers.size()));
  tblDays->setHorizontalHeaderLabels(Headers);
  tblDays->setRowCount(int(Rows.size()));
  // The newest first.
  for (int Row = 0; Row < int(Rows.size()); ++Row) {
    // The reversed index puts the newest day or month in the top row.
    const TStatsDay& D = Rows[Rows.size() - 1 - Row];
    const QString Name = Months ? QStringLiteral("%1 %2")
                                      .arg(German.standaloneMonthName(D.Day.month(), QLocale::LongFormat))
                                      .arg(D.Day.year())
                                : German.toString(D.Day, QStringLiteral("ddd, dd.MM.yyyy"));
    tblDays->setItem(Row, 0, Cell(Name, false));
    // The six counts fill columns 1 to 6, and column 7 holds the time at the PC.
    const int Values[] = {D.Offered, D.Taken, D.Skipped, D.Snoozed, D.Exercises(), D.NaturalBreaks};
    for (int C = 0; C < 6; ++C)
      tblDays->setItem(Row, C + 1, Cell(Num(Values[C]), true));
    tblDays->setItem(Row, 7, Cell(DurationText(D.PcSeconds), true));
  }
  tblDays->resizeColumnsToContents();
  tblDays->resizeRowsToContents();
}

void TStatisticsDlg::ApplyFonts()
{
  // The chart in the window's font (its own default is a fixed size), and
  // room for the labels of every kind of period at that font: a year's
  // twelve months, a week's two-line dates, a month's Mondays.
  const QFont Font = font();
  const QFontMetrics Metrics(Font);
  FChart->legend()->setFont(Font);
  // Axes exist only after FillChart, so the first call, from BuildWindow, sets only the legend's
  // font.
  for (QAbstractAxis* Axis : FChart->axes()) {
    Axis->setLabelsFont(Font);
    Axis->setTitleFont(Font);
  }
  int Month = 0;
  for (int M = 1; M <= 12; ++M)
    Month = std::max(Month, Metrics.horizontalAdvance(StatsMonthShortName(M)));
  const int Date = Metrics.horizontalAdvance(QStringLiteral("30.12."));
  const int Monday = Metrics.horizontalAdvance(QStringLiteral("Mo. 30."));
  // Qt Charts gives each label an equal share of the axis, less a padding
  // and the text's margins on either side.
  constexpr int kLabelRoom = 16;
  // The plot width needed by the widest of the three label layouts, with kLabelRoom added to each
  // label.
  const int Plot = std::max({13 * (Month + kLabelRoom), 8 * (Date + kLabelRoom), 7 * (Monday + kLabelRoom)});
  // Room for a four-digit Y label, the rotated axis title and a margin.
  const int YAxis = Metrics.horizontalAdvance(QStringLiteral("0000")) + 2 * Metrics.height() + 48;
  // The view is never smaller than 620 by 360 pixels. Its minimum height grows with the font, at
  // 16 text lines.
  ChartView->setMinimumSize(std::max(620, Plot + YAxis), std::max(360, 16 * Metrics.height()));
}

void TStatisticsDlg::ApplyPalette()
{
  // The chart paints itself: give it the window's colours, light or dark.
  const QPalette Pal = palette();
  const QColor Text = Pal.color(QPalette::WindowText);
  // The chart background uses the Base colour, so it matches the tables next to it.
  FChart->setBackgroundBrush(Pal.brush(QPalette::Base));
  FChart->setTitleBrush(Text);
  FChart->legend()->setLabelColor(Text);
  for (QAbstractAxis* Axis : FChart->axes()) {
    Axis->setLabelsColor(Text);
    Axis->setTitleBrush(Text);
    Axis->setLinePenColor(Pal.color(QPalette::Mid));
    Axis->setGridLineColor(Pal.color(QPalette::Midlight));
  }
}

void TStatisticsDlg::changeEvent(QEvent* Event)
{
  QDialog::changeEvent(Event);
  // The FChart checks cover change events that arrive before BuildWindow has created the chart.
  if (Event->type() == QEvent::PaletteChange && FChart)
    ApplyPalette();
  if (Event->type() == QEvent::FontChange && FChart) {
    ApplyFonts();
    // The summary's sizes depend on the font, so it is measured again, but only when there are
    // figures to show.
    if (!FDays.isEmpty())
      FillSummary();
  }
}

QString TStatisticsDlg::DurationText(qint64 Seconds)
{
  // Seconds are truncated to whole minutes. For example, 3725 s gives 62 minutes, written as "1:02
  // Std.".
  const qint64 Minutes = Seconds / 60;
  return QStringLiteral("%1:%2 Std.").arg(Minutes / 60).arg(Minutes % 60, 2, 10, QLatin1Char('0'));
}

QByteArray TStatisticsDlg::CsvText(const QList<TStatsDay>& Days)
{
  // Semicolon-separated fields with CRLF line ends and one row per given day, in the order given.
  QString Csv = QStringLiteral(
      "Tag;Angebotene Pausen;Gemachte Pausen;Übersprungene Pausen;Verschobene Pausen;Aktivpausen;Augenrelaxings;"
      "Redizaruds;Fitnesstipps;Natürliche Pausen;Stunden weg;Stunden am PC\r\n");
  // The two time columns are hours with two decimals and a decimal comma, for example 5400 s gives
  // "1,50".
  for (const TStatsDay& D : Days) {
    QStringList Fields{German.toString(D.Day, QStringLiteral("dd.MM.yyyy"))};
    for (int Value : {D.Offered, D.Taken, D.Skipped, D.Snoozed, D.Started(TStatsExKind::ActivePause),
                      D.Started(TStatsExKind::EyeRelaxing), D.Started(TStatsExKind::Redizarud),
                      D.Started(TStatsExKind::FitnessTip), D.NaturalBreaks})
      Fields << Num(Value);
    // Decimal comma, no thousands separator: what a German spreadsheet reads as a number.
    for (qint64 Seconds : {D.AwaySeconds, D.PcSeconds})
      Fields << German.toString(double(Seconds) / 3600.0, 'f', 2).remove(German.groupSeparator());
    Csv += Fields.join(QLatin1Char(';')) + QStringLiteral("\r\n");
  }
  return QByteArray("\xEF\xBB\xBF") + Csv.toUtf8();
}

void TStatisticsDlg::ExportCsv()
{
  // Export is refused while loading, because FDays then still holds the previous period's days.
  if (!FSource.SaveFileName || FLoading)
    return;
  // Every day of the period up to today, also in a year (one row a day).
  const QString Name =
      FSource.SaveFileName(this, QStringLiteral("Statistik als CSV speichern"),
                           QStringLiteral("Movanto-Statistik-%1.csv").arg(FBrowser.Period().FileTag()));
  if (Name.isEmpty())
    return;
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed write
  // leaves any existing file as it was.
  QSaveFile File(Name);
  const QByteArray Bytes = CsvText(FDays);
  // A failure at any of the three steps is reported through Tell, if one is set, together with the
  // file's error text.
  if (!File.open(QIODevice::WriteOnly) || File.write(Bytes) != Bytes.size() || !File.commit()) {
    if (FSource.Tell)
      FSource.Tell(
          this, QStringLiteral("Die Datei \"%1\" kann nicht gespeichert werden:\r\n%2").arg(Name, File.errorString()),
          true);
  }
}

void TStatisticsDlg::ClearStatistics()
{
  if (!FSource.Ask || !FSource.Clear)
    return;
  // Both callbacks are required. Clearing happens only after Ask confirms.
  if (!FSource.Ask(this, QStringLiteral("Sollen alle Zahlen der Statistik gelöscht werden?\r\n\r\nDas kann nicht "
                                        "rückgängig gemacht werden.")))
    return;
  FSource.Clear();
  // Reloads so the emptied statistics are shown at once.
  Reload();
}
