#pragma once
// Rectangular hot spots of a picture, each with a payload (a message, an
// address or a file name), and the list that stores them in an INI file,
// one section per hot spot: Prefix1, Prefix2, ...

#include "util/Persistent.h"
#include "util/VYUtil.h"

#include <QPoint>
#include <functional>
#include <memory>
#include <vector>

class TCustomIniFile;

enum TVyHotSpotDataType { hsdMsg, hsdURL, hsdFile };
QString VyHotSpotDataTypeToStr(TVyHotSpotDataType DataType);
TVyHotSpotDataType StrToVyHotSpotDataType(const QString& Text, TVyHotSpotDataType Default);

class TVyHotSpot : public TPersistent {
public:
  QString ClassName() const override { return QStringLiteral("TVyHotSpot"); }
  // Area and data become empty; hint and type stay.
  void Clear();
  // Copies area and data from another hot spot; hint and type stay.
  void Assign(const TPersistent& Source) override;
  void SaveToIni(TCustomIniFile& Ini, const QString& Section) const;
  void LoadFromIni(TCustomIniFile& Ini, const QString& Section);
  bool Contains(int X, int Y) const;

  TRect FArea;
  QString FData;
  QString FHint;
  TVyHotSpotDataType FDataType = hsdMsg;
};

// A typed list of hot spots that owns its items unless OwnsObjects is off.
class TVyHotSpotList {
public:
  using TCreateItemFromIni = std::function<void(TVyHotSpotList& Sender, std::unique_ptr<TVyHotSpot>& Item)>;
  using TSortCompare = std::function<int(const TVyHotSpot* Item1, const TVyHotSpot* Item2)>;

  TVyHotSpotList() = default;
  TVyHotSpotList(const TVyHotSpotList&) = delete;
  TVyHotSpotList& operator=(const TVyHotSpotList&) = delete;
  virtual ~TVyHotSpotList();

  TCreateItemFromIni OnCreateItemFromIni;
  TSortCompare OnCompare;

  int Add(std::unique_ptr<TVyHotSpot> Item);
  // Adds an item the list does not own (with OwnsObjects off).
  int Add(TVyHotSpot* Item);
  int Add(const TRect& Area, const QString& Data);
  int Count() const { return int(FList.size()); }
  TVyHotSpot* Items(int Index) const;
  TVyHotSpot* operator[](int Index) const { return Items(Index); }
  int IndexOf(const TVyHotSpot* Item) const;
  int IndexOfPoint(int X, int Y) const;
  int IndexOfPoint(const QPoint& P) const { return IndexOfPoint(P.x(), P.y()); }

  void Clear();
  // Removes all items without freeing them, from the last to the first.
  void ClearNoFree();
  void Sort();
  void Delete(TVyHotSpot* Item);
  void Delete(int Index);
  int Remove(TVyHotSpot* Item);
  TVyHotSpot* Extract(TVyHotSpot* Item);
  void Insert(int Index, std::unique_ptr<TVyHotSpot> Item);
  void Exchange(int Index1, int Index2);
  void MoveUp(TVyHotSpot* Item);
  void MoveDown(TVyHotSpot* Item);
  bool CanMoveUp(const TVyHotSpot* Item) const;
  bool CanMoveDown(const TVyHotSpot* Item) const;
  bool OwnsObjects() const { return FOwnsObjects; }
  void SetOwnsObjects(bool Value) { FOwnsObjects = Value; }
  void Assign(const TVyHotSpotList& Source);

  void LoadFromIni(TCustomIniFile& Ini, const QString& SectionPrefix);
  void LoadFromIni(const QString& IniFileName, const QString& SectionPrefix, quint8 Format);
  void SaveToIni(TCustomIniFile& Ini, const QString& SectionPrefix) const;
  void SaveToIni(const QString& IniFileName, const QString& SectionPrefix, quint8 Format) const;

private:
  void CheckIndex(int Index) const;
  void Free(TVyHotSpot* Item) const;

  std::vector<TVyHotSpot*> FList;  // owned while FOwnsObjects is set
  bool FOwnsObjects = true;
};
