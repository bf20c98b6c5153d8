#pragma once
// PNG pictures: an ordered list of chunk objects, the decoded image in our own row
// buffers, and the decoding and encoding of the image data. QtCore only; drawing on a
// canvas and the conversions to and from QImage are defined in the png library.
#include "platform/gui/core/ByteView.h"
#include "platform/gui/core/Color.h"
#include "platform/gui/core/Helpers.h"
#include "platform/gui/core/Rect.h"
#include "png/core/PNGErrors.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class QImage;
namespace gui
{
class Canvas;
}

namespace png
{

enum TFilter : std::uint8_t { pfNone, pfSub, pfUp, pfAverage, pfPaeth };
using TFilters = gui::Set<TFilter>;
enum TInterlaceMethod : std::uint8_t { imNone, imAdam7 };
enum TPNGTransparencyMode : std::uint8_t { ptmNone, ptmBit, ptmPartial };

// CRC-32 as PNG chunks carry it; crc is the running value (start with 0).
std::uint32_t update_crc(std::uint32_t crc, const void* data, std::size_t size);

// A read position over the bytes of a stream.
class TPNGStream
{
public:
    explicit TPNGStream(gui::ByteView bytes) : FBytes(bytes) {}
    std::int64_t Position() const { return FPos; }
    std::int64_t Remaining() const { return FBytes.size() - FPos; }
    // At most count bytes from the position on; the position moves past them.
    gui::ByteView ReadUpTo(std::int64_t count);
    // Exactly count bytes, or EPngUnexpectedEnd.
    gui::ByteView Read(std::int64_t count);
    std::uint32_t ReadU32();
    bool Skip(std::int64_t count);

private:
    gui::ByteView FBytes;
    std::int64_t FPos = 0;
};

class TPNGObject;

class TChunk
{
public:
    explicit TChunk(TPNGObject& owner) : FOwner(owner) {}
    virtual ~TChunk() = default;
    TChunk(const TChunk&) = delete;
    TChunk& operator=(const TChunk&) = delete;

    // The 4-letter name of the class; the plain class has none and takes the name it was read with.
    static QByteArray GetName() { return {}; }
    const QByteArray& Name() const { return FName; }
    void SetName(const QByteArray& name) { FName = name; }
    const QByteArray& Data() const { return FData; }
    std::uint32_t DataSize() const { return std::uint32_t(FData.size()); }
    TPNGObject& Owner() const { return FOwner; }

    virtual void Assign(const TChunk& source);
    virtual bool LoadFromStream(TPNGStream& stream, const QByteArray& chunkName, std::uint32_t size);
    virtual bool SaveToStream(gui::ByteWriter& stream);

protected:
    // Writes length, name, data and CRC.
    void WriteChunk(gui::ByteWriter& stream, const QByteArray& data) const;

    QByteArray FName;
    QByteArray FData;

private:
    TPNGObject& FOwner;
};

class TChunkIEND : public TChunk
{
public:
    using TChunk::TChunk;
    static QByteArray GetName() { return QByteArrayLiteral("IEND"); }
};

// The header, and the decoded image. Pixel rows are 1, 4, 8 or 24 bits per pixel, each
// row padded to 32 bits, top row first; 24-bit pixels are blue, green, red.
class TChunkIHDR : public TChunk
{
public:
    using TChunk::TChunk;
    static QByteArray GetName() { return QByteArrayLiteral("IHDR"); }
    void Assign(const TChunk& source) override;
    bool LoadFromStream(TPNGStream& stream, const QByteArray& chunkName, std::uint32_t size) override;
    bool SaveToStream(gui::ByteWriter& stream) override;

    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    std::uint8_t BitDepth = 0;
    std::uint8_t ColorType = 0;
    std::uint8_t CompressionMethod = 0;
    std::uint8_t FilterMethod = 0;
    std::uint8_t InterlaceMethod = 0;

    int BitsPerPixel() const;
    std::int64_t BytesPerRow() const { return FBytesPerRow; }
    bool HasPalette() const { return ColorType == 0 || ColorType == 3 || ColorType == 4; }
    bool HasAlphaRows() const { return ColorType == 4 || ColorType == 6; }
    // Entries the palette offers: 2^(bits per pixel).
    int PaletteCount() const { return HasPalette() ? 1 << BitsPerPixel() : 0; }

    // (Re)allocates the storage for the header's size and format, all zero.
    void PrepareImageData();
    // The grey palette of n entries through the owner's gamma table.
    void BuildGreyPalette(int n);
    void ResetHalftonePalette();

    std::uint8_t* Row(std::uint32_t y) { return FImageData.data() + std::int64_t(y) * FBytesPerRow; }
    const std::uint8_t* Row(std::uint32_t y) const { return FImageData.data() + std::int64_t(y) * FBytesPerRow; }
    std::uint8_t* AlphaRow(std::uint32_t y) { return FImageAlpha.data() + std::int64_t(y) * Width; }
    const std::uint8_t* AlphaRow(std::uint32_t y) const { return FImageAlpha.data() + std::int64_t(y) * Width; }
    std::uint8_t* ExtraRow(std::uint32_t y) { return FExtraImageData.data() + std::int64_t(y) * FBytesPerRow; }
    const std::uint8_t* ExtraRow(std::uint32_t y) const
    {
        return FExtraImageData.data() + std::int64_t(y) * FBytesPerRow;
    }
    bool HasExtraRows() const { return !FExtraImageData.empty(); }

    std::array<gui::TColor, 256>& Palette() { return FPalette; }
    const std::array<gui::TColor, 256>& Palette() const { return FPalette; }

    // New size keeping what fits (the new area black, its alpha opaque).
    void Resize(std::uint32_t width, std::uint32_t height);

private:
    friend class TPNGObject;
    static std::int64_t RowBytesFor(int bitsPerPixel, std::uint32_t width);
    void Allocate(std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t>& pixels,
                  std::vector<std::uint8_t>& alpha, std::vector<std::uint8_t>& extra) const;

    std::int64_t FBytesPerRow = 0;
    std::vector<std::uint8_t> FImageData;
    std::vector<std::uint8_t> FImageAlpha;
    std::vector<std::uint8_t> FExtraImageData;
    std::array<gui::TColor, 256> FPalette{};
};

class TChunkPLTE : public TChunk
{
public:
    using TChunk::TChunk;
    static QByteArray GetName() { return QByteArrayLiteral("PLTE"); }
    void Assign(const TChunk& source) override;
    bool LoadFromStream(TPNGStream& stream, const QByteArray& chunkName, std::uint32_t size) override;
    bool SaveToStream(gui::ByteWriter& stream) override;
    int Count() const { return FCount; }
    void SetCount(int count) { FCount = count; }

private:
    int FCount = 0;
};

class TChunkIDAT : public TChunk
{
public:
    using TChunk::TChunk;
    static QByteArray GetName() { return QByteArrayLiteral("IDAT"); }
    // Reads this and every following IDAT chunk and decodes the image into the header's storage.
    bool LoadFromStream(TPNGStream& stream, const QByteArray& chunkName, std::uint32_t size) override;
    // Encodes the image afresh as one or more IDAT chunks.
    bool SaveToStream(gui::ByteWriter& stream) override;
};

class TChunkgAMA : public TChunk
{
public:
    using TChunk::TChunk;
    static QByteArray GetName() { return QByteArrayLiteral("gAMA"); }
    void Assign(const TChunk& source) override;
    bool LoadFromStream(TPNGStream& stream, const QByteArray& chunkName, std::uint32_t size) override;
    bool SaveToStream(gui::ByteWriter& stream) override;
    std::uint32_t Gamma() const { return FGamma; }
    void SetGamma(std::uint32_t value) { FGamma = value; }

private:
    std::uint32_t FGamma = 1;
};

class TChunktRNS : public TChunk
{
public:
    using TChunk::TChunk;
    static QByteArray GetName() { return QByteArrayLiteral("tRNS"); }
    void Assign(const TChunk& source) override;
    bool LoadFromStream(TPNGStream& stream, const QByteArray& chunkName, std::uint32_t size) override;
    bool SaveToStream(gui::ByteWriter& stream) override;

    const std::array<std::uint8_t, 256>& PaletteValues() const { return FPaletteValues; }
    bool BitTransparency() const { return FBitTransparency; }
    // Sets the raw data (2 bytes grey, 6 bytes RGB, or palette alpha values) as a load would.
    void SetData(const QByteArray& data);
    // The stored grey sample that is transparent (a palette index of the storage), or -1.
    int TransparentGrey() const;

private:
    friend class TChunkIHDR;
    std::array<std::uint8_t, 256> FPaletteValues{};
    bool FBitTransparency = false;
};

class TChunkpHYs : public TChunk
{
public:
    using TChunk::TChunk;
    static QByteArray GetName() { return QByteArrayLiteral("pHYs"); }
    void Assign(const TChunk& source) override;
    bool LoadFromStream(TPNGStream& stream, const QByteArray& chunkName, std::uint32_t size) override;
    bool SaveToStream(gui::ByteWriter& stream) override;
    std::uint32_t PPUnitX = 0;
    std::uint32_t PPUnitY = 0;
    std::uint8_t UnitType = 0;
};

class TChunktIME : public TChunk
{
public:
    using TChunk::TChunk;
    static QByteArray GetName() { return QByteArrayLiteral("tIME"); }
    void Assign(const TChunk& source) override;
    bool LoadFromStream(TPNGStream& stream, const QByteArray& chunkName, std::uint32_t size) override;
    bool SaveToStream(gui::ByteWriter& stream) override;
    std::uint16_t Year = 0;
    std::uint8_t Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
};

class TChunktEXt : public TChunk
{
public:
    using TChunk::TChunk;
    static QByteArray GetName() { return QByteArrayLiteral("tEXt"); }
    void Assign(const TChunk& source) override;
    bool LoadFromStream(TPNGStream& stream, const QByteArray& chunkName, std::uint32_t size) override;
    bool SaveToStream(gui::ByteWriter& stream) override;
    QByteArray Keyword;
    QByteArray Text;
};

class TChunkzTXt : public TChunktEXt
{
public:
    using TChunktEXt::TChunktEXt;
    static QByteArray GetName() { return QByteArrayLiteral("zTXt"); }
    bool LoadFromStream(TPNGStream& stream, const QByteArray& chunkName, std::uint32_t size) override;
    bool SaveToStream(gui::ByteWriter& stream) override;
};

// The chunk classes by name, in the order registered; an unregistered name gives TChunk.
using TChunkFactory = std::unique_ptr<TChunk> (*)(TPNGObject& owner);
void RegisterChunk(const QByteArray& name, TChunkFactory factory);
// IEND, IHDR, IDAT, PLTE, gAMA, tRNS, pHYs, tIME, tEXt, zTXt.
void RegisterCommonChunks();
void FreeChunkClassList();
QList<QByteArray> RegisteredChunkNames();
std::unique_ptr<TChunk> CreateClassChunk(TPNGObject& owner, const QByteArray& name);

// Owns its chunks; Item out of range gives nullptr.
class TPNGList
{
public:
    int Count() const { return int(FItems.size()); }
    TChunk* Item(int index) const;
    TChunk* Add(std::unique_ptr<TChunk> chunk);
    TChunk* Insert(int index, std::unique_ptr<TChunk> chunk);
    void Remove(TChunk* chunk);
    void Clear() { FItems.clear(); }
    template <typename T> T* ItemFromClass() const
    {
        for (const auto& c : FItems)
            if (auto* t = dynamic_cast<T*>(c.get()))
                return t;
        return nullptr;
    }

private:
    std::vector<std::unique_ptr<TChunk>> FItems;
};

class TPNGObject
{
public:
    TPNGObject();
    virtual ~TPNGObject();
    TPNGObject(const TPNGObject&) = delete;
    TPNGObject& operator=(const TPNGObject&) = delete;

    TFilters Filters() const { return FFilters; }
    void SetFilters(TFilters value) { FFilters = value; }
    int CompressionLevel() const { return FCompressionLevel; }
    void SetCompressionLevel(int value) { FCompressionLevel = std::clamp(value, 0, 9); }
    TInterlaceMethod InterlaceMethod() const { return FInterlaceMethod; }
    void SetInterlaceMethod(TInterlaceMethod value) { FInterlaceMethod = value; }
    std::int32_t MaxIdatSize() const { return FMaxIdatSize; }
    void SetMaxIdatSize(std::int32_t value) { FMaxIdatSize = std::max<std::int32_t>(value, 65535); }
    const std::array<std::uint8_t, 256>& GammaTable() const { return FGammaTable; }
    const std::array<std::uint8_t, 256>& InverseGammaTable() const { return FInverseGammaTable; }
    void ResetGamma();
    // The tables of a gAMA value (gamma x 100000); 0 leaves them.
    void SetGamma(std::uint32_t value);

    TPNGList& ChunkList() { return FChunkList; }
    const TPNGList& ChunkList() const { return FChunkList; }
    // The first chunk as the header, or EPNGHeaderNotPresent.
    TChunkIHDR& Header() const;

    // A black image of the format: IHDR, PLTE (palette images), IDAT, IEND.
    void CreateBlank(std::uint8_t colorType, std::uint8_t bitDepth, int width, int height);
    // nullptr clears; another picture is copied, settings and chunks.
    void Assign(const TPNGObject* source);
    void Clear();

    bool GetEmpty() const { return FChunkList.Count() == 0; }
    int GetWidth() const;
    int GetHeight() const;
    void SetWidth(int value);
    void SetHeight(int value);
    // Raises EPNGInvalidNewSize below 1 x 1.
    void Resize(int width, int height);

    TPNGTransparencyMode TransparencyMode() const;
    bool GetTransparent() const { return TransparencyMode() != ptmNone; }
    gui::TColor TransparentColor() const;

    // The image palette: 2^(bits per pixel) entries, empty for true-colour images.
    std::vector<gui::TColor> GetPalette() const;
    void SetPalette(const std::vector<gui::TColor>& entries);

    virtual gui::TColor GetPixel(int x, int y) const;
    // The stored sample of a grey or palette image (its palette index); -1 elsewhere.
    int PixelIndex(int x, int y) const;
    virtual void SetPixel(int x, int y, gui::TColor color);

    // Loading keeps what was read when it fails part-way, the failing chunk included.
    void LoadFromStream(const gui::ByteView& stream);
    void SaveToStream(gui::ByteWriter& stream);
    void LoadFromFile(const QString& path);
    void SaveToFile(const QString& path);

    // The picture as the drawing modes show it, w x h pixels (scaled, nearest source
    // pixel), onto a 32-bit buffer (0xAARRGGBB, alpha ignored) of what lies below.
    void DrawToBuffer(std::uint32_t* bits, int w, int h, std::int64_t wordsPerLine) const;
    // The colour and alpha of one pixel as drawing sees them (0xAARRGGBB).
    std::uint32_t PixelARGB(int x, int y) const;

    // Defined in the png library (QtGui).
    void Draw(gui::Canvas& canvas, const gui::TRect& rect) const;
    // The bitmap conversions; transparentColor tells the bitmap's key colour.
    void AssignTo(QImage& bitmap, gui::TColor* transparentColor = nullptr) const;
    void Assign(const QImage& bitmap, bool transparent = false, gui::TColor transparentColor = gui::clNone);
    void SaveToClipboardFormat() const;
    void LoadFromClipboardFormat();

    // Image storage above this many bytes raises EPNGOutMemory (512 MiB by default).
    static std::int64_t StorageLimit();
    static void SetStorageLimit(std::int64_t bytes);

private:
    friend class TChunkIHDR;
    friend class TChunkgAMA;

    TFilters FFilters{pfSub};
    int FCompressionLevel = 7;
    TInterlaceMethod FInterlaceMethod = imNone;
    std::int32_t FMaxIdatSize = 65535;
    std::array<std::uint8_t, 256> FGammaTable{};
    std::array<std::uint8_t, 256> FInverseGammaTable{};
    TPNGList FChunkList;
};

} // namespace png
