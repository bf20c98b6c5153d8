#include "platform/ole/core/Ole.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <new>

namespace ole {

namespace {

struct Registry {
    std::mutex lock;
    std::vector<QString> names;  // index i is format 0xC000 + i
};

Registry& registry()
{
    static Registry r;
    return r;
}

constexpr int kFirstNamed = 0xC000;

}  // namespace

namespace {
std::atomic<int> gInitialized{0};
}  // namespace

HResult OleInitialize()
{
    return gInitialized.fetch_add(1) == 0 ? S_OK : S_FALSE;
}

void OleUninitialize()
{
    int n = gInitialized.load();
    while (n > 0 && !gInitialized.compare_exchange_weak(n, n - 1)) {
    }
}

int OleInitializeCount()
{
    return gInitialized.load();
}

ClipFormat RegisterClipboardFormat(const QString& name)
{
    if (name.isEmpty())
        return 0;
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    for (std::size_t i = 0; i < r.names.size(); ++i)
        if (r.names[i].compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<ClipFormat>(kFirstNamed + static_cast<int>(i));
    if (kFirstNamed + r.names.size() > 0xFFFF)
        return 0;
    r.names.push_back(name);
    return static_cast<ClipFormat>(kFirstNamed + static_cast<int>(r.names.size()) - 1);
}

QString GetClipboardFormatName(ClipFormat format, int maxChars)
{
    if (format < kFirstNamed || maxChars <= 0)
        return {};
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    const std::size_t i = format - kFirstNamed;
    return i < r.names.size() ? r.names[i].left(maxChars) : QString();
}

// --- HGlobal -------------------------------------------------------------------------------

HGlobal HGlobal::Alloc(std::int64_t size)
{
    HGlobal h;
    if (size < 0 || static_cast<std::uint64_t>(size) > std::numeric_limits<std::size_t>::max() / 2)
        return h;
    try {
        h.FBlock = std::make_shared<std::vector<char>>(static_cast<std::size_t>(size), '\0');
    } catch (const std::bad_alloc&) {
        h.FBlock.reset();
    }
    return h;
}

HGlobal HGlobal::FromBytes(const QByteArray& bytes)
{
    HGlobal h = Alloc(bytes.size());
    if (h && !bytes.isEmpty())
        std::memcpy(h.Lock(), bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return h;
}

std::int64_t HGlobal::Size() const
{
    return FBlock ? static_cast<std::int64_t>(FBlock->size()) : 0;
}

char* HGlobal::Lock() const
{
    return FBlock ? FBlock->data() : nullptr;
}

bool HGlobal::ReAlloc(std::int64_t size) const
{
    if (!FBlock || size < 0)
        return false;
    try {
        FBlock->resize(static_cast<std::size_t>(size), '\0');
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

gui::ByteView HGlobal::View() const
{
    return FBlock ? gui::ByteView(FBlock->data(), Size()) : gui::ByteView();
}

QByteArray HGlobal::Bytes() const
{
    return View().toByteArray();
}

// --- streams -------------------------------------------------------------------------------

HResult Stream::CopyTo(Stream& target, std::uint64_t count, std::uint64_t* read, std::uint64_t* written)
{
    std::uint64_t totalRead = 0;
    std::uint64_t totalWritten = 0;
    HResult hr = S_OK;
    char buffer[65536];
    while (totalRead < count) {
        const auto want = static_cast<std::uint32_t>(std::min<std::uint64_t>(sizeof buffer, count - totalRead));
        std::uint32_t got = 0;
        hr = Read(buffer, want, &got);
        if (FAILED(hr) || got == 0)
            break;
        totalRead += got;
        std::uint32_t put = 0;
        hr = target.Write(buffer, got, &put);
        totalWritten += put;
        if (FAILED(hr))
            break;
        if (put < got) {
            hr = STG_E_MEDIUMFULL;
            break;
        }
    }
    if (read)
        *read = totalRead;
    if (written)
        *written = totalWritten;
    return FAILED(hr) ? hr : S_OK;
}

namespace {

class HGlobalStream final : public Stream {
public:
    explicit HGlobalStream(HGlobal block) : FBlock(std::move(block)) {}

    HResult Read(void* buffer, std::uint32_t count, std::uint32_t* read) override
    {
        const std::int64_t size = FBlock.Size();
        const std::int64_t n = FPosition >= size ? 0 : std::min<std::int64_t>(count, size - FPosition);
        if (n > 0)
            std::memcpy(buffer, FBlock.Lock() + FPosition, static_cast<std::size_t>(n));
        FPosition += n;
        if (read)
            *read = static_cast<std::uint32_t>(n);
        return S_OK;
    }

    HResult Write(const void* buffer, std::uint32_t count, std::uint32_t* written) override
    {
        if (written)
            *written = 0;
        if (count == 0)
            return S_OK;
        if (!buffer)
            return STG_E_INVALIDPOINTER;
        const std::int64_t end = FPosition + count;
        if (end > FBlock.Size() && !FBlock.ReAlloc(end))
            return STG_E_MEDIUMFULL;
        std::memcpy(FBlock.Lock() + FPosition, buffer, count);
        FPosition = end;
        if (written)
            *written = count;
        return S_OK;
    }

    HResult Seek(std::int64_t move, std::uint32_t origin, std::uint64_t* newPosition) override
    {
        std::int64_t base = 0;
        switch (origin) {
        case STREAM_SEEK_SET: break;
        case STREAM_SEEK_CUR: base = FPosition; break;
        case STREAM_SEEK_END: base = FBlock.Size(); break;
        default: return STG_E_INVALIDFUNCTION;
        }
        if ((move < 0 && base + move < 0) || (move > 0 && base > std::numeric_limits<std::int64_t>::max() - move))
            return STG_E_INVALIDFUNCTION;
        FPosition = base + move;
        if (newPosition)
            *newPosition = static_cast<std::uint64_t>(FPosition);
        return S_OK;
    }

    HResult SetSize(std::uint64_t size) override
    {
        if (size > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return STG_E_MEDIUMFULL;
        return FBlock.ReAlloc(static_cast<std::int64_t>(size)) ? S_OK : STG_E_MEDIUMFULL;
    }

    HResult Stat(StatStg& stat) override
    {
        stat = StatStg();
        stat.type = STGTY_STREAM;
        stat.cbSize = static_cast<std::uint64_t>(FBlock.Size());
        return S_OK;
    }

    const HGlobal& Block() const { return FBlock; }

private:
    HGlobal FBlock;
    std::int64_t FPosition = 0;
};

}  // namespace

std::shared_ptr<Stream> CreateStreamOnHGlobal(HGlobal block)
{
    if (block.isNull())
        block = HGlobal::Alloc(0);
    return std::make_shared<HGlobalStream>(std::move(block));
}

HGlobal GetHGlobalFromStream(const std::shared_ptr<Stream>& stream)
{
    const auto* s = dynamic_cast<const HGlobalStream*>(stream.get());
    return s ? s->Block() : HGlobal();
}

void ReleaseStgMedium(StgMedium& medium)
{
    medium = StgMedium();
}

}  // namespace ole
