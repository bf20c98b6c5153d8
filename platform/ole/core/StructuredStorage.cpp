#include "platform/ole/core/StructuredStorage.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace ole {

HResult Storage::CopyTo(Storage& target)
{
    std::vector<StatStg> elements;
    if (const HResult hr = EnumElements(elements); FAILED(hr))
        return hr;
    constexpr std::uint32_t readMode = STGM_READ | STGM_SHARE_EXCLUSIVE;
    constexpr std::uint32_t createMode = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
    for (const StatStg& e : elements) {
        HResult hr = S_OK;
        if (e.type == STGTY_STREAM) {
            std::shared_ptr<Stream> from;
            std::shared_ptr<Stream> to;
            hr = OpenStream(e.pwcsName, readMode, from);
            if (SUCCEEDED(hr))
                hr = target.CreateStream(e.pwcsName, createMode, to);
            if (SUCCEEDED(hr))
                hr = from->CopyTo(*to, UINT64_MAX, nullptr, nullptr);
        } else if (e.type == STGTY_STORAGE) {
            std::shared_ptr<Storage> from;
            std::shared_ptr<Storage> to;
            hr = OpenStorage(e.pwcsName, readMode, from);
            if (SUCCEEDED(hr))
                hr = target.CreateStorage(e.pwcsName, createMode, to);
            if (SUCCEEDED(hr))
                hr = from->CopyTo(*to);
        }
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

namespace {

bool validName(const QString& name)
{
    return !name.isEmpty() && name.size() <= 31 && !name.contains('/') && !name.contains('\\')
           && !name.contains(':') && !name.contains('!');
}

class MemoryStorage final : public Storage {
public:
    explicit MemoryStorage(QString name, std::shared_ptr<LockBytes> target = nullptr)
        : FName(std::move(name)), FTarget(std::move(target))
    {
    }
    ~MemoryStorage() override
    {
        if (FTarget)
            Commit();
    }

    HResult CreateStream(const QString& name, std::uint32_t mode, std::shared_ptr<Stream>& stream) override
    {
        stream.reset();
        Element* e = nullptr;
        if (const HResult hr = create(name, mode, e); FAILED(hr))
            return hr;
        e->block = HGlobal::Alloc(0);
        if (!e->block)
            return E_OUTOFMEMORY;
        stream = CreateStreamOnHGlobal(e->block);
        return S_OK;
    }

    HResult OpenStream(const QString& name, std::uint32_t, std::shared_ptr<Stream>& stream) override
    {
        stream.reset();
        Element* e = find(name);
        if (!e || e->storage)
            return STG_E_FILENOTFOUND;
        stream = CreateStreamOnHGlobal(e->block);
        return S_OK;
    }

    HResult CreateStorage(const QString& name, std::uint32_t mode, std::shared_ptr<Storage>& storage) override
    {
        storage.reset();
        Element* e = nullptr;
        if (const HResult hr = create(name, mode, e); FAILED(hr))
            return hr;
        e->storage = std::make_shared<MemoryStorage>(name);
        storage = e->storage;
        return S_OK;
    }

    HResult OpenStorage(const QString& name, std::uint32_t, std::shared_ptr<Storage>& storage) override
    {
        storage.reset();
        Element* e = find(name);
        if (!e || !e->storage)
            return STG_E_FILENOTFOUND;
        storage = e->storage;
        return S_OK;
    }

    HResult EnumElements(std::vector<StatStg>& elements) override
    {
        elements.clear();
        for (const Element& e : FElements) {
            StatStg s;
            s.pwcsName = e.name;
            s.type = e.storage ? STGTY_STORAGE : STGTY_STREAM;
            s.cbSize = e.storage ? 0 : static_cast<std::uint64_t>(e.block.Size());
            elements.push_back(s);
        }
        return S_OK;
    }

    HResult Stat(StatStg& stat) override
    {
        stat = StatStg();
        stat.pwcsName = FName;
        stat.type = STGTY_STORAGE;
        return S_OK;
    }

    HResult Commit() override
    {
        if (!FTarget)
            return S_OK;
        const QByteArray file = WriteCompoundFile(*this);
        const HGlobal& block = FTarget->Block();
        if (file.isEmpty() || !block.ReAlloc(file.size()))
            return STG_E_MEDIUMFULL;
        std::memcpy(block.Lock(), file.constData(), static_cast<std::size_t>(file.size()));
        return S_OK;
    }

private:
    struct Element {
        QString name;
        HGlobal block;                          // a stream's bytes
        std::shared_ptr<MemoryStorage> storage; // or a storage
    };

    Element* find(const QString& name)
    {
        for (Element& e : FElements)
            if (e.name.compare(name, Qt::CaseInsensitive) == 0)
                return &e;
        return nullptr;
    }

    HResult create(const QString& name, std::uint32_t mode, Element*& element)
    {
        if (!validName(name))
            return STG_E_INVALIDNAME;
        element = find(name);
        if (element && !(mode & STGM_CREATE))
            return STG_E_FILEALREADYEXISTS;
        if (!element)
            element = &FElements.emplace_back();
        *element = Element{name, HGlobal(), nullptr};
        return S_OK;
    }

    QString FName;
    std::shared_ptr<LockBytes> FTarget;
    std::vector<Element> FElements;
};

// --- compound file writer ------------------------------------------------------------------

constexpr std::uint32_t kFree = 0xFFFFFFFFu;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFEu;
constexpr std::uint32_t kFatSector = 0xFFFFFFFDu;
constexpr std::uint32_t kDifatSector = 0xFFFFFFFCu;
constexpr std::uint32_t kNoStream = 0xFFFFFFFFu;
constexpr int kSector = 512;
constexpr int kMiniSector = 64;
constexpr std::int64_t kMiniCutoff = 4096;

void put16(char* at, std::uint16_t v)
{
    at[0] = static_cast<char>(v & 0xFF);
    at[1] = static_cast<char>(v >> 8);
}

void put32(char* at, std::uint32_t v)
{
    for (int k = 0; k < 4; ++k)
        at[k] = static_cast<char>((v >> (8 * k)) & 0xFF);
}

void append32(QByteArray& out, std::uint32_t v)
{
    char b[4];
    put32(b, v);
    out.append(b, 4);
}

void padTo(QByteArray& bytes, qsizetype unit, char fill = '\0')
{
    const qsizetype rest = bytes.size() % unit;
    if (rest)
        bytes.append(unit - rest, fill);
}

struct Entry {
    QString name;
    std::uint8_t type = 0;  // 1 storage, 2 stream, 5 root
    QByteArray data;
    std::vector<std::uint32_t> children;
    std::uint32_t left = kNoStream;
    std::uint32_t right = kNoStream;
    std::uint32_t child = kNoStream;
    bool red = false;
    std::uint32_t start = 0;
    std::uint64_t size = 0;
};

// Shorter names first, then unit by unit in upper case: the order readers search in.
bool entryLess(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return a.size() < b.size();
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t x = a[i].toUpper().unicode();
        const char16_t y = b[i].toUpper().unicode();
        if (x != y)
            return x < y;
    }
    return false;
}

QByteArray readAll(Stream& stream)
{
    QByteArray bytes;
    char buffer[65536];
    std::uint32_t got = 0;
    while (SUCCEEDED(stream.Read(buffer, sizeof buffer, &got)) && got > 0)
        bytes.append(buffer, got);
    return bytes;
}

HResult collect(Storage& storage, std::vector<Entry>& entries, std::uint32_t parent)
{
    std::vector<StatStg> elements;
    if (const HResult hr = storage.EnumElements(elements); FAILED(hr))
        return hr;
    for (const StatStg& e : elements) {
        if (e.type != STGTY_STREAM && e.type != STGTY_STORAGE)
            continue;
        const auto id = static_cast<std::uint32_t>(entries.size());
        entries[parent].children.push_back(id);
        Entry entry;
        entry.name = e.pwcsName;
        entry.type = e.type == STGTY_STREAM ? 2 : 1;
        if (e.type == STGTY_STREAM) {
            std::shared_ptr<Stream> s;
            if (const HResult hr = storage.OpenStream(e.pwcsName, STGM_READ | STGM_SHARE_EXCLUSIVE, s); FAILED(hr))
                return hr;
            entry.data = readAll(*s);
            if (static_cast<std::uint64_t>(entry.data.size()) > 0xFFFFFFFFu)
                return STG_E_MEDIUMFULL;  // sizes are 32 bits in this version of the format
            entries.push_back(std::move(entry));
        } else {
            std::shared_ptr<Storage> sub;
            if (const HResult hr = storage.OpenStorage(e.pwcsName, STGM_READ | STGM_SHARE_EXCLUSIVE, sub); FAILED(hr))
                return hr;
            entries.push_back(std::move(entry));
            if (const HResult hr = collect(*sub, entries, id); FAILED(hr))
                return hr;
        }
    }
    return S_OK;
}

// The siblings as a tree halved at the middle: every path to a leaf has the same number of
// nodes above the deepest level, so colouring that level red (the root stays black) keeps
// the red-black rules.
void buildSiblings(std::vector<Entry>& entries, std::uint32_t parent)
{
    std::vector<std::uint32_t> sorted = entries[parent].children;
    std::sort(sorted.begin(), sorted.end(),
              [&](std::uint32_t a, std::uint32_t b) { return entryLess(entries[a].name, entries[b].name); });
    std::vector<int> depth(sorted.size(), 0);
    int deepest = 0;
    std::function<std::uint32_t(qsizetype, qsizetype, int)> build = [&](qsizetype lo, qsizetype hi, int d) {
        if (lo >= hi)
            return kNoStream;
        const qsizetype mid = lo + (hi - lo) / 2;
        depth[static_cast<std::size_t>(mid)] = d;
        deepest = std::max(deepest, d);
        Entry& e = entries[sorted[static_cast<std::size_t>(mid)]];
        e.left = build(lo, mid, d + 1);
        e.right = build(mid + 1, hi, d + 1);
        return sorted[static_cast<std::size_t>(mid)];
    };
    entries[parent].child = build(0, static_cast<qsizetype>(sorted.size()), 0);
    for (std::size_t i = 0; i < sorted.size(); ++i)
        entries[sorted[i]].red = deepest > 0 && depth[i] == deepest;
}

class SectorWriter {
public:
    // Appends whole sectors holding `bytes`; answers the first sector, or ENDOFCHAIN for none.
    std::uint32_t add(QByteArray bytes)
    {
        if (bytes.isEmpty())
            return kEndOfChain;
        padTo(bytes, kSector);
        const auto first = static_cast<std::uint32_t>(FFat.size());
        const qsizetype count = bytes.size() / kSector;
        for (qsizetype i = 0; i < count; ++i)
            FFat.push_back(i + 1 < count ? first + static_cast<std::uint32_t>(i) + 1 : kEndOfChain);
        FBody.append(bytes);
        return first;
    }

    // Adds the allocation table and its index sectors, then answers the whole file.
    QByteArray finish(QByteArray header)
    {
        const auto data = static_cast<std::int64_t>(FFat.size());
        std::int64_t fatCount = 0;
        std::int64_t difatCount = 0;
        while (true) {
            const std::int64_t fat = (data + fatCount + difatCount + 127) / 128;
            const std::int64_t difat = fat > 109 ? (fat - 109 + 126) / 127 : 0;
            if (fat == fatCount && difat == difatCount)
                break;
            fatCount = fat;
            difatCount = difat;
        }
        const auto fatStart = static_cast<std::uint32_t>(data);
        const auto difatStart = static_cast<std::uint32_t>(data + fatCount);
        for (std::int64_t i = 0; i < fatCount; ++i)
            FFat.push_back(kFatSector);
        for (std::int64_t i = 0; i < difatCount; ++i)
            FFat.push_back(kDifatSector);
        QByteArray fat;
        for (const std::uint32_t v : FFat)
            append32(fat, v);
        padTo(fat, kSector, '\xFF');
        FBody.append(fat);

        std::vector<std::uint32_t> fatSectors;
        for (std::int64_t i = 0; i < fatCount; ++i)
            fatSectors.push_back(fatStart + static_cast<std::uint32_t>(i));
        for (std::size_t i = 0; i < 109; ++i)
            put32(header.data() + 76 + 4 * i, i < fatSectors.size() ? fatSectors[i] : kFree);
        QByteArray difat;
        for (std::int64_t s = 0; s < difatCount; ++s) {
            for (std::size_t i = 0; i < 127; ++i) {
                const std::size_t k = 109 + static_cast<std::size_t>(s) * 127 + i;
                append32(difat, k < fatSectors.size() ? fatSectors[k] : kFree);
            }
            append32(difat, s + 1 < difatCount ? difatStart + static_cast<std::uint32_t>(s) + 1 : kEndOfChain);
        }
        FBody.append(difat);
        put32(header.data() + 44, static_cast<std::uint32_t>(fatCount));
        put32(header.data() + 68, difatCount ? difatStart : kEndOfChain);
        put32(header.data() + 72, static_cast<std::uint32_t>(difatCount));
        return header + FBody;
    }

private:
    std::vector<std::uint32_t> FFat;
    QByteArray FBody;
};

}  // namespace

std::shared_ptr<Storage> CreateMemoryStorage(const QString& name)
{
    return std::make_shared<MemoryStorage>(name);
}

std::shared_ptr<LockBytes> CreateILockBytesOnHGlobal(HGlobal block)
{
    if (block.isNull())
        block = HGlobal::Alloc(0);
    return std::make_shared<LockBytes>(std::move(block));
}

HResult StgCreateDocfileOnILockBytes(const std::shared_ptr<LockBytes>& lockBytes, std::uint32_t mode,
                                     std::shared_ptr<Storage>& storage)
{
    storage.reset();
    if (!lockBytes || lockBytes->Block().isNull())
        return STG_E_INVALIDPOINTER;
    if ((mode & (STGM_WRITE | STGM_READWRITE)) == 0)
        return STG_E_INVALIDFUNCTION;
    storage = std::make_shared<MemoryStorage>(QStringLiteral("Root Entry"), lockBytes);
    return storage->Commit();
}

QByteArray WriteCompoundFile(Storage& root)
{
    std::vector<Entry> entries(1);
    entries[0].name = QStringLiteral("Root Entry");
    entries[0].type = 5;
    if (FAILED(collect(root, entries, 0)))
        return {};
    for (std::uint32_t i = 0; i < entries.size(); ++i)
        if (entries[i].type != 2)
            buildSiblings(entries, i);

    SectorWriter sectors;
    QByteArray miniStream;
    QByteArray miniFat;
    for (Entry& e : entries) {
        if (e.type != 2)
            continue;
        e.size = static_cast<std::uint64_t>(e.data.size());
        if (e.data.isEmpty()) {
            e.start = kEndOfChain;
        } else if (e.data.size() < kMiniCutoff) {
            e.start = static_cast<std::uint32_t>(miniStream.size() / kMiniSector);
            const qsizetype count = (e.data.size() + kMiniSector - 1) / kMiniSector;
            for (qsizetype i = 0; i < count; ++i)
                append32(miniFat, i + 1 < count ? e.start + static_cast<std::uint32_t>(i) + 1 : kEndOfChain);
            miniStream.append(e.data);
            padTo(miniStream, kMiniSector);
        } else {
            e.start = sectors.add(e.data);
        }
        e.data.clear();
    }
    entries[0].start = sectors.add(miniStream);
    entries[0].size = static_cast<std::uint64_t>(miniStream.size());
    padTo(miniFat, kSector, '\xFF');
    const std::uint32_t miniFatStart = sectors.add(miniFat);

    QByteArray directory;
    for (const Entry& e : entries) {
        QByteArray d(128, '\0');
        const QString name = e.name.left(31);
        std::memcpy(d.data(), name.utf16(), static_cast<std::size_t>(name.size()) * 2);
        put16(d.data() + 64, static_cast<std::uint16_t>((name.size() + 1) * 2));
        d[66] = static_cast<char>(e.type);
        d[67] = e.red ? 0 : 1;
        put32(d.data() + 68, e.left);
        put32(d.data() + 72, e.right);
        put32(d.data() + 76, e.child);
        put32(d.data() + 116, e.start);
        put32(d.data() + 120, static_cast<std::uint32_t>(e.size));
        directory.append(d);
    }
    while (directory.size() % kSector) {
        QByteArray unused(128, '\0');
        put32(unused.data() + 68, kNoStream);
        put32(unused.data() + 72, kNoStream);
        put32(unused.data() + 76, kNoStream);
        directory.append(unused);
    }
    const std::uint32_t directoryStart = sectors.add(directory);

    QByteArray header(kSector, '\0');
    static const unsigned char signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::memcpy(header.data(), signature, 8);
    put16(header.data() + 24, 0x003E);
    put16(header.data() + 26, 0x0003);
    put16(header.data() + 28, 0xFFFE);
    put16(header.data() + 30, 9);
    put16(header.data() + 32, 6);
    put32(header.data() + 48, directoryStart);
    put32(header.data() + 56, static_cast<std::uint32_t>(kMiniCutoff));
    put32(header.data() + 60, miniFat.isEmpty() ? kEndOfChain : miniFatStart);
    put32(header.data() + 64, static_cast<std::uint32_t>(miniFat.size() / kSector));
    return sectors.finish(header);
}

}  // namespace ole
