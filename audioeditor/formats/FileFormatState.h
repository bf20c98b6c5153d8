#pragma once
// What the format calls leave behind: the output format of the next save and the import
// settings of the next headerless open.
#include "audioeditor/formats/SaveFormat.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace audioeditor {

struct ImportSettings {
    std::int32_t voxRate = 8000;
    std::int32_t rawCodec = rcPcm;
    std::int32_t rawRate = 44100;
    std::int32_t rawChannels = 2;
    std::int32_t rawBits = 16;
    bool operator==(const ImportSettings&) const = default;
};

class FileFormatState {
public:
    // Each Set* replaces the output format, or raises and keeps it (gui::Exception).
    void SetPcm(std::int32_t rate, std::int32_t channels, std::int32_t bits) { use(SaveFormat::Pcm(rate, channels, bits)); }
    void SetRaw(std::int32_t codec, std::int32_t rate, std::int32_t channels, std::int32_t bits);
    void SetALaw(std::int32_t rate, std::int32_t channels) { use(SaveFormat::ALaw(rate, channels)); }
    void SetULaw(std::int32_t rate, std::int32_t channels) { use(SaveFormat::ULaw(rate, channels)); }
    void SetAdpcm(std::int32_t rate, std::int32_t channels) { use(SaveFormat::Adpcm(rate, channels)); }
    void SetGsm(std::int32_t rate) { use(SaveFormat::Gsm(rate)); }
    void SetVox(std::int32_t rate);
    void SetDsp() { use(SaveFormat::Dsp()); }
    void SetMp2(std::int32_t rate, std::int32_t kbps, std::int32_t mode) { use(SaveFormat::Mp2(rate, kbps, mode)); }
    void SetMp3Encoder(const IAudioEditor2LameEnc& settings) { use(SaveFormat::Mp3(settings)); }
    void SetOgg(std::int32_t rate, std::int32_t channels, std::int32_t nominal, std::int32_t minimum,
                std::int32_t maximum, std::int32_t quality)
    {
        use(SaveFormat::Ogg(rate, channels, nominal, minimum, maximum, quality));
    }
    void SetWmaFormat(std::int32_t number) { use(SaveFormat::Wma(number)); }
    void SetG721(std::int32_t rate) { use(SaveFormat::G721(rate)); }
    void SetG723(std::int32_t rate, std::int32_t bits) { use(SaveFormat::G723(rate, bits)); }
    void SetG726(std::int32_t rate, std::int32_t bits) { use(SaveFormat::G726(rate, bits)); }
    // Whether SetMp2/SetOgg of the same values would succeed. A refusal leaves no usable
    // output format until the next Set*, so a save cannot write another format instead.
    bool CheckMp2(std::int32_t rate, std::int32_t kbps, std::int32_t mode);
    bool CheckOgg(std::int32_t rate, std::int32_t channels, std::int32_t nominal, std::int32_t minimum,
                  std::int32_t maximum);

    const SaveFormat& format() const { return FFormat; }
    void setFormat(const SaveFormat& format) { use(format); }
    // What an opened file was, shown as the description until the next format call.
    void setDocumentDescription(const QString& text) { FDocumentDescription = text; }
    QString Description() const { return FDocumentDescription.isEmpty() ? FFormat.description : FDocumentDescription; }

    const ImportSettings& importSettings() const { return FImport; }
    // An open used them: the next headerless open starts from the defaults again.
    void resetImport() { FImport = ImportSettings{}; }

private:
    void use(const SaveFormat& format)
    {
        FFormat = format;
        FDocumentDescription.clear();
    }
    SaveFormat FFormat = SaveFormat::Dsp();
    QString FDocumentDescription;
    ImportSettings FImport;
};

// Headerless files (.vox, .raw, .pcm, .gsm) read with the import settings.
struct DecodedAudio {
    std::int32_t rate = 0;
    std::int32_t channels = 0;
    std::vector<float> frames;  // interleaved
};
// Raises gui::Exception when the file cannot be read that way.
DecodedAudio readHeaderless(const QString& path, const ImportSettings& settings);
// Whether a name is opened through the import settings (by its extension).
bool isHeaderlessName(const QString& path);

} // namespace audioeditor
