#include "dragdrop/core/UnicodeStrings.h"

#include "platform/gui/core/Result.h"

#include <QCoreApplication>

#include <utility>

namespace dragdrop {

void TUnicodeStrings::Error(int index)
{
    throw gui::Exception(QCoreApplication::translate("DragDropFile", "List index out of bounds (%1)").arg(index));
}

void TUnicodeStrings::CheckIndex(int index, int count) const
{
    if (index < 0 || index >= count)
        Error(index);
}

void TUnicodeStrings::Assign(const TUnicodeStrings& source)
{
    if (&source == this)
        return;
    BeginUpdate();
    try {
        Clear();
        SetCapacity(source.GetCount());
        for (int i = 0; i < source.GetCount(); ++i)
            Add(source.Get(i));
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TUnicodeStrings::Assign(const QStringList& source)
{
    BeginUpdate();
    try {
        Clear();
        SetCapacity(static_cast<int>(source.size()));
        for (const QString& s : source)
            Add(s);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TUnicodeStrings::AssignTo(QStringList& destination) const
{
    destination.clear();
    destination.reserve(GetCount());
    for (int i = 0; i < GetCount(); ++i)
        destination.append(Get(i));
}

void TUnicodeStrings::Changed()
{
    if (FUpdateCount == 0)
        OnChange(this);
}

void TUnicodeStrings::Changing()
{
    if (FUpdateCount == 0)
        OnChanging(this);
}

int TUnicodeStrings::Add(const QString& text)
{
    const int result = GetCount();
    Insert(result, text);
    return result;
}

int TUnicodeStrings::IndexOf(const QString& text) const
{
    for (int i = GetCount() - 1; i >= 0; --i)
        if (Get(i) == text)
            return i;
    return -1;
}

void TUnicodeStrings::Exchange(int a, int b)
{
    CheckIndex(a, GetCount());
    CheckIndex(b, GetCount());
    if (a == b)
        return;
    BeginUpdate();
    const QString first = Get(a);
    Put(a, Get(b));
    Put(b, first);
    EndUpdate();
}

void TUnicodeStrings::Move(int from, int to)
{
    CheckIndex(from, GetCount());
    CheckIndex(to, GetCount());
    if (from == to)
        return;
    BeginUpdate();
    const QString item = Get(from);
    Delete(from);
    Insert(to, item);
    EndUpdate();
}

void TUnicodeStrings::BeginUpdate()
{
    if (FUpdateCount == 0)
        Changing();
    ++FUpdateCount;
}

void TUnicodeStrings::EndUpdate()
{
    if (--FUpdateCount == 0)
        Changed();
}

// --- TUnicodeStringList --------------------------------------------------------------------

void TUnicodeStringList::SetCapacity(int n)
{
    Q_ASSERT_X(n >= FCount, "DragDropFile", "Assertion failure");
    if (n < FCount)
        return;
    FList.resize(static_cast<std::size_t>(n));
}

void TUnicodeStringList::Grow()
{
    const int capacity = GetCapacity();
    const int delta = capacity > 64 ? capacity / 4 : capacity > 8 ? 16 : 4;
    SetCapacity(capacity + delta);
}

QString TUnicodeStringList::Get(int index) const
{
    CheckIndex(index, FCount);
    return FList[static_cast<std::size_t>(index)];
}

void TUnicodeStringList::Put(int index, const QString& text)
{
    CheckIndex(index, FCount);
    Changing();
    FList[static_cast<std::size_t>(index)] = text;
    Changed();
}

void TUnicodeStringList::Insert(int index, const QString& text)
{
    if (index < 0 || index > FCount)
        Error(index);
    Changing();
    if (FCount == GetCapacity())
        Grow();
    for (int i = FCount; i > index; --i)
        FList[static_cast<std::size_t>(i)] = std::move(FList[static_cast<std::size_t>(i - 1)]);
    FList[static_cast<std::size_t>(index)] = text;
    ++FCount;
    Changed();
}

void TUnicodeStringList::Clear()
{
    Changing();
    for (int i = 0; i < FCount; ++i)
        FList[static_cast<std::size_t>(i)].clear();
    FCount = 0;
    Changed();
}

void TUnicodeStringList::Delete(int index)
{
    CheckIndex(index, FCount);
    Changing();
    for (int i = index; i < FCount - 1; ++i)
        FList[static_cast<std::size_t>(i)] = std::move(FList[static_cast<std::size_t>(i + 1)]);
    FList[static_cast<std::size_t>(FCount - 1)].clear();
    --FCount;
    Changed();
}

void TUnicodeStringList::Exchange(int a, int b)
{
    CheckIndex(a, FCount);
    CheckIndex(b, FCount);
    if (a == b)
        return;
    Changing();
    std::swap(FList[static_cast<std::size_t>(a)], FList[static_cast<std::size_t>(b)]);
    Changed();
}

// --- TUnicodeStringsAdapter ----------------------------------------------------------------

QString TUnicodeStringsAdapter::Get(int index) const
{
    CheckIndex(index, GetCount());
    return FStrings.at(index);
}

void TUnicodeStringsAdapter::Put(int index, const QString& text)
{
    CheckIndex(index, GetCount());
    FStrings[index] = text;
}

void TUnicodeStringsAdapter::Insert(int index, const QString& text)
{
    if (index < 0 || index > GetCount())
        Error(index);
    FStrings.insert(index, text);
}

void TUnicodeStringsAdapter::Delete(int index)
{
    CheckIndex(index, GetCount());
    FStrings.removeAt(index);
}

}  // namespace dragdrop
