#include "audiotags/MPEGaudio.h"

#include "platform/gui/core/ByteView.h"

#include <cmath>
#include <cstring>

namespace audiotags {

const std::array<const char*, 4> MPEG_VERSION = {"MPEG 2.5", "MPEG ?", "MPEG 2", "MPEG 1"};
const std::array<const char*, 4> MPEG_LAYER = {"Layer ?", "Layer III", "Layer II", "Layer I"};
const std::array<const char*, 5> MPEG_CM_MODE = {"Stereo", "Joint Stereo", "Dual Channel", "Mono", "Unknown"};
const std::array<const char*, 4> MPEG_EMPHASIS = {"None", "50/15 ms", "Unknown", "CCIT J.17"};
const std::array<const char*, 8> MPEG_ENCODER = {"Unknown", "Xing", "FhG", "LAME",
                                                 "Blade",   "GoGo", "Shine", "QDesign"};

namespace {

constexpr int kBlockSize = 3458;
constexpr int kCandidates = 1730;

constexpr std::uint8_t MPEG_VERSION_1 = 3;
constexpr std::uint8_t MPEG_LAYER_I = 3;
constexpr std::uint8_t MPEG_LAYER_II = 2;
constexpr std::uint8_t MPEG_CM_MONO = 3;

// kbps by [MPEG 1?][layer I, II, III][index]
constexpr int kBitRates[2][3][16] = {
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}},
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}}};

constexpr int kSampleRates[4][4] = {
    {11025, 12000, 8000, 0}, {0, 0, 0, 0}, {22050, 24000, 16000, 0}, {44100, 48000, 32000, 0}};

const unsigned char* at(const QByteArray& block, qsizetype i)
{
    return reinterpret_cast<const unsigned char*>(block.constData()) + i;
}

// A 32-bit count of the VBR headers; values that do not fit a signed count are none.
std::int32_t count32(const gui::ByteView& v, std::int64_t offset)
{
    const std::uint32_t n = v.u32be(offset).value_or(0);
    return n >= 0x80000000u ? 0 : static_cast<std::int32_t>(n);
}

VBRData readVbrHeader(const QByteArray& block, std::int64_t frameStart, std::int64_t modeOffset)
{
    const gui::ByteView v(block);
    VBRData vbr;
    const std::int64_t j = frameStart + modeOffset;
    if (v.startsWith(j, "Xing", 4)) {
        vbr.Found = true;
        vbr.ID = "Xing";
        const std::uint32_t flags = v.u32be(j + 4).value_or(0);
        std::int64_t p = j + 8;
        if (flags & 1) {
            vbr.Frames = count32(v, p);
            p += 4;
        }
        if (flags & 2) {
            vbr.Bytes = count32(v, p);
            p += 4;
        }
        if (flags & 4)
            p += 100;
        if (flags & 8) {
            vbr.Scale = v.u8or(p + 3);
            p += 4;
        }
        // LAME's tag holds nine characters: "LAME3.100".
        vbr.VendorID = v.clipped(p, 9).toByteArray();
    }
    // VBRI sits 32 bytes after the header whatever the mode; the mode offset is kept as well.
    for (const std::int64_t k : {j, frameStart + 36}) {
        if (v.startsWith(k, "VBRI", 4)) {
            vbr = VBRData{};
            vbr.Found = true;
            vbr.ID = "VBRI";
            vbr.Scale = v.u8or(k + 9);
            vbr.Bytes = count32(v, k + 10);
            vbr.Frames = count32(v, k + 14);
            break;
        }
    }
    return vbr;
}

QByteArray findEncoderTag(const QByteArray& block, std::int64_t span)
{
    const std::int64_t windows = span > 3450 ? 3451 : span + 1;
    const char* data = block.constData();
    for (std::int64_t k = 0; k < windows; ++k) {
        const std::int64_t start = block.size() - 8 - k;
        if (start < 0)
            break;
        const char* p = data + start;  // at least eight bytes to the block's end
        if (p[0] == 'L' && std::memcmp(p, "LAME", 4) == 0)
            return block.mid(start, 9);
        if (p[0] == 'G' && std::memcmp(p, "GOGO", 4) == 0)
            return "GOGO";
    }
    return {};
}

} // namespace

namespace mpeg {

bool IsFrameHeader(const unsigned char* b)
{
    return b[0] == 0xFF && b[1] >= 0xE0 && ((b[1] >> 3) & 3) != 1 && ((b[1] >> 1) & 3) != 0 && b[2] < 0xF0 &&
           b[2] > 0x0F && ((b[2] >> 2) & 3) != 3 && (b[3] & 3) != 2;
}

FrameData DecodeHeader(const unsigned char* b)
{
    FrameData f;
    std::copy(b, b + 4, f.Data.begin());
    f.VersionID = (b[1] >> 3) & 3;
    f.LayerID = (b[1] >> 1) & 3;
    f.ProtectionBit = (b[1] & 1) ? 0 : 1;
    f.BitRateID = b[2] >> 4;
    f.SampleRateID = (b[2] >> 2) & 3;
    f.PaddingBit = (b[2] >> 1) & 1;
    f.PrivateBit = b[2] & 1;
    f.ModeID = b[3] >> 6;
    f.ModeExtensionID = (b[3] >> 4) & 3;
    f.CopyrightBit = (b[3] >> 3) & 1;
    f.OriginalBit = (b[3] >> 2) & 1;
    f.EmphasisID = b[3] & 3;
    return f;
}

int BitRateOf(const FrameData& f)
{
    if (f.VersionID == 1 || f.LayerID == 0 || f.BitRateID > 15)
        return 0;
    return kBitRates[f.VersionID == MPEG_VERSION_1 ? 1 : 0][3 - f.LayerID][f.BitRateID];
}

int SampleRateOf(const FrameData& f)
{
    return f.VersionID < 4 && f.SampleRateID < 4 ? kSampleRates[f.VersionID][f.SampleRateID] : 0;
}

int FrameLengthBytes(const FrameData& f)
{
    const std::int64_t hz = SampleRateOf(f);
    const std::int64_t bps = std::int64_t{BitRateOf(f)} * 1000;
    if (hz == 0)
        return 0;
    // Layer I counts 4-byte slots of 384 samples in every version.
    if (f.LayerID == MPEG_LAYER_I)
        return static_cast<int>((12 * bps / hz + f.PaddingBit) * 4);
    const int coefficient = f.VersionID == MPEG_VERSION_1 || f.LayerID == MPEG_LAYER_II ? 144 : 72;
    return static_cast<int>(coefficient * bps / hz + f.PaddingBit);
}

} // namespace mpeg

void TMPEGaudio::resetData()
{
    FFileLength = 0;
    FVendorTag.clear();
    FVBR = VBRData{};
    FFrame = FrameData{};
    FAudioStart = 0;
    FAudioEnd = 0;
    FID3v1.ResetData();
    FID3v2.ResetData();
}

bool TMPEGaudio::findFirstFrame(const QByteArray& block)
{
    const qsizetype n = block.size();
    for (qsizetype i = 0; i < kCandidates && i + 4 <= n; ++i) {
        if (!mpeg::IsFrameHeader(at(block, i)))
            continue;
        FrameData f = mpeg::DecodeHeader(at(block, i));
        const int length = mpeg::FrameLengthBytes(f);
        if (length <= 0 || i + length + 4 > n || !mpeg::IsFrameHeader(at(block, i + length)))
            continue;
        f.Found = true;
        f.Position = i;
        f.Size = static_cast<std::uint16_t>(length);
        f.ZeroSideBytes = i + 10 <= n && block.mid(i + 4, 6) == QByteArray(6, '\0');
        FFrame = f;
        const bool mono = f.ModeID == MPEG_CM_MONO;
        const std::int64_t offset = f.VersionID == MPEG_VERSION_1 ? (mono ? 21 : 36) : (mono ? 13 : 21);
        FVBR = readVbrHeader(block, i, offset);
        return true;
    }
    return false;
}

bool TMPEGaudio::LoadStreamFile(const QString& fileName)
{
    resetData();
    TagFile file;
    if (!file.open(fileName))
        return false;
    if (!FID3v2.LoadTagFile(file) || !FID3v1.LoadTagFile(file, FID3v2.Size()))
        return false;
    FFileLength = file.size();
    const std::int64_t base = FID3v2.Size();

    std::optional<QByteArray> block = file.readUpTo(base, kBlockSize);
    if (!block)
        return false;
    std::int64_t blockStart = base;
    bool found = findFirstFrame(*block);
    if (FProfile == rpEditor) {
        FVendorTag = findEncoderTag(*block, 5 * std::int64_t{FFrame.Size});
        // Blocks overlap so that every offset is a candidate once.
        while (!found && block->size() == kBlockSize) {
            blockStart += kCandidates;
            block = file.readUpTo(blockStart, kBlockSize);
            if (!block)
                return false;
            found = findFirstFrame(*block);
        }
    } else if (!found && block->size() == kBlockSize) {
        blockStart = (FFileLength - base) / 2;
        block = file.readUpTo(blockStart, kBlockSize);
        if (!block)
            return false;
        found = findFirstFrame(*block);
    }
    if (!found) {
        resetData();
        return true;
    }

    FAudioStart = blockStart + FFrame.Position;
    if (FProfile == rpEditor) {
        FFrame.Position = FAudioStart;
        FAudioEnd = FFileLength - FID3v1.TotalTagSize();
        if (FVendorTag.isEmpty()) {
            const std::int64_t start = std::max(FAudioEnd - kBlockSize, FAudioStart);
            const std::optional<QByteArray> tail = file.readUpTo(start, std::min<std::int64_t>(kBlockSize, FAudioEnd - start));
            if (!tail)
                return false;
            FVendorTag = findEncoderTag(*tail, 5 * std::int64_t{FFrame.Size});
        }
    } else {
        FAudioEnd = FFileLength - (FID3v1.Exists() ? 128 : 0);
        if (!FVBR.Found) {
            const std::int64_t start = std::max<std::int64_t>(0, FAudioEnd - kBlockSize);
            const std::optional<QByteArray> tail = file.readUpTo(start, kBlockSize);
            if (!tail)
                return false;
            FVendorTag = findEncoderTag(*tail, 5 * std::int64_t{FFrame.Size});
        }
    }
    return true;
}

int TMPEGaudio::coefficient() const
{
    if (FFrame.LayerID == MPEG_LAYER_I)
        return 48;  // 384 samples per frame in every version
    if (FFrame.VersionID == MPEG_VERSION_1 || FFrame.LayerID == MPEG_LAYER_II)
        return 144;
    return 72;
}

int TMPEGaudio::paddingBytes() const
{
    if (!FFrame.PaddingBit)
        return 0;
    return FFrame.LayerID == MPEG_LAYER_I ? 4 : 1;
}

std::uint16_t TMPEGaudio::BitRate() const
{
    const int hz = SampleRate();
    if (FVBR.Found && FVBR.Frames > 0 && hz > 0) {
        const double perFrame = static_cast<double>(FVBR.Bytes) / FVBR.Frames - paddingBytes();
        return RoundToWord(perFrame * hz / coefficient() / 1000.0);
    }
    return static_cast<std::uint16_t>(mpeg::BitRateOf(FFrame));
}

int TMPEGaudio::SampleRate() const
{
    return mpeg::SampleRateOf(FFrame);
}

QString TMPEGaudio::ChannelModeName() const
{
    return QString::fromLatin1(MPEG_CM_MODE[std::min<std::size_t>(FFrame.ModeID, 4)]);
}

std::int64_t TMPEGaudio::FrameCount() const
{
    if (FVBR.Found)
        return FVBR.Frames;
    return FFrame.Size == 0 ? 0 : (FAudioEnd - FAudioStart) / FFrame.Size;
}

double TMPEGaudio::Duration() const
{
    if (!FFrame.Found)
        return 0;
    const int hz = SampleRate();
    if (FVBR.Found && FVBR.Frames > 0)
        return hz > 0 ? static_cast<double>(coefficient()) * FVBR.Frames * 8 / hz : 0;
    const int kbps = mpeg::BitRateOf(FFrame);
    return kbps > 0 ? static_cast<double>(FAudioEnd - FAudioStart) / kbps / 1000 * 8 : 0;
}

std::uint8_t TMPEGaudio::EncoderID() const
{
    if (!FFrame.Found)
        return 0;
    if (FVBR.Found) {
        if (FVendorTag.startsWith("LAME"))
            return 3;
        if (FVBR.ID == "VBRI")
            return 2;
        const QByteArray& vendor = FVBR.VendorID;
        const bool known = vendor.startsWith("LAME") || vendor.startsWith("GOGO") || vendor.startsWith("MPGE");
        if (FVBR.ID == "Xing" && !known)
            return 1;
        if (vendor.startsWith("GOGO") || vendor.startsWith("MPGE"))
            return 5;
        return vendor.startsWith("LAME") ? 3 : 0;
    }
    std::uint8_t a = FFrame.OriginalBit && FFrame.ProtectionBit ? 3 : 2;
    if (mpeg::BitRateOf(FFrame) <= 160 && FFrame.ModeID == 0)
        a = 4;
    if (FFrame.CopyrightBit && FFrame.OriginalBit && !FFrame.ProtectionBit)
        a = 1;
    if (FFrame.ZeroSideBytes && FFrame.OriginalBit)
        a = 1;
    if (FFrame.LayerID == MPEG_LAYER_II)
        a = 7;
    if (FFrame.ModeID == 2 && FFrame.ProtectionBit)
        a = 6;
    if (FVendorTag.startsWith("GOGO"))
        return 5;
    if (FVendorTag.startsWith("LAME"))
        return 3;
    return a;
}

QString TMPEGaudio::EncoderName() const
{
    const std::uint8_t id = EncoderID();
    QString name = QString::fromLatin1(MPEG_ENCODER[id]);
    const QByteArray tag = FVendorTag.isEmpty() ? FVBR.VendorID : FVendorTag;
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (id == 3 && tag.size() > 7 && digit(tag[4]) && tag[5] == '.' && digit(tag[6]) && digit(tag[7])) {
        // Every digit of the minor version: "LAME3.100" is 3.100, not 3.10.
        qsizetype end = 8;
        while (end < tag.size() && digit(tag[end]))
            ++end;
        name = QStringLiteral("LAME ") + QString::fromLatin1(tag.mid(4, end - 4));
    }
    return name;
}

bool TMPEGaudio::IsValidStream() const
{
    const std::uint16_t rate = BitRate();
    return FFrame.Found && rate >= 8 && rate <= 448 && Duration() >= 0.1;
}

bool UpdateTagsFile(const QString& fileName, TID3v2& v2, TTagAction a2, TID3v1& v1, TTagAction a1)
{
    if (a1 == taKeep || a2 == taKeep) {
        const bool ok1 = a1 == taKeep || (a1 == taWrite ? v1.WriteTagFile(fileName) : v1.StripTagFile(fileName));
        const bool ok2 = a2 == taKeep || (a2 == taWrite ? v2.WriteTagFile(fileName) : v2.StripTagFile(fileName));
        return ok1 && ok2;
    }
    const std::optional<TID3v2::HeadChange> head = a2 == taWrite ? v2.PlanWrite(fileName) : v2.PlanStrip(fileName);
    const std::optional<TID3v1::TrailerChange> tail = a1 == taWrite ? v1.PlanWrite(fileName) : v1.PlanStrip(fileName);
    if (!head || !tail || tail->fileSize - tail->oldLength < head->oldSize || !EnsureOwnerWritable(fileName))
        return false;
    if (!RewriteWithCopy(fileName, head->head, head->oldSize, tail->fileSize - tail->oldLength, tail->trailer))
        return false;
    v2.Applied(*head);
    v1.Applied(*tail);
    return true;
}

} // namespace audiotags
