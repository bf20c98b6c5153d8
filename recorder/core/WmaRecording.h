#pragma once
// WMA recordings: the audio layer's encoder writes the file; this side opens it with the
// settings in force and the fixed attributes, feeds it and closes it. Also the [wma]
// settings' way into and out of the options dialog.
#include "platform/audio/Bass.h"
#include "recorder/core/RecordFormat.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace recorder {

// Written into every WMA file, in this order (the list then ends with an empty pair).
const std::vector<std::pair<QString, QString>>& WmaAttributes();

// The encoder's quality or bit rate for the settings in force. There is no VBR WMA
// encoder here, so a stored VBR choice records at the stored bit rate.
audio::DWORD WmaEncoderRate(const TWmaSettings& wma);

// The WMA format of the engine.
class TWmaRecordWriter final : public TRecordWriter {
public:
    explicit TWmaRecordWriter(const TWmaSettings& wma) : FWma(wma) {}
    ~TWmaRecordWriter() override;

    bool Open(const QString& path) override;
    TPcmFormat Target() const override;
    bool Write(const std::uint8_t* data, std::int64_t length) noexcept override;
    bool Close() override;
    QString CaptureFailedText() const override { return QStringLiteral("Error"); }

    audio::HWMENCODE Encoder() const { return FWmaEncoder; }

private:
    void SetWmaTags();

    TWmaSettings FWma;
    audio::HWMENCODE FWmaEncoder = 0;
    bool FFailed = false;
};

// The WMA part of the options dialog as its controls hold it.
struct TWmaDialogState {
    int rateIndex = 1;         // wmaratecom
    int channelIndex = 1;      // wmachannelcom
    bool vbr = false;          // wmavbr
    bool qualityEnabled = false; // wmavbrqualitycom enabled
    QStringList bitItems;      // wmabitcom (kbit/s)
    int bitIndex = -1;
    QStringList qualityItems;  // wmavbrqualitycom
    int qualityIndex = -1;

    friend bool operator==(const TWmaDialogState&, const TWmaDialogState&) = default;
};

// Loading the settings: the dialog shows the stored [wma] values without asking the codec.
// The quality list keeps its items; the first one equal to the stored quality is selected.
TWmaDialogState WmaDialogLoad(const TWmaSettings& stored, const QStringList& qualityItems);

// OK (apply = false) and Apply (apply = true) take the dialog's WMA choice over, only when
// the codec gave a list for it; Apply takes the VBR quality only when VBR is on. A list
// without a selection keeps its figure.
void WmaTakeOver(TWmaSettings& inForce, const TWmaDialogState& dialog, bool listValid, bool apply);

// The items the codec offers for a rate and channel count: bit rates in kbit/s, or VBR
// qualities; none when there is no codec for them ("Can't find codec").
std::optional<QStringList> WmaOfferedItems(int rateIndex, int channelIndex, bool vbr);

} // namespace recorder
