#pragma once
// The technical description of an MPEG audio file: first frame, Xing/VBRI header, encoder.
#include "audiotags/ID3v1.h"
#include "audiotags/ID3v2.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

namespace audiotags {

extern const std::array<const char*, 4> MPEG_VERSION;   // by VersionID
extern const std::array<const char*, 4> MPEG_LAYER;     // by LayerID
extern const std::array<const char*, 5> MPEG_CM_MODE;   // by ModeID
extern const std::array<const char*, 4> MPEG_EMPHASIS;  // by EmphasisID
extern const std::array<const char*, 8> MPEG_ENCODER;   // by EncoderID

struct VBRData {
    bool Found = false;
    QByteArray ID;
    std::int32_t Frames = 0;
    std::int32_t Bytes = 0;
    std::uint8_t Scale = 0;
    QByteArray VendorID;
};

struct FrameData {
    bool Found = false;
    std::int64_t Position = 0;
    std::uint16_t Size = 0;
    bool ZeroSideBytes = false;
    std::array<std::uint8_t, 4> Data{};
    std::uint8_t VersionID = 1;
    std::uint8_t LayerID = 0;
    std::uint8_t ProtectionBit = 0;
    std::uint16_t BitRateID = 0;
    std::uint16_t SampleRateID = 3;
    std::uint8_t PaddingBit = 0, PrivateBit = 0;
    std::uint8_t ModeID = 4, ModeExtensionID = 4;
    std::uint8_t CopyrightBit = 0, OriginalBit = 0;
    std::uint8_t EmphasisID = 2;
};

namespace mpeg {
bool IsFrameHeader(const unsigned char* b);
FrameData DecodeHeader(const unsigned char* b);
int BitRateOf(const FrameData& f);     // kbps from the table, 0 when reserved
int SampleRateOf(const FrameData& f);  // Hz, 0 when reserved
int FrameLengthBytes(const FrameData& f);
} // namespace mpeg

class TMPEGaudio final {
public:
    explicit TMPEGaudio(TReaderProfile profile = rpEditor)
        : FProfile(profile), FID3v1(profile), FID3v2(profile) {}

    std::int64_t FileLength() const { return FFileLength; }
    QByteArray VendorTag() const { return FVendorTag; }
    const VBRData& VBR() const { return FVBR; }
    const FrameData& Frame() const { return FFrame; }
    std::int64_t AudioStart() const { return FAudioStart; }
    std::int64_t AudioEnd() const { return FAudioEnd; }
    TID3v1& ID3v1() { return FID3v1; }
    TID3v2& ID3v2() { return FID3v2; }
    const TID3v1& ID3v1() const { return FID3v1; }
    const TID3v2& ID3v2() const { return FID3v2; }

    bool LoadStreamFile(const QString& fileName);

    std::uint16_t BitRate() const;
    int SampleRate() const;
    QString ChannelModeName() const;
    std::int64_t FrameCount() const;
    double Duration() const;
    std::uint8_t EncoderID() const;
    QString EncoderName() const;
    bool IsValidStream() const;

private:
    void resetData();
    bool findFirstFrame(const QByteArray& block);
    int coefficient() const;
    int paddingBytes() const;

    TReaderProfile FProfile;
    std::int64_t FFileLength = 0;
    QByteArray FVendorTag;
    VBRData FVBR;
    FrameData FFrame;
    std::int64_t FAudioStart = 0;
    std::int64_t FAudioEnd = 0;
    TID3v1 FID3v1;
    TID3v2 FID3v2;
};

// What an update does with one tag of an MPEG file.
enum TTagAction : std::uint8_t { taKeep, taWrite, taStrip };

// Both tags of an MPEG file in one update. When both change, the new file is written once,
// through one temporary file renamed over it, so an update cut short leaves both tags as they
// were or both new; one tag alone is written as its own writer does. False, with the file as it
// was, when anything fails; each tag's fields follow the file.
bool UpdateTagsFile(const QString& fileName, TID3v2& v2, TTagAction a2, TID3v1& v1, TTagAction a1);

} // namespace audiotags
