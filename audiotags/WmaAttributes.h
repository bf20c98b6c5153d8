#pragma once
// The WMA attributes the information dialog shows and edits, read and written through
// our ASF attribute editor.
#include <QString>

#include <cstdint>
#include <functional>

namespace audiotags {

struct TTagsData {
    QString EncodedBy, SdkVersion, Genre, Author, Title, AlbumTitle, Composer, Url, TrackNumber, Year, Copyright;
    QString Description, Lyrics;
    std::int32_t BitRateBps = 0;
    std::int64_t FileSizeBytes = 0;
    std::int32_t DurationSeconds = 0;
    bool IsVBR = false;
};

// Where the module's messages go (the dialog shows them in a message box).
void SetWmaMessageHandler(std::function<void(const QString&)> handler);

// Reads the attributes of an existing file and remembers its name for the next save; a
// failed read shows "Could Not Load Tags!" and gives false. Raises gui::Exception with the
// module's texts where the runtime would.
bool LoadWmaAttributes(const QString& fileName, TTagsData& data);
// Writes the attributes to the file of the last load: all of them or, on any failure,
// none, with "Could not save Tags ! (...)" shown. After a failed load nothing is written,
// since the empty fields would delete the file's attributes.
bool SaveWmaAttributes(const TTagsData& data);

} // namespace audiotags
