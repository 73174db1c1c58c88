// The main window's catalogue lists and page commands, saving the settings,
// about, own folders, the newsletter and the mascots.
#include "app/MainDlg.h"

#include "app/StatisticsLauncher.h"
#include "controls/ListItem.h"
#include "controls/ListViewEdit.h"
#include "controls/VYUtilWin.h"
#include "platform/FileNoCase.h"
#include "platform/Shell.h"
#include "schedule/StatsRecorder.h"
#include "storage/Settings.h"
#include "storage/VyIni.h"
#include "util/ProgramName.h"
#include "util/VYMessages.h"
#include "util/VYUtil.h"

#include <QAction>
#include <QCollator>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QTreeWidget>

namespace {
constexpr int kExerciseRole = Qt::UserRole + 7;

QList<TExercise*> SortedByCaption(TExerciseList& List)
{
  QList<TExercise*> Items;
  for (TExercise* E : List)
    Items.append(E);
  QCollator Collator{QLocale(QLocale::German, QLocale::Germany)};
  Collator.setCaseSensitivity(Qt::CaseInsensitive);
  std::stable_sort(Items.begin(), Items.end(),
                   [&](TExercise* A, TExercise* B) { return Collator.compare(A->Caption(), B->Caption()) < 0; });
  return Items;
}
}

TExercise* TMainDlg::ItemExercise(QTreeWidgetItem* Item) const
{
  return Item ? static_cast<TExercise*>(Item->data(0, kExerciseRole).value<void*>()) : nullptr;
}

void TMainDlg::FillList(int Page)
{
  TExercisePage& P = Pages[Page];
  P.ListView->clear();
  const QList<TExercise*> Items = SortedByCaption(*P.Catalogue);
  for (TExercise* E : Items) {
    // Check mark, texts, then the reference: the check handling ignores items
    // without an exercise, so filling the list changes nothing.
    auto* Item = new TListItem(P.ListView);
    Item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    Item->setCheckState(0, E->Active() ? Qt::Checked : Qt::Unchecked);
    Item->setText(0, E->Caption());
    Item->setText(1, E->Category());
    // A caption the column cuts short is read whole in the tooltip.
    Item->setToolTip(0, E->Caption());
    Item->setToolTip(1, E->Category());
    if (P.IsRedizarud) {
      // 58 x 58 with the picture centred and cut at the edges; on a HiDPI
      // screen drawn from the exercise's own picture, so that it stays sharp.
      QString Small = FindFileNoCase(E->IconFile());
      if (Small.isEmpty() || QPixmap(Small).isNull())
        Small = AppDirAnd(QStringLiteral("Data/Images/redizarud_default.png"));
      const QPixmap Icon = SquareThumbnailDpr(Small, E->FileName(), 58, P.ListView->devicePixelRatioF());
      Item->setIcon(0, QIcon(Icon));
    }
    Item->setData(0, kExerciseRole, QVariant::fromValue<void*>(E));
  }
  // The category column as wide as its longest entry (90 at least); the caption takes the rest.
  P.ListView->resizeColumnToContents(1);
  P.ListView->setColumnWidth(1, std::max(90, P.ListView->columnWidth(1)));
}

void TMainDlg::LoadExercises()
{
  // The lists hold references into the catalogues: empty them before the
  // catalogues free their exercises.
  for (TExercisePage& P : Pages)
    P.ListView->clear();
  LoadCatalogues(*FCatalogues, *FSettings, FIniName, FInfo.ProductName);
  FillList(piActivePause);
  FillList(piEyeRelaxing);
  FillList(piRedizarud);
  for (int I = 0; I < 3; ++I) {
    Pages[I].ListView->clearSelection();
    SelectItem(I);
    DisplaySelCount(I);
  }
}

QString TMainDlg::GetSelCount(QTreeWidget* ListView) const
{
  const QString Format = ListView == Pages[piRedizarud].ListView
                             ? QStringLiteral("%1 von %2 Redizarudn ausgewählt")
                             : QStringLiteral("%1 von %2 Übungen für die Zeitsteuerung ausgewählt");
  return Format.arg(LV_CheckCount(ListView)).arg(ListView->topLevelItemCount());
}

void TMainDlg::DisplaySelCount(int Page) { Pages[Page].lCount->setText(GetSelCount(Pages[Page].ListView)); }

void TMainDlg::ListItemChanged(int Page, QTreeWidgetItem* Item)
{
  if (!Pages[Page].Edit->CheckedChanged(Item))
    return;  // another part of the item changed, not its check mark
  TExercise* E = ItemExercise(Item);
  const bool Checked = Item->checkState(0) == Qt::Checked;
  if (!E || E->Active() == Checked)
    return;
  E->SetActive(Checked);
  if (Checked)
    Pages[Page].Catalogue->OrderAdd(E->ID());
  else
    Pages[Page].Catalogue->OrderRemove(E->ID());
  FSettingsChanged = true;
  DisplaySelCount(Page);
  if (Page != piRedizarud && !FScheduler->HasExercises())
    FScheduler->Start(false);
}

void TMainDlg::CheckAllItems(int Page, bool Checked)
{
  if (Checked)
    LV_CheckAll(Pages[Page].ListView, false);
  else
    LV_CheckNone(Pages[Page].ListView, false);
}

void TMainDlg::SelectItem(int Page)
{
  TExercisePage& P = Pages[Page];
  P.btnStart->setEnabled(!P.ListView->selectedItems().isEmpty());
}

void TMainDlg::StartSelected(int Page)
{
  if (Page != piRedizarud && !FSettings->StartExercisesManually)
    return;
  const QList<QTreeWidgetItem*> Selected = Pages[Page].ListView->selectedItems();
  if (TExercise* Exercise = Selected.isEmpty() ? nullptr : ItemExercise(Selected.first()))
    FScheduler->RunExercise(*Exercise);
}

void TMainDlg::StartRandom(int Page)
{
  const TExerciseType Kind = Page == piActivePause   ? etActivePause
                             : Page == piEyeRelaxing ? etEyeRelaxing
                                                     : etRedizarud;
  if (!FScheduler->RunNextExercise(Kind))
    ShowErrorMsg(Pages[Page].ErrorNoExercise);
}

bool TMainDlg::eventFilter(QObject* Watched, QEvent* Event)
{
  if (Event->type() == QEvent::KeyPress) {
    auto* Key = static_cast<QKeyEvent*>(Event);
    if (Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter) {
      for (int I = 0; I < 3; ++I)
        if (Watched == Pages[I].ListView) {
          StartSelected(I);
          return true;
        }
    }
  } else if (Event->type() == QEvent::MouseButtonRelease) {
    for (QLabel* M : Mascots)
      if (Watched == M) {
        MascotClick();
        return true;
      }
  }
  return QWidget::eventFilter(Watched, Event);
}

void TMainDlg::MascotClick()
{
  // iWilli -> iMrFeelGood -> iEvi -> iWilli
  static const int Next[3] = {1, 2, 0};
  Mascots[FMascot]->hide();
  FMascot = Next[FMascot];
  Mascots[FMascot]->show();
}

void TMainDlg::SaveSettings()
{
  // The statistics are saved with the settings, without waiting for the
  // disk; the end of the program waits for them.
  if (FStatistics)
    FStatistics->Recorder().Flush(false);
  if (!FSettingsChanged)
    return;
  TVyIni Ini(FIniName);
  FSettings->SaveToIni(Ini);
  FCatalogues->ActivePause.SaveActiveToIni(Ini, QStringLiteral("ActivePause"));
  FCatalogues->EyeRelaxing.SaveActiveToIni(Ini, QStringLiteral("EyeRelaxing"));
  FCatalogues->Redizarud.SaveActiveToIni(Ini, QStringLiteral("Redizarud"));
  FCatalogues->FitnessTip.SaveActiveToIni(Ini, QStringLiteral("FitnessTip"));
  // Saved once: the next call (minimise, session end, exit) has nothing to do.
  if (Ini.Save())
    FSettingsChanged = false;
}

QString TMainDlg::GetHealthDisclaimer()
{
  return QStringLiteral(
             "Sie sollten Informationen aus %1 niemals als alleinige Quelle für gesundheitsbezogene "
             "Entscheidungen verwenden. Bei gesundheitlichen Beschwerden fragen Sie Ihren Arzt oder "
             "Apotheker.")
      .arg(ProgramName());
}

void TMainDlg::acAboutExecute()
{
  const bool WasRunning = FScheduler->PauseIntern();
  const auto Resume = qScopeGuard([&] { FScheduler->ResumeAfterPause(WasRunning); });
  if (FHooks.ShowAbout)
    FHooks.ShowAbout(GetHealthDisclaimer());
}

void TMainDlg::acOwnExercisesSettingsExecute()
{
  if (!FSettings->AllowOwnExercises && !FSettings->AllowBackgroundMusic) {
    if (!FScheduler->StartUp())
      VYMessageBox(QStringLiteral("Diese Funktion wurde durch den Administrator gesperrt."), TMsgIcon::Question,
                   TMsgButtons::Ok);
    return;
  }
  if (!FHooks.ShowOwnFoldersDialog)
    return;
  TSettings Copy;
  Copy.Assign(*FSettings);
  Copy.StartExercisesManually = FSettings->StartExercisesManually;
  Copy.MinInterval = FSettings->MinInterval;
  if (FHooks.ShowOwnFoldersDialog(Copy)) {
    FSettings->Assign(Copy);
    FSettingsChanged = true;
    SaveSettings();
    LoadExercises();
  }
}

void TMainDlg::btNewsletterClick() { RunURL(FInfo.MakerServer + QStringLiteral("/newsletter.htm"), true); }
