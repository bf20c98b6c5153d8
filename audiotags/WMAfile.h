#pragma once
// The header of a WMA (ASF) file: stream facts and the content description texts.
#include "audiotags/TagFile.h"

#include <QString>

#include <array>
#include <cstdint>

namespace audiotags {

extern const std::array<const char*, 7> WMA_MODE;  // channel names by count 0..6

class TWMAfile final {
public:
    explicit TWMAfile(TReaderProfile profile = rpEditor) : FProfile(profile) {}

    bool Valid() const { return FValid; }
    std::int64_t FileSize() const { return FFileSize; }
    std::uint16_t Channels() const { return FChannels; }
    std::int32_t SampleRate() const { return FSampleRate; }
    double Duration() const { return FDuration; }
    std::int32_t BitRate() const { return FBitRate; }
    QString Title() const { return FTitle; }
    QString Artist() const { return FArtist; }
    QString Album() const { return FAlbum; }
    std::int32_t Track() const { return FTrack; }
    QString Year() const { return FYear; }
    QString Genre() const { return FGenre; }
    QString Comment() const { return FComment; }
    QString ChannelModeName() const;
    // The raw header values the validity rule looks at.
    std::int64_t MaxBitRate() const { return FMaxBitRate; }
    std::int64_t ByteRate() const { return FByteRate; }

    bool LoadStreamFile(const QString& fileName);

private:
    TReaderProfile FProfile;
    bool FValid = false;
    std::int64_t FFileSize = 0;
    std::uint16_t FChannels = 0;
    std::int32_t FSampleRate = 0;
    double FDuration = 0;
    std::int32_t FBitRate = 0;
    QString FTitle, FArtist, FAlbum;
    std::int32_t FTrack = 0;
    QString FYear, FGenre, FComment;
    std::int64_t FMaxBitRate = 0, FByteRate = 0;
};

} // namespace audiotags
