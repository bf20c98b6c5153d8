#include "platform/ole/core/MemoryDataObject.h"

namespace ole {

MemoryDataObject::Entry* MemoryDataObject::find(ClipFormat format, std::int32_t index)
{
    for (Entry& e : FEntries)
        if (e.format == format && e.index == index)
            return &e;
    return nullptr;
}

const MemoryDataObject::Entry* MemoryDataObject::find(ClipFormat format, std::int32_t index) const
{
    return const_cast<MemoryDataObject*>(this)->find(format, index);
}

void MemoryDataObject::SetBytes(ClipFormat format, const QByteArray& bytes, std::uint32_t tymed, std::int32_t index)
{
    std::lock_guard guard(FLock);
    Entry* e = find(format, index);
    if (!e)
        e = &FEntries.emplace_back();
    *e = Entry{format, index, tymed & (TYMED_HGLOBAL | TYMED_ISTREAM), bytes, nullptr, false, e->getCalls};
}

void MemoryDataObject::SetStorage(ClipFormat format, std::shared_ptr<Storage> storage, std::int32_t index)
{
    std::lock_guard guard(FLock);
    Entry* e = find(format, index);
    if (!e)
        e = &FEntries.emplace_back();
    *e = Entry{format, index, TYMED_ISTORAGE, {}, std::move(storage), false, e->getCalls};
}

void MemoryDataObject::FailGetData(ClipFormat format, std::int32_t index)
{
    std::lock_guard guard(FLock);
    if (Entry* e = find(format, index))
        e->failGet = true;
}

std::optional<QByteArray> MemoryDataObject::Bytes(ClipFormat format, std::int32_t index) const
{
    std::lock_guard guard(FLock);
    const Entry* e = find(format, index);
    if (!e || e->tymed == TYMED_ISTORAGE)
        return std::nullopt;
    return e->bytes;
}

int MemoryDataObject::GetDataCalls(ClipFormat format) const
{
    std::lock_guard guard(FLock);
    int n = 0;
    for (const Entry& e : FEntries)
        if (e.format == format)
            n += e.getCalls;
    return n;
}

HResult MemoryDataObject::check(const FormatEtc& format, const Entry*& entry) const
{
    entry = nullptr;
    if (format.dwAspect != DVASPECT_CONTENT)
        return DV_E_DVASPECT;
    bool known = false;
    for (const Entry& e : FEntries) {
        if (e.format != format.cfFormat)
            continue;
        known = true;
        if (e.index == format.lindex) {
            entry = &e;
            break;
        }
    }
    if (!known)
        return DV_E_FORMATETC;
    if (!entry)
        return DV_E_LINDEX;
    if ((entry->tymed & format.tymed) == 0)
        return DV_E_TYMED;
    return S_OK;
}

HResult MemoryDataObject::QueryGetData(const FormatEtc& format)
{
    std::lock_guard guard(FLock);
    const Entry* e = nullptr;
    return check(format, e);
}

HResult MemoryDataObject::GetData(const FormatEtc& format, StgMedium& medium)
{
    std::lock_guard guard(FLock);
    medium = StgMedium();
    const Entry* found = nullptr;
    if (const HResult hr = check(format, found); FAILED(hr))
        return hr;
    Entry* e = find(found->format, found->index);
    ++e->getCalls;
    if (e->failGet)
        return E_FAIL;
    const std::uint32_t usable = e->tymed & format.tymed;
    if (usable & TYMED_HGLOBAL) {
        medium.tymed = TYMED_HGLOBAL;
        medium.hGlobal = HGlobal::FromBytes(e->bytes);
        return medium.hGlobal ? S_OK : E_OUTOFMEMORY;
    }
    if (usable & TYMED_ISTREAM) {
        medium.tymed = TYMED_ISTREAM;
        medium.pstm = CreateStreamOnHGlobal(HGlobal::FromBytes(e->bytes));
        return S_OK;
    }
    medium.tymed = TYMED_ISTORAGE;
    medium.pstg = e->storage;
    return S_OK;
}

HResult MemoryDataObject::SetData(const FormatEtc& format, StgMedium& medium, bool release)
{
    QByteArray bytes;
    std::shared_ptr<Storage> storage;
    std::uint32_t tymed = medium.tymed;
    switch (medium.tymed) {
    case TYMED_HGLOBAL:
        bytes = medium.hGlobal.Bytes();
        break;
    case TYMED_ISTREAM: {
        if (!medium.pstm)
            return E_INVALIDARG;
        auto copy = CreateStreamOnHGlobal();
        medium.pstm->Seek(0, STREAM_SEEK_SET, nullptr);
        if (FAILED(medium.pstm->CopyTo(*copy, UINT64_MAX, nullptr, nullptr)))
            return E_FAIL;
        bytes = GetHGlobalFromStream(copy).Bytes();
        break;
    }
    case TYMED_ISTORAGE:
        storage = medium.pstg;
        break;
    default:
        return DV_E_TYMED;
    }
    if (release)
        ReleaseStgMedium(medium);
    std::lock_guard guard(FLock);
    Entry* e = find(format.cfFormat, format.lindex);
    if (!e)
        e = &FEntries.emplace_back();
    *e = Entry{format.cfFormat, format.lindex, tymed, bytes, std::move(storage), false, e->getCalls};
    return S_OK;
}

HResult MemoryDataObject::EnumFormatEtc(std::uint32_t direction, std::vector<FormatEtc>& formats)
{
    formats.clear();
    if (direction != DATADIR_GET)
        return E_NOTIMPL;
    std::lock_guard guard(FLock);
    for (const Entry& e : FEntries)
        formats.push_back(FormatEtc{e.format, nullptr, DVASPECT_CONTENT, e.index, e.tymed});
    return S_OK;
}

}  // namespace ole
