#include "recorder/core/RecordFormat.h"

#include "recorder/core/Mp3Recording.h"
#include "recorder/core/OggRecording.h"
#include "recorder/core/WavWriter.h"
#include "recorder/core/WmaRecording.h"

namespace recorder {

std::unique_ptr<TRecordWriter> TFormatRegistry::Create(int format, const TRecorderSettings& settings) const
{
    const auto it = FFactories.find(format);
    return it == FFactories.end() ? nullptr : it->second(settings);
}

void InstallStandardFormats(TFormatRegistry& registry)
{
    registry.Register(rfWav, [](const TRecorderSettings& s) -> std::unique_ptr<TRecordWriter> {
        return std::make_unique<TWavRecordWriter>(s.option);
    });
    registry.Register(rfMp3, [](const TRecorderSettings& s) -> std::unique_ptr<TRecordWriter> {
        return std::make_unique<TMp3RecordWriter>(s.option);
    });
    registry.Register(rfWma, [](const TRecorderSettings& s) -> std::unique_ptr<TRecordWriter> {
        return std::make_unique<TWmaRecordWriter>(s.wma);
    });
    registry.Register(rfOgg, [](const TRecorderSettings& s) -> std::unique_ptr<TRecordWriter> {
        return std::make_unique<TOggRecordWriter>(s.option);
    });
}

std::int64_t EstimatedSize(int format, std::int64_t seconds, const TRecorderSettings& settings)
{
    const TOptionSettings& o = settings.option;
    switch (format) {
    case rfWav:
        return seconds * PcmFormat(WavBits(o), WavRate(o), WavChannels(o)).byteRate;
    case rfMp3:
        return seconds * Mp3BitRate(o) * 1000 / 8;
    case rfWma:
        return seconds * settings.wma.bit / 8;
    case rfOgg: {
        std::int64_t size = seconds * lists::number(lists::oggBits(), o.oggbit) * 125;
        return o.oggchannel == 0 ? size / 2 : size;
    }
    default:
        return 0;
    }
}

} // namespace recorder
