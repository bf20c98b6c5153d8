#pragma once
// What a recording does to the captured frames before they are kept: the sound-activated gate
// keeps only the stretches that rise above the attack level (for the attack time) until they
// fall below the release level (for the release time); the gain control keeps peaks between
// its low and high level. Runs on the capture thread; the settings are a copy taken at Record.
#include <atomic>
#include <cstdint>
#include <vector>

namespace audioeditor {

struct RecordSettings {
    int attackTimeMs = 100;
    int attackLevelDb = -30;
    int releaseTimeMs = 2000;
    int releaseLevelDb = -40;
    bool gateEnabled = false;
    int agcLowDb = -18;
    int agcHighDb = -6;
    int agcRateMs = 1000;  // time to raise the gain by 6 dB
};

class RecordGate {
public:
    RecordGate(const RecordSettings& settings, int rate, int channels);
    // Interleaved full-scale floats in; the frames to keep appended to out.
    void process(const float* in, std::int64_t frames, std::vector<float>& out);
    // The gain control may be switched during a recording.
    std::atomic<bool> agcEnabled{false};
    double gain() const { return FGain; }
    bool open() const { return FOpen; }

private:
    void processWindow(const float* in, std::int64_t frames, std::vector<float>& out);

    RecordSettings FSettings;
    int FRate;
    int FChannels;
    std::int64_t FWindow;            // frames the level is measured over
    std::vector<float> FCarry;       // an unfinished window
    bool FOpen = false;
    std::int64_t FAbove = 0;         // frames above the attack level in a row
    std::int64_t FBelow = 0;         // frames below the release level in a row
    std::vector<float> FAttack;      // held while the attack time runs
    double FGain = 1.0;
};

} // namespace audioeditor
