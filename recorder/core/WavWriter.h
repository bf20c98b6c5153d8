#pragma once
// The WAV writer: a 44-byte header, then the PCM as it is captured. The header's two size
// fields are patched with positional writes after every buffer (they never move the writing
// position and cover only bytes already written) and once more at the end.
#include "platform/riff/Riff.h"
#include "recorder/core/PcmFormat.h"
#include "recorder/core/RecordFormat.h"

#include <QString>

#include <atomic>
#include <cstdint>

namespace recorder {

// The largest data size the header's 32-bit RIFF size can describe.
constexpr std::int64_t kWavMaxData = 0xFFFFFFFFll - 36;

class TWavWriter final {
public:
    TWavWriter() = default;
    ~TWavWriter();
    TWavWriter(const TWavWriter&) = delete;
    TWavWriter& operator=(const TWavWriter&) = delete;

    // Creates (or replaces) the file and writes the header. False with ErrorText() on failure.
    bool Create(const QString& path, const TPcmFormat& format);
    // Capture thread. Appends data and patches the header; never more than MaxData() in all.
    // False on a write error.
    bool Write(const std::uint8_t* data, std::int64_t length) noexcept;
    // Any thread: writes the sizes of the data written so far into the header.
    bool Patch() noexcept;
    // Patches and closes. Safe to call twice.
    bool Close();

    bool IsOpen() const { return FFd >= 0; }
    std::int64_t DataWritten() const { return FWritten.load(std::memory_order_acquire); }
    const TPcmFormat& Format() const { return FFormat; }
    QString ErrorText() const { return FError; }
    bool Failed() const { return FFailed.load(std::memory_order_acquire); }

    // The data limit (tests lower it to reach the 4 GiB guard quickly).
    void SetMaxData(std::int64_t bytes) { FMaxData = bytes; }
    std::int64_t MaxData() const { return FMaxData; }

private:
    int FFd = -1;
    TPcmFormat FFormat;
    riff::WaveHeader FHeader{riff::Format{}};
    std::atomic<std::int64_t> FWritten{0};
    std::atomic<bool> FFailed{false};
    std::int64_t FMaxData = kWavMaxData;
    QString FError;
};

// The WAV format of the engine: options' WAV page, the writer above.
class TWavRecordWriter final : public TRecordWriter {
public:
    explicit TWavRecordWriter(const TOptionSettings& options);

    bool Open(const QString& path) override;
    TPcmFormat Target() const override { return FFormat; }
    bool Write(const std::uint8_t* data, std::int64_t length) noexcept override;
    bool Close() override;
    bool NearLimit() const override;
    std::int64_t SecondsBeforeNearLimit() const override;
    QString ErrorText() const override;
    std::int64_t BytesWritten() const override { return FWriter.DataWritten(); }

    TWavWriter& Writer() { return FWriter; }
    // How much room before the limit makes NearLimit() true, in seconds of audio.
    static constexpr int kLimitMarginSeconds = 10;

private:
    // Bytes the file still takes before the margin begins; negative inside it.
    std::int64_t RoomPastMargin() const;

    TPcmFormat FFormat;
    TWavWriter FWriter;
    QString FPath;
};

} // namespace recorder
