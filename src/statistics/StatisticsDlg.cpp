#include "statistics/StatisticsDlg.h"

#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLegend>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
#include <QStackedBarSeries>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>

namespace {
const QLocale German(QLocale::German, QLocale::Germany);

// Colours that read on light and dark backgrounds alike.
const QColor kTaken(0x2e, 0x9d, 0x4f);
const QColor kSkipped(0xd6, 0x45, 0x45);
const QColor kSnoozed(0xe8, 0xa3, 0x1c);

struct TFigure {
  const char* Caption;
  std::function<QString(const TStatsDay&)> Text;
};

QString Num(int Value) { return QString::number(Value); }

// "3 (Anruf 2, Vollbild 1)"; "0" when none was held back.
QString HeldBackText(const TStatsDay& D)
{
  int Sum = 0;
  QStringList Parts;
  for (auto It = D.HeldBack.cbegin(); It != D.HeldBack.cend(); ++It) {
    Sum += It.value();
    Parts << QStringLiteral("%1 %2").arg(It.key().isEmpty() ? QStringLiteral("sonstige") : It.key()).arg(It.value());
  }
  return Parts.isEmpty() ? Num(0) : QStringLiteral("%1 (%2)").arg(Sum).arg(Parts.join(QStringLiteral(", ")));
}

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
      {"Zurückgehaltene Pausen", HeldBackText},
  };
  return List;
}

QTableWidgetItem* Cell(const QString& Text, bool Number)
{
  auto* Item = new QTableWidgetItem(Text);
  Item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  if (Number)
    Item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return Item;
}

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
  T->verticalHeader()->setDefaultSectionSize(T->fontMetrics().height() + 6);
  T->horizontalHeader()->setStretchLastSection(true);
  return T;
}
}

TStatisticsDlg::TStatisticsDlg(const TStatisticsSource& Source, QWidget* Parent) : QDialog(Parent), FSource(Source)
{
  BuildWindow();
  Reload();
}

void TStatisticsDlg::BuildWindow()
{
  setWindowTitle(QStringLiteral("Statistik"));
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  auto* Root = new QVBoxLayout(this);
  auto* Middle = new QHBoxLayout;
  Root->addLayout(Middle, 1);

  auto* Left = new QVBoxLayout;
  tblSummary = NewTable(this, QStringLiteral("Übersicht"));
  tblSummary->setColumnCount(4);
  tblSummary->setHorizontalHeaderLabels(
      {QString(), QStringLiteral("Heute"), QStringLiteral("7 Tage"), QStringLiteral("30 Tage")});
  tblSummary->setRowCount(int(Figures().size()));
  tblSummary->horizontalHeader()->setStretchLastSection(false);
  tblSummary->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  tblSummary->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  tblSummary->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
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
  FChart->setTitle(QStringLiteral("Pausen je Tag, letzte %1 Tage").arg(kChartDays));
  FChart->legend()->setAlignment(Qt::AlignBottom);
  ChartView = new QChartView(FChart, pcViews);
  ChartView->setRenderHint(QPainter::Antialiasing);
  ChartView->setAccessibleName(QStringLiteral("Balkendiagramm: Pausen je Tag der letzten %1 Tage").arg(kChartDays));
  ChartView->setMinimumSize(620, 360);
  pcViews->addTab(ChartView, QStringLiteral("Diagramm"));
  tblDays = NewTable(pcViews, QStringLiteral("Zahlen je Tag"));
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
  btnClose->setFocus();
  resize(sizeHint().expandedTo(QSize(1080, 560)));
}

void TStatisticsDlg::Reload()
{
  const QDate Today = FSource.Today ? FSource.Today() : QDate::currentDate();
  const QDate First = Today.addDays(1 - kChartDays);
  const int Request = ++FRequest;
  if (!FSource.DaysLater) {
    Show(FSource.Days ? FSource.Days(First, Today) : QList<TStatsDay>(), QString());
    return;
  }
  FLoading = true;
  setProperty("loading", true);  // for those who see the window as a plain widget
  lState->setText(QStringLiteral("Statistik wird geladen…"));
  lState->show();
  btnExport->setEnabled(false);
  btnClear->setEnabled(false);
  QPointer<TStatisticsDlg> Self(this);
  FSource.DaysLater(First, Today, [Self, Request](const QList<TStatsDay>& Days, const QString& Trouble) {
    if (Self && Self->FRequest == Request)
      Self->Show(Days, Trouble);
  });
}

void TStatisticsDlg::Show(const QList<TStatsDay>& Days, const QString& Trouble)
{
  FLoading = false;
  setProperty("loading", false);
  const QDate Today = FSource.Today ? FSource.Today() : QDate::currentDate();
  const QDate First = Today.addDays(1 - kChartDays);
  // Whatever the source gives, the window shows each day once, in order.
  QList<TStatsDay> Complete;
  for (QDate D = First; D <= Today; D = D.addDays(1)) {
    TStatsDay Day{D};
    for (const TStatsDay& Given : Days)
      if (Given.Day == D)
        Day = Given;
    Complete.append(Day);
  }
  FDays = Complete;
  FillSummary();
  FillChart();
  FillDays();
  ApplyPalette();
  lState->setVisible(!Trouble.isEmpty());
  lState->setText(Trouble);
  btnExport->setEnabled(Trouble.isEmpty());
  btnClear->setEnabled(Trouble.isEmpty());
  if (!Trouble.isEmpty()) {
    // Not read is not zero: no figure is shown.
    for (int Row = 0; Row < tblSummary->rowCount(); ++Row)
      for (int C = 1; C < tblSummary->columnCount(); ++C)
        if (QTableWidgetItem* Item = tblSummary->item(Row, C))
          Item->setText(QStringLiteral("–"));
    tblDays->setRowCount(0);
    FChart->removeAllSeries();
  }
}

void TStatisticsDlg::FillSummary()
{
  TStatsDay Sums[3];  // today, 7 days, 30 days
  const int Spans[3] = {1, 7, kChartDays};
  for (int I = 0; I < int(FDays.size()); ++I) {
    const int Age = int(FDays.size()) - 1 - I;
    for (int S = 0; S < 3; ++S)
      if (Age < Spans[S])
        Sums[S] += FDays[I];
  }
  const QList<TFigure>& List = Figures();
  for (int Row = 0; Row < int(List.size()); ++Row) {
    tblSummary->setItem(Row, 0, Cell(QString::fromUtf8(List[Row].Caption), false));
    for (int S = 0; S < 3; ++S)
      tblSummary->setItem(Row, S + 1, Cell(List[Row].Text(Sums[S]), true));
  }
  tblSummary->resizeColumnsToContents();
  tblSummary->resizeRowsToContents();
  int Height = tblSummary->horizontalHeader()->height() + 2 * tblSummary->frameWidth();
  for (int Row = 0; Row < tblSummary->rowCount(); ++Row)
    Height += tblSummary->rowHeight(Row);
  tblSummary->setFixedHeight(Height);
  int Width = 2 * tblSummary->frameWidth();
  for (int C = 0; C < tblSummary->columnCount(); ++C)
    Width += tblSummary->horizontalHeader()->sectionSizeHint(C) + 8;
  tblSummary->setMinimumWidth(Width);
  lPrivacy->setMaximumWidth(Width);
}

void TStatisticsDlg::FillChart()
{
  FChart->removeAllSeries();
  for (QAbstractAxis* Axis : FChart->axes())
    FChart->removeAxis(Axis);
  auto* Series = new QStackedBarSeries;
  SetTaken = new QBarSet(QStringLiteral("Gemacht"));
  SetSkipped = new QBarSet(QStringLiteral("Übersprungen"));
  SetSnoozed = new QBarSet(QStringLiteral("Verschoben"));
  int Highest = 0;
  for (const TStatsDay& D : std::as_const(FDays)) {
    *SetTaken << D.Taken;
    *SetSkipped << D.Skipped;
    *SetSnoozed << D.Snoozed;
    Highest = std::max(Highest, D.Taken + D.Skipped + D.Snoozed);
  }
  SetTaken->setColor(kTaken);
  SetSkipped->setColor(kSkipped);
  SetSnoozed->setColor(kSnoozed);
  for (QBarSet* Set : {SetTaken, SetSkipped, SetSnoozed})
    Set->setBorderColor(Set->color().darker(130));
  Series->append({SetTaken, SetSkipped, SetSnoozed});
  Series->setBarWidth(0.75);
  FChart->addSeries(Series);
  // Thirty dates don't fit side by side: the Mondays and today are named,
  // with a grid line each, the bars sit on the whole numbers in between.
  auto* X = new QCategoryAxis;
  X->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  X->setRange(-0.5, FDays.size() - 0.5);
  X->setStartValue(-0.5);
  int LastLabel = -10;
  for (int I = 0; I < int(FDays.size()); ++I) {
    const bool Last = I == int(FDays.size()) - 1;
    if (FDays[I].Day.dayOfWeek() == Qt::Monday || (Last && I - LastLabel >= 3)) {
      X->append(German.toString(FDays[I].Day, Last ? QStringLiteral("'heute'") : QStringLiteral("ddd d.M.")), I);
      LastLabel = I;
    }
  }
  FChart->addAxis(X, Qt::AlignBottom);
  Series->attachAxis(X);
  auto* Y = new QValueAxis;
  // Whole breaks only: ticks one, two or five apart.
  const int Top = std::max(4, Highest);
  const int Step = Top <= 8 ? 1 : Top <= 20 ? 2 : Top <= 50 ? 5 : (Top + 9) / 10;
  Y->setRange(0, ((Top + Step - 1) / Step) * Step);
  Y->setTickCount(((Top + Step - 1) / Step) + 1);
  Y->setLabelFormat(QStringLiteral("%d"));
  Y->setTitleText(QStringLiteral("Pausen"));
  FChart->addAxis(Y, Qt::AlignLeft);
  Series->attachAxis(Y);

  int Taken = 0, Skipped = 0, Snoozed = 0;
  for (const TStatsDay& D : std::as_const(FDays)) {
    Taken += D.Taken;
    Skipped += D.Skipped;
    Snoozed += D.Snoozed;
  }
  ChartView->setAccessibleDescription(
      QStringLiteral("Gestapelte Balken je Tag. In den letzten %1 Tagen: %2 gemacht, %3 übersprungen, %4 verschoben. "
                     "Die Zahlen jedes Tages stehen auf der Seite \"Tabelle\".")
          .arg(kChartDays)
          .arg(Taken)
          .arg(Skipped)
          .arg(Snoozed));
}

void TStatisticsDlg::FillDays()
{
  const QStringList Headers = {QStringLiteral("Tag"),
                               QStringLiteral("Angeboten"),
                               QStringLiteral("Gemacht"),
                               QStringLiteral("Übersprungen"),
                               QStringLiteral("Verschoben"),
                               QStringLiteral("Übungen"),
                               QStringLiteral("Natürliche\nPausen"),
                               QStringLiteral("Zeit\nam PC")};
  tblDays->clear();
  tblDays->setColumnCount(int(Headers.size()));
  tblDays->setHorizontalHeaderLabels(Headers);
  tblDays->setRowCount(int(FDays.size()));
  // The newest day first.
  for (int Row = 0; Row < int(FDays.size()); ++Row) {
    const TStatsDay& D = FDays[FDays.size() - 1 - Row];
    tblDays->setItem(Row, 0, Cell(German.toString(D.Day, QStringLiteral("ddd, dd.MM.yyyy")), false));
    const int Values[] = {D.Offered, D.Taken, D.Skipped, D.Snoozed, D.Exercises(), D.NaturalBreaks};
    for (int C = 0; C < 6; ++C)
      tblDays->setItem(Row, C + 1, Cell(Num(Values[C]), true));
    tblDays->setItem(Row, 7, Cell(DurationText(D.PcSeconds), true));
  }
  tblDays->resizeColumnsToContents();
  tblDays->resizeRowsToContents();
}

void TStatisticsDlg::ApplyPalette()
{
  // The chart paints itself: give it the window's colours, light or dark.
  const QPalette Pal = palette();
  const QColor Text = Pal.color(QPalette::WindowText);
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
  if (Event->type() == QEvent::PaletteChange && FChart)
    ApplyPalette();
}

QString TStatisticsDlg::DurationText(qint64 Seconds)
{
  const qint64 Minutes = Seconds / 60;
  return QStringLiteral("%1:%2 Std.").arg(Minutes / 60).arg(Minutes % 60, 2, 10, QLatin1Char('0'));
}

QByteArray TStatisticsDlg::CsvText(const QList<TStatsDay>& Days)
{
  QString Csv = QStringLiteral(
      "Tag;Angebotene Pausen;Gemachte Pausen;Übersprungene Pausen;Verschobene Pausen;Aktivpausen;Augenrelaxings;"
      "Redizaruds;Fitnesstipps;Natürliche Pausen;Stunden weg;Stunden am PC\r\n");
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
  if (!FSource.SaveFileName)
    return;
  const QDate Today = FDays.isEmpty() ? QDate::currentDate() : FDays.last().Day;
  const QString Name =
      FSource.SaveFileName(this, QStringLiteral("Statistik als CSV speichern"),
                           QStringLiteral("Movanto-Statistik-%1.csv").arg(Today.toString(Qt::ISODate)));
  if (Name.isEmpty())
    return;
  QSaveFile File(Name);
  const QByteArray Bytes = CsvText(FDays);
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
  if (!FSource.Ask(this, QStringLiteral("Sollen alle Zahlen der Statistik gelöscht werden?\r\n\r\nDas kann nicht "
                                        "rückgängig gemacht werden.")))
    return;
  FSource.Clear();
  Reload();
}
