#pragma once
// Small typed containers: boxed values, a list of integers with set-like
// helpers, a list of Booleans storable in an INI section, a key-to-text list,
// a list of list-view item references, and owning object lists whose items
// store themselves in numbered INI sections.

#include "storage/IniFiles.h"
#include "storage/VyIni.h"
#include "util/Persistent.h"
#include "util/VYTypes.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

// Raised by the lists for an invalid index or a misuse.
class EListError : public TMessageError<std::runtime_error> {
public:
  using TMessageError::TMessageError;
};

[[noreturn]] void RaiseListIndexError(qsizetype Index);

// ---------------------------------------------------------------- value lists

// The operations that lists of plain values share. Sorting sets the sorted
// flag; adding, setting and moving clear it; deleting keeps it.
template <class V>
class TValueList {
public:
  int Count() const { return int(FItems.size()); }
  bool Sorted() const { return FSorted; }
  const QList<V>& Values() const { return FItems; }
  void Assign(const TValueList& Source)
  {
    FItems = Source.FItems;
    FSorted = Source.FSorted;
  }

  int Add(V Value)
  {
    FItems.append(Value);
    FSorted = false;
    return Count() - 1;
  }
  bool GetValue(int Index, V& Value) const
  {
    if (Index < 0 || Index >= Count())
      return false;
    Value = FItems[Index];
    return true;
  }
  V GetValue(int Index) const  // raises EListError for an invalid index
  {
    CheckIndex(Index);
    return FItems[Index];
  }
  V GetValueDef(int Index, V Default) const
  {
    V Value;
    return GetValue(Index, Value) ? Value : Default;
  }
  bool SetValue(int Index, V Value)
  {
    if (Index < 0 || Index >= Count())
      return false;
    FItems[Index] = Value;
    FSorted = false;
    return true;
  }
  int IndexOf(V Value) const { return int(FItems.indexOf(Value)); }
  void Delete(int Index)
  {
    CheckIndex(Index);
    FItems.removeAt(Index);
  }
  void Clear() { FItems.clear(); }
  void Exchange(int Index1, int Index2)
  {
    CheckIndex(Index1);
    CheckIndex(Index2);
    FItems.swapItemsAt(Index1, Index2);
    FSorted = false;
  }
  void Sort()
  {
    if (FSorted)
      return;
    std::sort(FItems.begin(), FItems.end());
    FSorted = true;
  }

protected:
  void CheckIndex(int Index) const
  {
    if (Index < 0 || Index >= Count())
      RaiseListIndexError(Index);
  }
  // Sets an existing entry; beyond the end pads with Pad so that Value lands
  // at Index; a negative index appends.
  void SetValuePadded(int Index, V Value, V Pad)
  {
    if (SetValue(Index, Value))
      return;
    while (Index > Count())
      FItems.append(Pad);
    Add(Value);
  }

  QList<V> FItems;
  bool FSorted = false;
};

// ---------------------------------------------------------------- boxed values

class TInteger : public TPersistent {
public:
  TInteger() = default;
  explicit TInteger(qint32 AValue) : Value(AValue) {}
  TInteger(const TInteger& Other) : TPersistent(), Value(Other.Value) {}
  QString ClassName() const override { return QStringLiteral("TInteger"); }
  qint32 Value = 0;

protected:
  bool AssignTo(TPersistent& Dest) const override;
};

class TBoolean : public TPersistent {
public:
  TBoolean() = default;
  explicit TBoolean(bool AValue) : Value(AValue) {}
  QString ClassName() const override { return QStringLiteral("TBoolean"); }
  bool Value = false;

protected:
  bool AssignTo(TPersistent& Dest) const override;
};

class TString : public TPersistent {
public:
  TString() = default;
  explicit TString(const QString& AValue) : Value(AValue) {}
  explicit TString(qint32 AValue) : Value(QString::number(AValue)) {}
  TString(const TString& Other) : TPersistent(), Value(Other.Value) {}
  QString ClassName() const override { return QStringLiteral("TString"); }
  // Bob Jenkins' lookup3 hash (hashlittle, seed 0) of the text's UTF-16 bytes.
  qint32 GetHashCode() const;
  QString Value;

protected:
  bool AssignTo(TPersistent& Dest) const override;
};

// lookup3 "hashlittle" over Length bytes.
quint32 HashLittle(const void* Key, size_t Length, quint32 InitVal);

// ---------------------------------------------------------------- TIntegerList

class TIntegerList : public TValueList<qint32> {
public:
  TIntegerList() = default;
  TIntegerList(qint32 Min, qint32 Max);  // Min, Min+1 ... Max

  void SetSorted(bool Value);
  void Insert(int Index, qint32 Value);
  int AddUniqueValue(qint32 Value);  // the new index, or -1 when the value was there
  // Sets an existing entry; beyond the end pads with zeros so that Value
  // lands at Index; a negative index appends.
  void SetValueAdd(int Index, qint32 Value) { SetValuePadded(Index, Value, 0); }
  qint32 IncValue(int Index);
  using TValueList::IndexOf;
  int IndexOf(qint32 Value, int Occurrence) const;  // Occurrence counts from 1
  int CountValue(qint32 Value, int& LastIndex) const;
  bool DeleteValue(qint32 Value);
  void Move(int CurIndex, int NewIndex);

  bool MinValue(qint32& Min) const;
  bool MaxValue(qint32& Max) const;
  qint32 MaxValueDef(qint32 Default) const;
  bool NextValue(qint32 CmpValue, qint32& Next) const;
  // The smallest integer above Start that isn't in the sorted list.
  bool NextFreeValue(qint32 Start, qint32& Next) const;
  // Removes a uniformly chosen entry and returns it.
  bool GetValueRandomUnique(qint32& Value);
  bool FindMissingNumbers(qint32 First, qint32 Last, bool MinAsFirst, bool MaxAsLast, TIntegerList& List) const;
  bool GetFirstMissingNumber(qint32 First, qint32 Last, bool MinAsFirst, bool MaxAsLast, qint32& Missing) const;
  // Runs of consecutive numbers as "5" or "1-3 (3)".
  void GetConnectedNumbers(QStringList& Strings) const;
  // "1-3,7" gives 1, 2, 3, 7; an illegal part adds Default unless IgnoreIllegal.
  void FromString(const QString& S, qint32 Default, bool IgnoreIllegal);
  void FromStringList(const QStringList& Strings, qint32 Default, bool IgnoreIllegal);
  QString ToString() const;

private:
  // Calls Visit for each number of the range missing here, ascending, until it returns false.
  void WalkMissing(qint32 First, qint32 Last, bool MinAsFirst, bool MaxAsLast,
                   const std::function<bool(qint32)>& Visit) const;
};

// ---------------------------------------------------------------- TBooleanList

// Sorting puts false before true.
class TBooleanList : public TValueList<bool> {
public:
  TBooleanList() = default;
  TBooleanList(int ValuesCount, bool DefValue);

  // Like SetValue, padding with Default up to Index when it lies beyond the end.
  void SetValueAlways(int Index, bool Value, bool Default) { SetValuePadded(Index, Value, Default); }
  void AddValues(int Count, bool Value);
  void SetAllValues(bool Value);
  void SetSize(int Count, bool Default);
  // "Ja"/"Nein", each followed by CR LF.
  QString GetTextStr() const;
  void LoadFromIni(TCustomIniFile& Ini, const QString& Section);
  void SaveToIni(TCustomIniFile& Ini, const QString& Section) const;
};

// ---------------------------------------------------------------- TStringStrList

// Keys with an optional attached text each; lookups by key ignore case.
class TStringStrList {
public:
  int Count() const { return int(FKeys.size()); }
  QString Key(int Index) const { return FKeys.value(Index); }
  int Add(const QString& Key);
  int Add(const QString& Key, const QString& Value);
  int IndexOf(const QString& Key) const;
  void Delete(int Index);
  void Clear();
  bool GetValue(int Index, QString& Value) const;
  bool GetValue(const QString& Key, QString& Value) const;
  QString GetValueDef(const QString& Key, const QString& Default) const;

private:
  QStringList FKeys;
  std::vector<std::unique_ptr<TString>> FValues;  // parallel to FKeys; null when none
};

// ---------------------------------------------------------------- TRefList

// An ordered list of references that it doesn't own.
template <class T>
class TRefList {
public:
  int Count() const { return int(FItems.size()); }
  int Add(T* Item)
  {
    FItems.append(Item);
    return Count() - 1;
  }
  T* Get(int Index) const
  {
    if (Index < 0 || Index >= Count())
      RaiseListIndexError(Index);
    return FItems[Index];
  }
  T* operator[](int Index) const { return Get(Index); }
  void Put(int Index, T* Item)
  {
    if (Index < 0 || Index >= Count())
      RaiseListIndexError(Index);
    FItems[Index] = Item;
  }
  bool SetItem(int Index, T* Item)
  {
    if (Index < 0 || Index >= Count())
      return false;
    FItems[Index] = Item;
    return true;
  }
  void Clear() { FItems.clear(); }

private:
  QList<T*> FItems;
};

class QTreeWidgetItem;
using TListItemRefList = TRefList<QTreeWidgetItem>;

// ---------------------------------------------------------------- persistent items

// An item that stores itself in one INI section.
class TVyPersistent : public TPersistent {
public:
  QString ClassName() const override { return QStringLiteral("TVyPersistent"); }
  virtual void LoadFromIni(TCustomIniFile& Ini, const QString& Section);
  virtual void SaveToIni(TCustomIniFile& Ini, const QString& Section);
};

// Classes that lists restore by their name (the key "Class" of a section).
using TVyClassFactory = std::function<std::unique_ptr<TVyPersistent>()>;
void RegisterVyClass(const QString& Name, TVyClassFactory Factory);
// The factory registered under Name (without regard to case); empty when none.
TVyClassFactory FindVyClass(const QString& Name);
template <class C>
void RegisterClass()
{
  RegisterVyClass(C().ClassName(), [] { return std::unique_ptr<TVyPersistent>(new C()); });
}
inline const QString kRegisterClassFirst = QStringLiteral("Call RegisterClass(NewClass) first!");

// ---------------------------------------------------------------- TObjectList

enum class TListNotification { lnAdded, lnExtracted, lnDeleted };

// An ordered list that owns its items; removing or clearing frees them.
template <class T>
class TObjectList {
public:
  TObjectList() = default;
  TObjectList(const TObjectList&) = delete;
  TObjectList& operator=(const TObjectList&) = delete;
  virtual ~TObjectList() = default;

  int Count() const { return int(FItems.size()); }
  bool IsEmpty() const { return FItems.empty(); }
  T* Items(int Index) const
  {
    CheckIndex(Index);
    return FItems[size_t(Index)].get();
  }
  T* operator[](int Index) const { return Items(Index); }
  T* First() const { return Items(0); }
  T* Last() const { return Items(Count() - 1); }

  int Add(std::unique_ptr<T> Item)
  {
    T* P = Item.get();
    FItems.push_back(std::move(Item));
    Notify(P, TListNotification::lnAdded);
    return Count() - 1;
  }
  void Insert(int Index, std::unique_ptr<T> Item)
  {
    if (Index < 0 || Index > Count())
      RaiseListIndexError(Index);
    T* P = Item.get();
    FItems.insert(FItems.begin() + Index, std::move(Item));
    Notify(P, TListNotification::lnAdded);
  }
  void Delete(int Index)
  {
    std::unique_ptr<T> Gone = Take(Index);
    Notify(Gone.get(), TListNotification::lnDeleted);
  }
  std::unique_ptr<T> Extract(int Index)
  {
    std::unique_ptr<T> Out = Take(Index);
    Notify(Out.get(), TListNotification::lnExtracted);
    return Out;
  }
  int IndexOf(const T* Item) const
  {
    for (size_t I = 0; I < FItems.size(); ++I)
      if (FItems[I].get() == Item)
        return int(I);
    return -1;
  }
  int Remove(const T* Item)
  {
    const int I = IndexOf(Item);
    if (I >= 0)
      Delete(I);
    return I;
  }
  void Clear()
  {
    while (!FItems.empty())
      Delete(Count() - 1);
  }
  void Exchange(int Index1, int Index2)
  {
    CheckIndex(Index1);
    CheckIndex(Index2);
    std::swap(FItems[size_t(Index1)], FItems[size_t(Index2)]);
    Moved();
  }
  void Move(int CurIndex, int NewIndex)
  {
    if (CurIndex == NewIndex)
      return;
    CheckIndex(CurIndex);
    CheckIndex(NewIndex);
    std::unique_ptr<T> Item = std::move(FItems[size_t(CurIndex)]);
    FItems.erase(FItems.begin() + CurIndex);
    FItems.insert(FItems.begin() + NewIndex, std::move(Item));
    Moved();
  }

  class const_iterator {
  public:
    using Base = typename std::vector<std::unique_ptr<T>>::const_iterator;
    explicit const_iterator(Base It) : FIt(It) {}
    T* operator*() const { return FIt->get(); }
    const_iterator& operator++()
    {
      ++FIt;
      return *this;
    }
    bool operator!=(const const_iterator& Other) const { return FIt != Other.FIt; }

  private:
    Base FIt;
  };
  const_iterator begin() const { return const_iterator(FItems.cbegin()); }
  const_iterator end() const { return const_iterator(FItems.cend()); }

protected:
  // Called after an item was added, and after it left the list (freed
  // right after lnDeleted).
  virtual void Notify(T*, TListNotification) {}
  // Called after items changed places.
  virtual void Moved() {}

private:
  void CheckIndex(int Index) const
  {
    if (Index < 0 || Index >= Count())
      RaiseListIndexError(Index);
  }
  std::unique_ptr<T> Take(int Index)
  {
    CheckIndex(Index);
    std::unique_ptr<T> Out = std::move(FItems[size_t(Index)]);
    FItems.erase(FItems.begin() + Index);
    return Out;
  }

  std::vector<std::unique_ptr<T>> FItems;
};

// ---------------------------------------------------------------- TVyObjectList

// An owning list of persistent items, stored in the sections Prefix1,
// Prefix2, ... of an INI file. An item whose section names a registered
// class in its key "Class" is restored as that class.
template <class T>
class TVyObjectList : public TObjectList<T> {
public:
  using TCreateItemEvent = std::function<void(TVyObjectList<T>& Sender, T& Item)>;
  using TSaveItemToIniEvent = std::function<void(TVyObjectList<T>& Sender, int Index, bool& Save)>;

  QString FileName;
  TCreateItemEvent OnCreateItem;
  TSaveItemToIniEvent OnSaveItemToIni;

  // A new T, announced through OnCreateItem; not added.
  std::unique_ptr<T> CreateItem()
  {
    auto Item = std::make_unique<T>();
    if (OnCreateItem)
      OnCreateItem(*this, *Item);
    return Item;
  }

  // A new object of the registered class ClassName (T or a descendant).
  std::unique_ptr<T> CreateItem(const QString& ClassName)
  {
    if (SameClassAsT(ClassName))
      return std::make_unique<T>();
    const TVyClassFactory Factory = FindVyClass(ClassName);
    if (!Factory)
      throw EListError(kRegisterClassFirst);
    std::unique_ptr<TVyPersistent> Obj = Factory();
    T* Typed = dynamic_cast<T*>(Obj.get());
    if (!Typed)
      throw EListError(QStringLiteral("Class %1 does not fit a list of %2.").arg(ClassName, T().ClassName()));
    Obj.release();
    return std::unique_ptr<T>(Typed);
  }

  // Replaces the content by copies of Source's items, each of its own class.
  void Assign(const TVyObjectList<T>& Source)
  {
    if (&Source == this)
      return;
    this->Clear();
    FileName = Source.FileName;
    OnCreateItem = Source.OnCreateItem;
    for (T* Src : Source) {
      std::unique_ptr<T> Item = CreateItem(Src->ClassName());
      if (OnCreateItem)
        OnCreateItem(*this, *Item);
      Item->Assign(*Src);
      this->Add(std::move(Item));
    }
  }

  void LoadFromIni(TCustomIniFile& Ini, const QString& SectionPrefix)
  {
    this->Clear();
    for (qint64 I = 1;; ++I) {
      const QString Section = SectionPrefix + QString::number(I);
      if (!Ini.SectionExists(Section))
        break;
      const QString Class = Ini.ReadString(Section, QStringLiteral("Class"), QString());
      std::unique_ptr<T> Item = Class.isEmpty() ? std::make_unique<T>() : CreateItem(Class);
      T* P = Item.get();
      this->Add(std::move(Item));
      if (OnCreateItem)
        OnCreateItem(*this, *P);
      P->LoadFromIni(Ini, Section);
    }
  }

  void SaveToIni(TCustomIniFile& Ini, const QString& SectionPrefix)
  {
    QStringList Sections;
    Ini.ReadSections(Sections);
    for (qsizetype I = Sections.size() - 1; I >= 0; --I)
      if (IsNumberedSection(Sections[I], SectionPrefix))
        Ini.EraseSection(Sections[I]);
    int Number = 0;
    for (int I = 0; I < this->Count(); ++I) {
      bool Save = true;
      if (OnSaveItemToIni)
        OnSaveItemToIni(*this, I, Save);
      if (Save)
        this->Items(I)->SaveToIni(Ini, SectionPrefix + QString::number(++Number));
    }
  }

  void LoadFromIni(const QString& IniFileName, const QString& SectionPrefix, TVyIniFormat Format)
  {
    TVyIni Ini(IniFileName.isEmpty() ? FileName : IniFileName, Format);
    LoadFromIni(Ini, SectionPrefix);
  }

  void SaveToIni(const QString& IniFileName, const QString& SectionPrefix, TVyIniFormat Format)
  {
    TVyIni Ini(IniFileName.isEmpty() ? FileName : IniFileName, Format);
    SaveToIni(Ini, SectionPrefix);
  }

private:
  static bool SameClassAsT(const QString& ClassName)
  {
    static const QString Own = T().ClassName();
    return Own.compare(ClassName, Qt::CaseInsensitive) == 0;
  }
  static bool IsNumberedSection(const QString& Section, const QString& Prefix);
};

// A section named Prefix followed by an integer.
bool IsNumberedSectionName(const QString& Section, const QString& Prefix);

template <class T>
bool TVyObjectList<T>::IsNumberedSection(const QString& Section, const QString& Prefix)
{
  return IsNumberedSectionName(Section, Prefix);
}
