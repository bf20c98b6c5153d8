// The output formats until the format writers land: 16-bit PCM WAV at the document's rate and
// channels; headerless files open as 16-bit PCM, 44100 Hz stereo (.gsm: 8000 Hz mono).
#include "platform/audioeditor/OutputFormat.h"

namespace audioeditor {

namespace {

class DefaultFileFormat : public OutputFormat {
public:
    void SetPcm(int rate, int channels, int bits) override
    {
        if (bits != 16 || rate != FRate || channels != FChannels)
            missing("This PCM format");
        FWritable = true;
    }
    // Raw codecs 1..4 (PCM, A-law, u-law, GSM) set how headerless files open; saving them is not
    // available here.
    void SetRaw(int codec, int rate, int channels, int) override
    {
        static const RawImport::Codec codecs[] = {RawImport::Pcm16, RawImport::ALaw, RawImport::ULaw, RawImport::Gsm};
        if (codec < 1 || codec > 4 || rate < 1000 || channels < 1 || channels > 2)
            missing("This RAW format");
        FRaw = RawImport{codecs[codec - 1], rate, channels};
        FWritable = false;
    }
    void SetALaw(int, int) override { missing("SetALaw"); }
    void SetULaw(int, int) override { missing("SetULaw"); }
    void SetAdpcm(int, int) override { missing("SetAdpcm"); }
    void SetGsm(int) override { missing("SetGsm"); }
    void SetVox(int rate) override
    {
        FVoxRate = rate;
        FWritable = false;
    }
    void SetDsp() override { missing("SetDsp"); }
    void SetMp2(int, int, int) override { missing("SetMp2"); }
    void SetMp3Encoder(const IAudioEditor2LameEnc&) override { missing("SetMp3Encoder"); }
    void SetOgg(int, int, int, int, int, int) override { missing("SetOgg"); }
    void SetWmaFormat(int) override { missing("SetWmaFormat"); }
    void SetG721(int) override { missing("SetG721"); }
    void SetG723(int, int) override { missing("SetG723"); }
    void SetG726(int, int) override { missing("SetG726"); }
    void CheckMp2(int, int, int, bool& ok) override { ok = false; }
    void CheckOgg(int, int, int, int, int, bool& ok) override { ok = false; }

    QString Description() const override
    {
        return QStringLiteral("PCM %1 Hz, 16 bit, %2").arg(FRate).arg(FChannels == 1 ? QStringLiteral("Mono") : QStringLiteral("Stereo"));
    }
    void ResetToDocument(int rate, int channels) override
    {
        FRate = rate;
        FChannels = channels;
        FWritable = true;
    }
    std::unique_ptr<FormatWriter> Writer() const override
    {
        if (!FWritable)
            missing("Saving in this format");
        return makePcm16WavWriter();
    }
    RawImport Import(const QString& extension) const override
    {
        if (extension == QLatin1String(".gsm"))
            return RawImport{RawImport::Gsm, 8000, 1};
        if (extension == QLatin1String(".vox"))
            return RawImport{RawImport::Vox, FVoxRate, 1};
        return FRaw;
    }

private:
    [[noreturn]] static void missing(const char* name)
    {
        throw gui::Exception(QStringLiteral("%1 is not available yet").arg(QLatin1String(name)));
    }
    int FRate = 44100;
    int FChannels = 2;
    bool FWritable = true;
    RawImport FRaw;
    int FVoxRate = 8000;
};

} // namespace

std::unique_ptr<OutputFormat> makeFileFormat() { return std::make_unique<DefaultFileFormat>(); }

} // namespace audioeditor
