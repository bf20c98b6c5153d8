// A PNG picture as a whole: its chunk list, reading and writing a file, the storage limit.
#include "png/core/PNGObject.h"

#include "platform/gui/core/FileIO.h"

#include <QFile>

#include <atomic>

namespace png
{
namespace
{

constexpr std::uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
constexpr std::uint32_t kMaxChunkLength = 0x7FFFFFFF;

std::atomic<std::int64_t> gStorageLimit{std::int64_t(512) << 20};

} // namespace

// --- picture

TPNGObject::TPNGObject()
{
    ResetGamma();
}

TPNGObject::~TPNGObject() = default;

std::int64_t TPNGObject::StorageLimit()
{
    return gStorageLimit.load();
}

void TPNGObject::SetStorageLimit(std::int64_t bytes)
{
    gStorageLimit.store(bytes);
}

void TPNGObject::ResetGamma()
{
    for (int i = 0; i < 256; ++i) {
        FGammaTable[std::size_t(i)] = std::uint8_t(i);
        FInverseGammaTable[std::size_t(i)] = std::uint8_t(i);
    }
}

void TPNGObject::SetGamma(std::uint32_t value)
{
    if (value == 0)
        return;
    const double exponent = 1.0 / (double(value) / 100000.0 * 2.2);
    for (int i = 0; i < 256; ++i) {
        const int g =
            i == 0 ? 0 : int(std::clamp<std::int64_t>(gui::Round(255.0 * std::pow(i / 255.0, exponent)), 0, 255));
        FGammaTable[std::size_t(i)] = std::uint8_t(g);
        FInverseGammaTable[std::size_t(g)] = std::uint8_t(i);
    }
}

TChunkIHDR& TPNGObject::Header() const
{
    auto* header = dynamic_cast<TChunkIHDR*>(FChunkList.Item(0));
    if (!header)
        throw EPNGHeaderNotPresent();
    return *header;
}

void TPNGObject::Clear()
{
    FChunkList.Clear();
}

void TPNGObject::Assign(const TPNGObject* source)
{
    if (source == this)
        return;
    Clear();
    if (!source)
        return;
    FFilters = source->FFilters;
    FCompressionLevel = source->FCompressionLevel;
    FInterlaceMethod = source->FInterlaceMethod;
    FMaxIdatSize = source->FMaxIdatSize;
    FGammaTable = source->FGammaTable;
    FInverseGammaTable = source->FInverseGammaTable;
    for (int i = 0; i < source->FChunkList.Count(); ++i) {
        const TChunk* from = source->FChunkList.Item(i);
        TChunk* to = FChunkList.Add(CreateClassChunk(*this, from->Name()));
        to->Assign(*from);
    }
}

int TPNGObject::GetWidth() const
{
    const auto* header = dynamic_cast<const TChunkIHDR*>(FChunkList.Item(0));
    return header ? int(header->Width) : 0;
}

int TPNGObject::GetHeight() const
{
    const auto* header = dynamic_cast<const TChunkIHDR*>(FChunkList.Item(0));
    return header ? int(header->Height) : 0;
}

void TPNGObject::SetWidth(int value)
{
    Resize(value, GetHeight());
}

void TPNGObject::SetHeight(int value)
{
    Resize(GetWidth(), value);
}

void TPNGObject::Resize(int width, int height)
{
    TChunkIHDR& header = Header();
    if (width < 1 || height < 1)
        throw EPNGInvalidNewSize();
    header.Resize(std::uint32_t(width), std::uint32_t(height));
}

void TPNGObject::LoadFromStream(const gui::ByteView& bytes)
{
    Clear();
    ResetGamma();
    TPNGStream stream(bytes);
    const gui::ByteView signature = stream.ReadUpTo(8);
    if (signature.size() != 8 ||
        !std::equal(kSignature, kSignature + 8, reinterpret_cast<const std::uint8_t*>(signature.data())))
        throw EPNGInvalidFileHeader();
    bool hasImageData = false;
    QByteArray name;
    while (name != TChunkIEND::GetName()) {
        const std::uint32_t length = stream.ReadU32();
        name = stream.Read(4).toByteArray();
        if (FChunkList.Count() == 0 && name != TChunkIHDR::GetName())
            throw EPNGIHDRNotFirst();
        // Lengths are not trusted: nothing is allocated for one the stream cannot hold.
        // Image data is decoded as far as it goes before a short stream is reported.
        if (length > kMaxChunkLength || (name != TChunkIDAT::GetName() && length > stream.Remaining()))
            throw EPngUnexpectedEnd();
        if (name == "cHRM" || (name == TChunkIDAT::GetName() && hasImageData)) {
            if (!stream.Skip(std::int64_t(length) + 4))
                throw EPngUnexpectedEnd();
            continue;
        }
        TChunk* chunk = FChunkList.Add(CreateClassChunk(*this, name));
        if (typeid(*chunk) == typeid(TChunk) && name.size() == 4 && name[0] >= 'A' && name[0] <= 'Z')
            throw EPNGUnknownCriticalChunk();
        if (!chunk->LoadFromStream(stream, name, length))
            break;
        if (name == TChunkIDAT::GetName())
            hasImageData = true;
    }
    if (!hasImageData)
        throw EPNGNoImageData();
}

void TPNGObject::SaveToStream(gui::ByteWriter& stream)
{
    stream.bytes(reinterpret_cast<const char*>(kSignature), 8);
    for (int i = 0; i < FChunkList.Count(); ++i)
        FChunkList.Item(i)->SaveToStream(stream);
}

void TPNGObject::LoadFromFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw gui::Exception(QStringLiteral("Cannot open file \"%1\". %2").arg(path, f.errorString()));
    const QByteArray bytes = f.readAll();
    LoadFromStream(gui::ByteView(bytes));
}

void TPNGObject::SaveToFile(const QString& path)
{
    gui::ByteWriter out;
    SaveToStream(out);
    const gui::Result<void> written = gui::writeFileAtomically(path, out.data());
    if (!written)
        throw gui::Exception(written.error());
}

} // namespace png
