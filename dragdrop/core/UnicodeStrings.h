#pragma once
// Lists of wide strings, as the file formats carry names; the byte-string side is a QStringList
// (the port's byte strings are UTF-8, which QString holds without loss).
#include "platform/gui/core/Event.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace dragdrop {

class TUnicodeStrings {
public:
    virtual ~TUnicodeStrings() = default;

    // From another wide list or a byte-string list; raises for anything else.
    virtual void Assign(const TUnicodeStrings& source);
    virtual void Assign(const QStringList& source);
    virtual void AssignTo(QStringList& destination) const;

    virtual int GetCapacity() const { return GetCount(); }
    virtual void SetCapacity(int) {}
    virtual int GetCount() const = 0;
    virtual QString Get(int index) const = 0;
    virtual void Put(int index, const QString& text) = 0;
    virtual void Changed();
    virtual void Changing();
    virtual int Add(const QString& text);
    virtual int IndexOf(const QString& text) const;
    virtual void Insert(int index, const QString& text) = 0;
    virtual void Clear() = 0;
    virtual void Delete(int index) = 0;
    virtual void Exchange(int a, int b);
    virtual void Move(int from, int to);

    void BeginUpdate();
    void EndUpdate();
    int Count() const { return GetCount(); }
    QString operator[](int index) const { return Get(index); }
    int UpdateCount() const { return FUpdateCount; }

    gui::Event<TUnicodeStrings*> OnChange;
    gui::Event<TUnicodeStrings*> OnChanging;

protected:
    [[noreturn]] static void Error(int index);
    void CheckIndex(int index, int count) const;

private:
    int FUpdateCount = 0;
};

class TUnicodeStringList : public TUnicodeStrings {
public:
    int GetCapacity() const override { return static_cast<int>(FList.size()); }
    void SetCapacity(int n) override;
    int GetCount() const override { return FCount; }
    QString Get(int index) const override;
    void Put(int index, const QString& text) override;
    void Insert(int index, const QString& text) override;
    void Clear() override;
    void Delete(int index) override;
    void Exchange(int a, int b) override;

private:
    void Grow();
    std::vector<QString> FList;
    int FCount = 0;
};

// A byte-string list seen as a wide list for the length of one conversion; does not own it.
class TUnicodeStringsAdapter : public TUnicodeStrings {
public:
    explicit TUnicodeStringsAdapter(QStringList& strings) : FStrings(strings) {}
    int GetCapacity() const override { return static_cast<int>(FStrings.capacity()); }
    int GetCount() const override { return static_cast<int>(FStrings.size()); }
    QString Get(int index) const override;
    void Put(int index, const QString& text) override;
    void Insert(int index, const QString& text) override;
    void Clear() override { FStrings.clear(); }
    void Delete(int index) override;

private:
    QStringList& FStrings;
};

}  // namespace dragdrop
