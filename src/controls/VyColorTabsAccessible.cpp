// Screen readers see the coloured tab strip as a tab list whose visible
// pages are tabs: caption, selected state of the active tab, and a press
// action that activates it.
#include "controls/VyColorTabs.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QWindow>
#include <map>

namespace {
// The visible pages in order, the children seen by screen readers.
QList<int> VisiblePages(const TVyColorTabs* Tabs)
{
  // Child number N is the N-th visible page, so hiding or showing a page shifts the child numbers
  // of every tab after it.
  QList<int> Result;
  for (int I = 0; I < Tabs->Pages().Count(); ++I)
    if (Tabs->Pages()[I]->Visible())
      Result.append(I);
  return Result;
}

// Keeps only the strip and a child number, never a page pointer. Page() looks the page up again on
// every call, so after pages change, the same interface can stand for another page, and it turns
// invalid once the number runs past the visible count.
class TColorTabAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
  TColorTabAccessible(TVyColorTabs* Tabs, int Child) : FTabs(Tabs), FChild(Child) {}

  TVyColorPage* Page() const
  {
    if (!FTabs)
      return nullptr;
    const QList<int> Visible = VisiblePages(FTabs);
    return FChild < Visible.count() ? FTabs->Pages()[Visible[FChild]] : nullptr;
  }
  bool isValid() const override { return Page() != nullptr; }
  QObject* object() const override { return nullptr; }
  // The window is the native handle of the strip's top-level window.
  QWindow* window() const override { return FTabs ? FTabs->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(FTabs.data()); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QString text(QAccessible::Text T) const override
  {
    const TVyColorPage* P = Page();
    if (!P)
      return {};
    if (T == QAccessible::Name)
      return P->Caption();
    if (T == QAccessible::Description)
      return P->Badge();
    return {};
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override
  {
    const TVyColorPage* P = Page();
    if (!P)
      return {};
    const TRect A = P->Area();
    // Right and Bottom are the first pixels past the tab, so Left 10 and Right 90 give a width of
    // 80; the corner is mapped from strip to screen coordinates.
    return QRect(FTabs->mapToGlobal(QPoint(A.Left, A.Top)), QSize(A.Right - A.Left, A.Bottom - A.Top));
  }
  QAccessible::Role role() const override
  {
    const TVyColorPage* P = Page();
    return P && P->IsMenu() ? QAccessible::ButtonMenu : QAccessible::PageTab;
  }
  QAccessible::State state() const override
  {
    QAccessible::State S;
    const TVyColorPage* P = Page();
    if (!P)
      return S;
    S.selectable = !P->IsMenu();
    // Menu tabs are never selectable, and only the tab that ActivePage returns is selected.
    S.selected = P == FTabs->ActivePage();
    S.focusable = true;
    // Keyboard focus sits on the strip rather than on a tab, so focus is reported on the selected
    // tab while the strip has it.
    S.focused = S.selected && FTabs->hasFocus();
    S.hasPopup = P->IsMenu() && P->PopupMenu();
    return S;
  }
  void* interface_cast(QAccessible::InterfaceType T) override
  {
    return T == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }
  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& Name) override
  {
    TVyColorPage* P = Page();
    if (Name != pressAction() || !P)
      return;
    // Menu tabs only call OnMenuClick. Other tabs go from internal index to page index, because
    // SetActivePageIndex counts only non-menu pages.
    if (P->IsMenu()) {
      if (FTabs->OnMenuClick)
        FTabs->OnMenuClick(FTabs, P);
    } else
      FTabs->SetActivePageIndex(FTabs->Pages().InternalIndexToPageIndex(FTabs->Pages().IndexOf(P)));
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
  QPointer<TVyColorTabs> FTabs;
  int FChild;
};

// Creates child interfaces the first time they are asked for, registers them with QAccessible and
// keeps their ids per child number. The destructor deletes every registered child.
class TColorTabsAccessible : public QAccessibleWidget {
public:
  explicit TColorTabsAccessible(TVyColorTabs* Tabs) : QAccessibleWidget(Tabs, QAccessible::PageTabList) {}
  ~TColorTabsAccessible() override
  {
    for (const auto& [Child, Id] : FChildren)
      QAccessible::deleteAccessibleInterface(Id);
  }
  TVyColorTabs* Tabs() const { return static_cast<TVyColorTabs*>(widget()); }
  int childCount() const override { return int(VisiblePages(Tabs()).count()); }
  QAccessibleInterface* child(int Index) const override
  {
    if (Index < 0 || Index >= childCount())
      return nullptr;
    auto It = FChildren.find(Index);
    if (It == FChildren.end())
      It = FChildren.emplace(Index, QAccessible::registerAccessibleInterface(new TColorTabAccessible(Tabs(), Index)))
               .first;
    return QAccessible::accessibleInterface(It->second);
  }
  int indexOfChild(const QAccessibleInterface* Child) const override
  {
    // Only cached children are found, but each interface handed out by child() was cached first.
    for (const auto& [Index, Id] : FChildren)
      if (QAccessible::accessibleInterface(Id) == Child)
        return Index;
    return -1;
  }
  QAccessibleInterface* childAt(int X, int Y) const override
  {
    // X and Y are screen coordinates, the same space that the children's rect() returns.
    for (int I = 0; I < childCount(); ++I)
      if (child(I)->rect().contains(X, Y))
        return child(I);
    return nullptr;
  }
  QString text(QAccessible::Text T) const override
  {
    // Without an accessible name set on the strip, a fixed default name is returned.
    if (T == QAccessible::Name && Tabs()->accessibleName().isEmpty())
      return QStringLiteral("Registerkarten");
    if (T == QAccessible::Value) {
      const TVyColorPage* P = Tabs()->ActivePage();
      return P ? P->Caption() : QString();
    }
    return QAccessibleWidget::text(T);
  }

private:
  // Mutable because the const child() fills the cache.
  mutable std::map<int, QAccessible::Id> FChildren;
};

QAccessibleInterface* ColorTabsFactory(const QString& ClassName, QObject* Object)
{
  if (ClassName == QLatin1String("TVyColorTabs") && Object && Object->isWidgetType())
    return new TColorTabsAccessible(static_cast<TVyColorTabs*>(Object));
  return nullptr;
}
}

void RegisterColorTabsAccessibility()
{
  // The static initialiser installs the factory only on the first call.
  static const bool Registered = (QAccessible::installFactory(ColorTabsFactory), true);
  Q_UNUSED(Registered);
}

void TVyColorTabs::NotifyAccessibility()
{
  // Nothing is built while no assistive technology is listening.
  if (!QAccessible::isActive())
    return;
  const TVyColorPage* Page = ActivePage();
  // Child is -1 without an active page, and also when the active page is hidden, because indexOf
  // finds no such entry among the visible pages.
  const int Child = Page ? int(VisiblePages(this).indexOf(FPages.IndexOf(Page))) : -1;
  QAccessibleValueChangeEvent Value(this, Page ? Page->Caption() : QString());
  QAccessible::updateAccessibility(&Value);
  // The value change is always sent; selection and focus events need a child.
  if (Child < 0)
    return;
  QAccessibleEvent Selection(this, QAccessible::Selection);
  Selection.setChild(Child);
  QAccessible::updateAccessibility(&Selection);
  // Focus moves with the selection only while the strip itself has focus.
  if (hasFocus()) {
    QAccessibleEvent Focus(this, QAccessible::Focus);
    Focus.setChild(Child);
    QAccessible::updateAccessibility(&Focus);
  }
}
