// The engine's output format over the format calls: saving writes the chosen format through
// its encoder, converted to the format's rate and channels; headerless opens read the import
// settings the VOX and RAW calls left.
#include "audioeditor/OutputFormat.h"
#include "audioeditor/formats/FileFormatState.h"
#include "audioeditor/formats/FormatEncoder.h"
#include "audioeditor/formats/PlacedSink.h"

#include <QFileDevice>

#include <algorithm>

namespace audioeditor {

namespace {

class EncoderWriter : public FormatWriter {
public:
    EncoderWriter(SaveFormat format, std::unique_ptr<FormatEncoder> encoder, int rate, int channels)
        : FFormat(std::move(format)), FEncoder(std::move(encoder)), FRate(rate), FChannels(channels)
    {
    }

    QString write(const SaveInput& input, QIODevice& out, JobContext& job) override
    {
        const AudioSource& audio = input.audio;
        // Made for the document's format when the format was chosen; a save of other audio
        // (e.g. after a conversion) makes its own.
        if (!FEncoder || audio.rate() != FRate || audio.channels() != FChannels)
            FEncoder = FormatEncoder::create(FFormat, audio.rate(), audio.channels());
        std::unique_ptr<FormatEncoder> encoder = std::move(FEncoder);
        if (input.extraInfo)
            encoder->setMarkers(input.markers);
        // A file of samples at known places is written over the cores.
        auto* file = qobject_cast<QFileDevice*>(&out);
        if (const PlacedSink* placed = encoder->placed(); placed && file && file->handle() >= 0) {
            writePlaced(audio, *placed, *file, job);
            return {};
        }
        encoder->begin(out);
        constexpr std::int64_t kChunk = 16384;
        const std::int64_t frames = audio.frames();
        std::vector<float> buffer(static_cast<std::size_t>(kChunk * audio.channels()));
        for (std::int64_t at = 0; at < frames; at += kChunk) {
            job.checkCancel();
            const std::int64_t n = std::min(kChunk, frames - at);
            audio.readInterleaved(at, n, buffer.data());
            encoder->write(buffer.data(), std::size_t(n));
            job.progress(at + n, frames);
        }
        encoder->finish();
        return {};
    }

private:
    SaveFormat FFormat;
    std::unique_ptr<FormatEncoder> FEncoder;
    int FRate;
    int FChannels;
};

class EncoderFileFormat : public OutputFormat {
public:
    void SetPcm(int rate, int channels, int bits) override { FState.SetPcm(rate, channels, bits); }
    void SetRaw(int codec, int rate, int channels, int bits) override { FState.SetRaw(codec, rate, channels, bits); }
    void SetALaw(int rate, int channels) override { FState.SetALaw(rate, channels); }
    void SetULaw(int rate, int channels) override { FState.SetULaw(rate, channels); }
    void SetAdpcm(int rate, int channels) override { FState.SetAdpcm(rate, channels); }
    void SetGsm(int rate) override { FState.SetGsm(rate); }
    void SetVox(int rate) override { FState.SetVox(rate); }
    void SetDsp() override { FState.SetDsp(); }
    void SetMp2(int rate, int kbps, int mode) override { FState.SetMp2(rate, kbps, mode); }
    void SetMp3Encoder(const IAudioEditor2LameEnc& settings) override { FState.SetMp3Encoder(settings); }
    void SetOgg(int rate, int channels, int nominal, int minimum, int maximum, int quality) override
    {
        FState.SetOgg(rate, channels, nominal, minimum, maximum, quality);
    }
    void SetWmaFormat(int number) override { FState.SetWmaFormat(number); }
    void SetG721(int rate) override { FState.SetG721(rate); }
    void SetG723(int rate, int bits) override { FState.SetG723(rate, bits); }
    void SetG726(int rate, int bits) override { FState.SetG726(rate, bits); }
    void CheckMp2(int rate, int kbps, int mode, bool& ok) override { ok = FState.CheckMp2(rate, kbps, mode); }
    void CheckOgg(int rate, int channels, int nominal, int minimum, int maximum, bool& ok) override
    {
        ok = FState.CheckOgg(rate, channels, nominal, minimum, maximum);
    }

    QString Description() const override { return FState.Description(); }

    // The next headerless open starts from the default import settings again.
    void ResetToDocument(int rate, int channels, int bits, const QString& description) override
    {
        FRate = rate;
        FChannels = channels;
        try {
            FState.setFormat(SaveFormat::Pcm(rate, channels, bits));
        } catch (const gui::Exception&) {
            FState.setFormat(SaveFormat::Dsp());
        }
        FState.setDocumentDescription(description);
        FState.resetImport();
    }

    // Raises here, before any file is touched, when the format cannot be written.
    std::unique_ptr<FormatWriter> Writer() const override
    {
        const SaveFormat& format = FState.format();
        return std::make_unique<EncoderWriter>(format, FormatEncoder::create(format, FRate, FChannels), FRate, FChannels);
    }

    std::unique_ptr<OutputFormat> Copy() const override { return std::make_unique<EncoderFileFormat>(*this); }

    RawImport Import(const QString& extension) const override
    {
        const ImportSettings& s = FState.importSettings();
        if (extension == QLatin1String(".vox"))
            return RawImport{RawImport::Vox, s.voxRate, 1};
        if (extension == QLatin1String(".gsm"))
            return RawImport{RawImport::Gsm, 8000, 1};
        switch (s.rawCodec) {
        case rcPcm: return RawImport{RawImport::Pcm, s.rawRate, s.rawChannels, s.rawBits};
        case rcALaw: return RawImport{RawImport::ALaw, s.rawRate, s.rawChannels};
        case rcULaw: return RawImport{RawImport::ULaw, s.rawRate, s.rawChannels};
        case rcGsm: return RawImport{RawImport::Gsm, s.rawRate, s.rawChannels};
        default:
            throw gui::Exception(QStringLiteral("Headerless ADPCM cannot be opened: choose PCM, A-law or u-law"));
        }
    }

private:
    FileFormatState FState;
    int FRate = 44100;
    int FChannels = 2;
};

} // namespace

std::unique_ptr<OutputFormat> makeFileFormat() { return std::make_unique<EncoderFileFormat>(); }

} // namespace audioeditor
