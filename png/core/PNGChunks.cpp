// The pieces of a PNG file: the bounded input stream, the chunk registry and list, the CRC,
// and the ancillary chunks we understand.
#include "png/core/PNGObject.h"

#include "platform/gui/core/FileIO.h"

#include <QFile>

#include <zlib.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <mutex>

namespace png
{
namespace
{

// A zTXt text larger than this is not taken: its inflation stops here.
constexpr std::size_t kMaxTextInflate = 1 << 20;

struct TChunkClass {
    QByteArray name;
    TChunkFactory factory;
};

std::mutex& registryMutex()
{
    static std::mutex m;
    return m;
}

std::vector<TChunkClass>& registry()
{
    static std::vector<TChunkClass> r;
    return r;
}

template <typename T> std::unique_ptr<TChunk> make(TPNGObject& owner)
{
    auto c = std::make_unique<T>(owner);
    c->SetName(T::GetName());
    return c;
}

// Eight tables, so that the CRC takes eight bytes a step.
using TCrcTables = std::array<std::array<std::uint32_t, 256>, 8>;

const TCrcTables& crcTables()
{
    static const TCrcTables tables = [] {
        TCrcTables t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[0][n] = c;
        }
        for (std::size_t k = 1; k < 8; ++k)
            for (std::size_t n = 0; n < 256; ++n)
                t[k][n] = (t[k - 1][n] >> 8) ^ t[0][t[k - 1][n] & 0xFF];
        return t;
    }();
    return tables;
}

std::uint32_t chunkCrc(const QByteArray& name, const QByteArray& data)
{
    const std::uint32_t crc = update_crc(0, name.constData(), std::size_t(name.size()));
    return update_crc(crc, data.constData(), std::size_t(data.size()));
}

// Inflates into at most limit bytes; empty when the data is broken or larger.
std::optional<QByteArray> inflateBounded(const char* data, std::size_t size, std::size_t limit)
{
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return std::nullopt;
    QByteArray out;
    char buffer[16384];
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    z.avail_in = uInt(size);
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        rc = inflate(&z, Z_NO_FLUSH);
        const std::size_t produced = sizeof buffer - z.avail_out;
        if (rc != Z_OK && rc != Z_STREAM_END) {
            inflateEnd(&z);
            return std::nullopt;
        }
        if (std::size_t(out.size()) + produced > limit) {
            inflateEnd(&z);
            return std::nullopt;
        }
        out.append(buffer, qsizetype(produced));
        if (rc == Z_OK && produced == 0 && z.avail_in == 0) {
            inflateEnd(&z);
            return std::nullopt; // the stream ends before its end mark
        }
    }
    inflateEnd(&z);
    return out;
}

} // namespace

std::uint32_t update_crc(std::uint32_t crc, const void* data, std::size_t size)
{
    const TCrcTables& t = crcTables();
    std::uint32_t c = ~crc;
    const auto* p = static_cast<const std::uint8_t*>(data);
    if constexpr (std::endian::native == std::endian::little) {
        for (; size >= 8; size -= 8, p += 8) {
            std::uint32_t lo = 0, hi = 0;
            std::memcpy(&lo, p, 4);
            std::memcpy(&hi, p + 4, 4);
            lo ^= c;
            c = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^ t[3][hi & 0xFF] ^
                t[2][(hi >> 8) & 0xFF] ^ t[1][(hi >> 16) & 0xFF] ^ t[0][hi >> 24];
        }
    }
    for (; size > 0; --size, ++p)
        c = t[0][(c ^ *p) & 0xFF] ^ (c >> 8);
    return ~c;
}

// --- stream

gui::ByteView TPNGStream::ReadUpTo(std::int64_t count)
{
    const gui::ByteView part = FBytes.clipped(FPos, count);
    FPos += part.size();
    return part;
}

gui::ByteView TPNGStream::Read(std::int64_t count)
{
    if (count < 0 || count > Remaining())
        throw EPngUnexpectedEnd();
    return ReadUpTo(count);
}

std::uint32_t TPNGStream::ReadU32()
{
    return *Read(4).u32be(0);
}

bool TPNGStream::Skip(std::int64_t count)
{
    if (count < 0 || count > Remaining())
        return false;
    FPos += count;
    return true;
}

// --- registry

void RegisterChunk(const QByteArray& name, TChunkFactory factory)
{
    std::lock_guard lock(registryMutex());
    registry().push_back({name, factory});
}

void RegisterCommonChunks()
{
    {
        std::lock_guard lock(registryMutex());
        if (!registry().empty())
            return;
    }
    RegisterChunk(TChunkIEND::GetName(), &make<TChunkIEND>);
    RegisterChunk(TChunkIHDR::GetName(), &make<TChunkIHDR>);
    RegisterChunk(TChunkIDAT::GetName(), &make<TChunkIDAT>);
    RegisterChunk(TChunkPLTE::GetName(), &make<TChunkPLTE>);
    RegisterChunk(TChunkgAMA::GetName(), &make<TChunkgAMA>);
    RegisterChunk(TChunktRNS::GetName(), &make<TChunktRNS>);
    RegisterChunk(TChunkpHYs::GetName(), &make<TChunkpHYs>);
    RegisterChunk(TChunktIME::GetName(), &make<TChunktIME>);
    RegisterChunk(TChunktEXt::GetName(), &make<TChunktEXt>);
    RegisterChunk(TChunkzTXt::GetName(), &make<TChunkzTXt>);
}

void FreeChunkClassList()
{
    std::lock_guard lock(registryMutex());
    registry().clear();
}

QList<QByteArray> RegisteredChunkNames()
{
    std::lock_guard lock(registryMutex());
    QList<QByteArray> names;
    for (const TChunkClass& c : registry())
        names.append(c.name);
    return names;
}

std::unique_ptr<TChunk> CreateClassChunk(TPNGObject& owner, const QByteArray& name)
{
    TChunkFactory factory = nullptr;
    {
        std::lock_guard lock(registryMutex());
        for (const TChunkClass& c : registry())
            if (c.name == name) {
                factory = c.factory;
                break;
            }
    }
    std::unique_ptr<TChunk> chunk = factory ? factory(owner) : std::make_unique<TChunk>(owner);
    chunk->SetName(name);
    return chunk;
}

// --- list

TChunk* TPNGList::Item(int index) const
{
    return index >= 0 && index < Count() ? FItems[std::size_t(index)].get() : nullptr;
}

TChunk* TPNGList::Add(std::unique_ptr<TChunk> chunk)
{
    FItems.push_back(std::move(chunk));
    return FItems.back().get();
}

TChunk* TPNGList::Insert(int index, std::unique_ptr<TChunk> chunk)
{
    index = std::clamp(index, 0, Count());
    return FItems.insert(FItems.begin() + index, std::move(chunk))->get();
}

void TPNGList::Remove(TChunk* chunk)
{
    std::erase_if(FItems, [chunk](const std::unique_ptr<TChunk>& c) { return c.get() == chunk; });
}

// --- chunks

void TChunk::Assign(const TChunk& source)
{
    FName = source.FName;
    FData = source.FData;
}

bool TChunk::LoadFromStream(TPNGStream& stream, const QByteArray& chunkName, std::uint32_t size)
{
    FName = chunkName;
    const gui::ByteView data = stream.Read(size);
    FData = data.toByteArray();
    const std::uint32_t crc = stream.ReadU32();
    if (crc != chunkCrc(FName, FData))
        throw EPngInvalidCRC();
    return true;
}

bool TChunk::SaveToStream(gui::ByteWriter& stream)
{
    WriteChunk(stream, FData);
    return true;
}

void TChunk::WriteChunk(gui::ByteWriter& stream, const QByteArray& data) const
{
    stream.u32be(std::uint32_t(data.size())).bytes(FName).bytes(data).u32be(chunkCrc(FName, data));
}

void TChunkPLTE::Assign(const TChunk& source)
{
    const auto* s = dynamic_cast<const TChunkPLTE*>(&source);
    if (!s)
        throw EPngError(EPngErrorChunksNotCompatible());
    TChunk::Assign(source);
    FCount = s->FCount;
}

bool TChunkPLTE::LoadFromStream(TPNGStream& stream, const QByteArray& chunkName, std::uint32_t size)
{
    TChunk::LoadFromStream(stream, chunkName, size);
    if (size % 3 != 0 || size > 768)
        throw EPNGInvalidPalette();
    FCount = int(size / 3);
    TChunkIHDR& header = Owner().Header();
    const auto& gamma = Owner().GammaTable();
    auto& palette = header.Palette();
    // Indices past a short palette show black.
    palette.fill(gui::clBlack);
    const auto* p = reinterpret_cast<const std::uint8_t*>(FData.constData());
    for (int i = 0; i < FCount; ++i)
        palette[std::size_t(i)] = gui::RGB(gamma[p[3 * i]], gamma[p[3 * i + 1]], gamma[p[3 * i + 2]]);
    return true;
}

bool TChunkPLTE::SaveToStream(gui::ByteWriter& stream)
{
    const TChunkIHDR& header = Owner().Header();
    if (FCount == 0)
        FCount = header.PaletteCount();
    const auto& inverse = Owner().InverseGammaTable();
    QByteArray data;
    data.reserve(FCount * 3);
    for (int i = 0; i < FCount; ++i) {
        const gui::TColor c = header.Palette()[std::size_t(i)];
        data.append(char(inverse[gui::GetRValue(c)]));
        data.append(char(inverse[gui::GetGValue(c)]));
        data.append(char(inverse[gui::GetBValue(c)]));
    }
    WriteChunk(stream, data);
    return true;
}

void TChunkgAMA::Assign(const TChunk& source)
{
    const auto* s = dynamic_cast<const TChunkgAMA*>(&source);
    if (!s)
        throw EPngError(EPngErrorChunksNotCompatible());
    TChunk::Assign(source);
    FGamma = s->FGamma;
}

bool TChunkgAMA::LoadFromStream(TPNGStream& stream, const QByteArray& chunkName, std::uint32_t size)
{
    TChunk::LoadFromStream(stream, chunkName, size);
    if (size != 4)
        return true;
    FGamma = *gui::ByteView(FData).u32be(0);
    Owner().SetGamma(FGamma);
    return true;
}

bool TChunkgAMA::SaveToStream(gui::ByteWriter& stream)
{
    gui::ByteWriter data;
    data.u32be(FGamma);
    WriteChunk(stream, data.data());
    return true;
}

void TChunktRNS::Assign(const TChunk& source)
{
    TChunk::Assign(source);
    if (const auto* s = dynamic_cast<const TChunktRNS*>(&source)) {
        FPaletteValues = s->FPaletteValues;
        FBitTransparency = s->FBitTransparency;
    }
}

bool TChunktRNS::LoadFromStream(TPNGStream& stream, const QByteArray& chunkName, std::uint32_t size)
{
    TChunk::LoadFromStream(stream, chunkName, size);
    if (size > 256)
        throw EPNGInvalidPalette();
    SetData(FData);
    return true;
}

void TChunktRNS::SetData(const QByteArray& data)
{
    FData = data.left(256);
    FPaletteValues.fill(255);
    std::copy(FData.begin(), FData.end(), FPaletteValues.begin());
    const TChunkIHDR& header = Owner().Header();
    switch (header.ColorType) {
    case 0:
        FBitTransparency = FData.size() >= 2;
        break;
    case 2:
        FBitTransparency = FData.size() >= 6;
        break;
    case 3:
        FBitTransparency =
            std::count_if(FPaletteValues.begin(), FPaletteValues.end(), [](std::uint8_t v) { return v != 255; }) == 1;
        break;
    default:
        FBitTransparency = false;
    }
}

int TChunktRNS::TransparentGrey() const
{
    const TChunkIHDR& header = Owner().Header();
    if (header.ColorType != 0 || FData.size() < 2)
        return -1;
    // The storage holds the high byte of a 16-bit sample and 5 x v for a 2-bit one.
    if (header.BitDepth == 16)
        return FPaletteValues[0];
    const int value = (FPaletteValues[0] << 8) | FPaletteValues[1];
    const int scaled = header.BitDepth == 2 ? value * 5 : value;
    return scaled < header.PaletteCount() ? scaled : -1;
}

bool TChunktRNS::SaveToStream(gui::ByteWriter& stream)
{
    QByteArray data(qsizetype(std::min<std::size_t>(std::size_t(FData.size()), 256)), '\0');
    std::copy(FPaletteValues.begin(), FPaletteValues.begin() + data.size(), data.begin());
    const TChunkIHDR& header = Owner().Header();
    // 16-bit images are written with low bytes 0, and so is their transparent colour.
    if (header.BitDepth == 16 && (header.ColorType == 0 || header.ColorType == 2))
        for (qsizetype i = 1; i < data.size(); i += 2)
            data[i] = 0;
    WriteChunk(stream, data);
    return true;
}

void TChunkpHYs::Assign(const TChunk& source)
{
    TChunk::Assign(source);
    if (const auto* s = dynamic_cast<const TChunkpHYs*>(&source)) {
        PPUnitX = s->PPUnitX;
        PPUnitY = s->PPUnitY;
        UnitType = s->UnitType;
    }
}

bool TChunkpHYs::LoadFromStream(TPNGStream& stream, const QByteArray& chunkName, std::uint32_t size)
{
    TChunk::LoadFromStream(stream, chunkName, size);
    if (size == 9) {
        const gui::ByteView v(FData);
        PPUnitX = *v.u32be(0);
        PPUnitY = *v.u32be(4);
        UnitType = *v.u8(8);
    }
    return true;
}

bool TChunkpHYs::SaveToStream(gui::ByteWriter& stream)
{
    gui::ByteWriter data;
    data.u32be(PPUnitX).u32be(PPUnitY).u8(UnitType);
    WriteChunk(stream, data.data());
    return true;
}

void TChunktIME::Assign(const TChunk& source)
{
    TChunk::Assign(source);
    if (const auto* s = dynamic_cast<const TChunktIME*>(&source)) {
        Year = s->Year;
        Month = s->Month;
        Day = s->Day;
        Hour = s->Hour;
        Minute = s->Minute;
        Second = s->Second;
    }
}

bool TChunktIME::LoadFromStream(TPNGStream& stream, const QByteArray& chunkName, std::uint32_t size)
{
    TChunk::LoadFromStream(stream, chunkName, size);
    if (size == 7) {
        const gui::ByteView v(FData);
        Year = *v.u16be(0);
        Month = *v.u8(2);
        Day = *v.u8(3);
        Hour = *v.u8(4);
        Minute = *v.u8(5);
        Second = *v.u8(6);
    }
    return true;
}

bool TChunktIME::SaveToStream(gui::ByteWriter& stream)
{
    gui::ByteWriter data;
    data.u16be(Year).u8(Month).u8(Day).u8(Hour).u8(Minute).u8(Second);
    WriteChunk(stream, data.data());
    return true;
}

void TChunktEXt::Assign(const TChunk& source)
{
    TChunk::Assign(source);
    if (const auto* s = dynamic_cast<const TChunktEXt*>(&source)) {
        Keyword = s->Keyword;
        Text = s->Text;
    }
}

bool TChunktEXt::LoadFromStream(TPNGStream& stream, const QByteArray& chunkName, std::uint32_t size)
{
    TChunk::LoadFromStream(stream, chunkName, size);
    if (size > 2) {
        const qsizetype zero = FData.indexOf('\0');
        // Without a terminator all of it is the keyword.
        Keyword = zero < 0 ? FData : FData.left(zero);
        Text = zero < 0 ? QByteArray() : FData.mid(zero + 1);
    }
    return true;
}

bool TChunktEXt::SaveToStream(gui::ByteWriter& stream)
{
    QByteArray data = Keyword;
    data.append('\0');
    data.append(Text);
    WriteChunk(stream, data);
    return true;
}

bool TChunkzTXt::LoadFromStream(TPNGStream& stream, const QByteArray& chunkName, std::uint32_t size)
{
    TChunk::LoadFromStream(stream, chunkName, size);
    if (size <= 3)
        return true;
    const qsizetype zero = FData.indexOf('\0');
    Keyword = zero < 0 ? FData : FData.left(zero);
    Text.clear();
    if (zero < 0 || zero + 1 >= FData.size() || FData.at(zero + 1) != 0)
        return true;
    const qsizetype from = zero + 2;
    if (auto text = inflateBounded(FData.constData() + from, std::size_t(FData.size() - from), kMaxTextInflate))
        Text = *text;
    return true;
}

bool TChunkzTXt::SaveToStream(gui::ByteWriter& stream)
{
    if (Text.isEmpty())
        Text = " ";
    uLongf length = compressBound(uLong(Text.size()));
    QByteArray packed(qsizetype(length), '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &length, reinterpret_cast<const Bytef*>(Text.constData()),
                  uLong(Text.size()), Owner().CompressionLevel()) != Z_OK)
        return false;
    packed.truncate(qsizetype(length));
    QByteArray data = Keyword;
    data.append('\0');
    data.append('\0');
    data.append(packed);
    WriteChunk(stream, data);
    return true;
}

} // namespace png
