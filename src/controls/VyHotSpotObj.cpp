/*
 * Keeps rectangular hot spots in a pointer list that frees its items only while it owns them, and
 * stores them in INI sections named by a prefix and a running number. Each TVyHotSpot reads and
 * writes its four keys in one section, while the list chooses the sections and the order. That
 * order also decides which of two overlapping areas IndexOfPoint finds.
 */
#include "controls/VyHotSpotObj.h"

#include "storage/VYList.h"
#include "storage/VYUtilIni.h"
#include "storage/VyIni.h"

namespace {
const QString kArea = QStringLiteral("Area");
const QString kData = QStringLiteral("Data");
const QString kDataType = QStringLiteral("DataType");
const QString kHint = QStringLiteral("Hint");
}

QString VyHotSpotDataTypeToStr(TVyHotSpotDataType DataType)
{
  switch (DataType) {
    case hsdURL: return QStringLiteral("hsdURL");
    case hsdFile: return QStringLiteral("hsdFile");
    // Any value outside the enum is written as "hsdMsg".
    case hsdMsg:
    default: return QStringLiteral("hsdMsg");
  }
}

// Tries each known name in turn. For example, "hsdFile" gives hsdFile, and an unknown or empty
// text gives Default.
TVyHotSpotDataType StrToVyHotSpotDataType(const QString& Text, TVyHotSpotDataType Default)
{
  for (TVyHotSpotDataType T : {hsdMsg, hsdURL, hsdFile})
    if (SameText(Text, VyHotSpotDataTypeToStr(T)))
      return T;
  return Default;
}

void TVyHotSpot::Clear()
{
  FArea = TRect{};
  FData.clear();
}

void TVyHotSpot::Assign(const TPersistent& Source)
{
  const auto* S = dynamic_cast<const TVyHotSpot*>(&Source);
  if (!S) {
    // Sources of another class go to the base class's Assign.
    TPersistent::Assign(Source);
    return;
  }
  FArea = S->FArea;
  FData = S->FData;
}

void TVyHotSpot::SaveToIni(TCustomIniFile& Ini, const QString& Section) const
{
  INI_WriteRect(Ini, Section, kArea, FArea);
  Ini.WriteString(Section, kData, FData);
  Ini.WriteString(Section, kDataType, VyHotSpotDataTypeToStr(FDataType));
  Ini.WriteString(Section, kHint, FHint);
}

void TVyHotSpot::LoadFromIni(TCustomIniFile& Ini, const QString& Section)
{
  FArea = INI_ReadRect(Ini, Section, kArea, TRect{});
  FData = Ini.ReadString(Section, kData, QString());
  // A missing or unknown type falls back to hsdMsg, and a missing area becomes an empty TRect.
  FDataType = StrToVyHotSpotDataType(Ini.ReadString(Section, kDataType, QString()), hsdMsg);
  FHint = Ini.ReadString(Section, kHint, QString());
}

// All four edges count as inside. With Left 10 and Right 20, X = 20 hits and X = 21 misses.
bool TVyHotSpot::Contains(int X, int Y) const
{
  return FArea.Left <= X && X <= FArea.Right && FArea.Top <= Y && Y <= FArea.Bottom;
}

TVyHotSpotList::~TVyHotSpotList() { Clear(); }

void TVyHotSpotList::Free(TVyHotSpot* Item) const
{
  if (FOwnsObjects)
    delete Item;
}

void TVyHotSpotList::CheckIndex(int Index) const
{
  if (Index < 0 || Index >= Count())
    RaiseListIndexError(Index);
}

// The list takes ownership from the unique_ptr. The return value is the new index, so adding to a
// list of 3 returns 3.
int TVyHotSpotList::Add(std::unique_ptr<TVyHotSpot> Item)
{
  FList.push_back(Item.release());
  return Count() - 1;
}

int TVyHotSpotList::Add(TVyHotSpot* Item)
{
  // The pointer is stored as given. While OwnsObjects is on, Delete, Remove, Clear and the
  // destructor will delete it.
  FList.push_back(Item);
  return Count() - 1;
}

int TVyHotSpotList::Add(const TRect& Area, const QString& Data)
{
  auto Item = std::make_unique<TVyHotSpot>();
  Item->FArea = Area;
  Item->FData = Data;
  return Add(std::move(Item));
}

TVyHotSpot* TVyHotSpotList::Items(int Index) const
{
  CheckIndex(Index);
  return FList[size_t(Index)];
}

int TVyHotSpotList::IndexOf(const TVyHotSpot* Item) const
{
  for (size_t I = 0; I < FList.size(); ++I)
    if (FList[I] == Item)
      return int(I);
  return -1;
}

// The first hit in list order wins, so with overlapping areas, MoveUp and MoveDown change which
// hot spot a point reports.
int TVyHotSpotList::IndexOfPoint(int X, int Y) const
{
  for (size_t I = 0; I < FList.size(); ++I)
    if (FList[I]->Contains(X, Y))
      return int(I);
  return -1;
}

void TVyHotSpotList::Clear()
{
  // Swapping first empties the list before any item is freed, so Count is already 0 during the
  // deletes.
  std::vector<TVyHotSpot*> Old;
  Old.swap(FList);
  for (TVyHotSpot* Item : Old)
    Free(Item);
}

void TVyHotSpotList::ClearNoFree()
{
  while (!FList.empty())
    FList.pop_back();
}

void TVyHotSpotList::Sort()
{
  if (!OnCompare || FList.empty())
    return;
  // Sorting happens on a QList copy, and the result is written back. Without OnCompare, or with no
  // items, the order stays as it is.
  QList<TVyHotSpot*> Items(FList.begin(), FList.end());
  MQuickSort(Items, 0, int(Items.size()) - 1,
             [this](const TVyHotSpot* A, const TVyHotSpot* B) { return OnCompare(A, B); });
  FList.assign(Items.begin(), Items.end());
}

void TVyHotSpotList::Delete(int Index)
{
  CheckIndex(Index);
  TVyHotSpot* Item = FList[size_t(Index)];
  // The item leaves the list before Free, which deletes it only when the list owns it.
  FList.erase(FList.begin() + Index);
  Free(Item);
}

void TVyHotSpotList::Delete(TVyHotSpot* Item) { Remove(Item); }

int TVyHotSpotList::Remove(TVyHotSpot* Item)
{
  const int I = IndexOf(Item);
  if (I >= 0)
    Delete(I);
  return I;
}

TVyHotSpot* TVyHotSpotList::Extract(TVyHotSpot* Item)
{
  const int I = IndexOf(Item);
  if (I < 0)
    return nullptr;
  // The item is removed without being freed, so the caller becomes responsible for it. It returns
  // null if the item is not in the list.
  FList.erase(FList.begin() + I);
  return Item;
}

void TVyHotSpotList::Insert(int Index, std::unique_ptr<TVyHotSpot> Item)
{
  // Index may equal Count, which appends. With 3 items, index 3 adds a fourth at the end.
  if (Index < 0 || Index > Count())
    RaiseListIndexError(Index);
  FList.insert(FList.begin() + Index, Item.release());
}

void TVyHotSpotList::Exchange(int Index1, int Index2)
{
  CheckIndex(Index1);
  CheckIndex(Index2);
  std::swap(FList[size_t(Index1)], FList[size_t(Index2)]);
}

bool TVyHotSpotList::CanMoveUp(const TVyHotSpot* Item) const
{
  const int I = IndexOf(Item);
  return I >= 0 && I - 1 >= 0;
}

bool TVyHotSpotList::CanMoveDown(const TVyHotSpot* Item) const
{
  const int I = IndexOf(Item);
  return I >= 0 && I + 1 <= Count() - 1;
}

void TVyHotSpotList::MoveUp(TVyHotSpot* Item)
{
  if (CanMoveUp(Item)) {
    const int I = IndexOf(Item);
    Exchange(I, I - 1);
  }
}

void TVyHotSpotList::MoveDown(TVyHotSpot* Item)
{
  if (CanMoveDown(Item)) {
    const int I = IndexOf(Item);
    Exchange(I, I + 1);
  }
}

void TVyHotSpotList::Assign(const TVyHotSpotList& Source)
{
  // Without this guard, Clear would free the source's own items before they are copied.
  if (&Source == this)
    return;
  Clear();
  for (const TVyHotSpot* Src : Source.FList) {
    // Every copy is a new owned plain TVyHotSpot, whatever class the source item has.
    auto Item = std::make_unique<TVyHotSpot>();
    Item->Assign(*Src);
    // Assign copies area and data only; a copied list keeps hints and types too.
    Item->FHint = Src->FHint;
    Item->FDataType = Src->FDataType;
    Add(std::move(Item));
  }
}

void TVyHotSpotList::LoadFromIni(TCustomIniFile& Ini, const QString& SectionPrefix)
{
  Clear();
  // Reading stops at the first missing number. With sections P1, P2 and P4, only two hot spots
  // load.
  for (qint64 N = 1;; ++N) {
    const QString Section = SectionPrefix + QString::number(N);
    if (!Ini.SectionExists(Section))
      break;
    std::unique_ptr<TVyHotSpot> Item;
    // OnCreateItemFromIni may supply a subclass; if it leaves Item empty, a plain hot spot is
    // used.
    if (OnCreateItemFromIni)
      OnCreateItemFromIni(*this, Item);
    if (!Item)
      Item = std::make_unique<TVyHotSpot>();
    // P keeps the address because Item is moved into the list before its keys are read.
    TVyHotSpot* P = Item.get();
    Add(std::move(Item));
    P->LoadFromIni(Ini, Section);
  }
}

void TVyHotSpotList::LoadFromIni(const QString& IniFileName, const QString& SectionPrefix, quint8 Format)
{
  TVyIni Ini(IniFileName, TVyIniFormat(Format));
  LoadFromIni(Ini, SectionPrefix);
}

void TVyHotSpotList::SaveToIni(TCustomIniFile& Ini, const QString& SectionPrefix) const
{
  QStringList Sections;
  Ini.ReadSections(Sections);
  // Every section named prefix plus integer is erased first. With 5 saved earlier and 3 now, P4
  // and P5 go, so LoadFromIni won't read stale entries. A section like "PX" is kept.
  for (const QString& Section : std::as_const(Sections))
    if (BeginsWith(Section, SectionPrefix) && IsInt(Section.mid(SectionPrefix.size())))
      Ini.EraseSection(Section);
  for (size_t I = 0; I < FList.size(); ++I)
    FList[I]->SaveToIni(Ini, SectionPrefix + QString::number(I + 1));
}

void TVyHotSpotList::SaveToIni(const QString& IniFileName, const QString& SectionPrefix, quint8 Format) const
{
  TVyIni Ini(IniFileName, TVyIniFormat(Format));
  SaveToIni(Ini, SectionPrefix);
}
