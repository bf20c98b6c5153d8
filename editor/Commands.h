#pragma once
// The main window's commands that show a dialog built elsewhere, named as their handlers.
// The road: a menu item or bar button -> Tfrmmain::DialogCommand -> TDialogs::Run, whose
// switch names every command, so a command without its dialog does not compile.
#include <cstdint>

namespace editor {

enum class TDialogCommand : std::uint8_t {
    // File.
    btnnewClick,
    mnuConvertSampleType_OLDClick,
    // The save submenus' entries: WAV, ADPCM, GSM, DSP, VOX, RAW, A-LAW, U-LAW, G721, G723,
    // G726, WMA, OGG, MP3, MP2.
    TBItem18Click,
    TBItem19Click,
    TBItem20Click,
    TBItem21Click,
    TBItem22Click,
    TBItem23Click,
    TBItem24Click,
    TBItem25Click,
    TBItem26Click,
    TBItem27Click,
    TBItem28Click,
    TBItem29Click,
    TBItem30Click,
    TBItem31Click,
    TBItem32Click,
    // View and Tools.
    mnuMarkerList_OLDClick,
    mnuOptions_OLDClick,
    mnuInputDevice_OLDClick,
    mnuOutputDevice_OLDClick,
    // The effects with a dialog, Mix among them.
    btnpastemixClick,
    AmplifyPlusClick,
    AmplifyMinusClick,
    FadeInClick,
    FadeOutClick,
    NormalizeClick,
    FlangerClick,
    ChorusClick,
    VibratoClick,
    DelayClick,
    InsertSilenceClick,
    NotchClick,
    BandPassClick,
    HighPassClick,
    LowPassClick,
    HighShelfClick,
    LowShelfClick,
    PeakEqClick,
    AddNoiseClick,
    CompressorClick,
    ExpanderClick,
    TrimClick,
    TimeStretchClick,
    ResampleClick,
    PitchShiftClick,
    MixStereoChannelsClick,
    // The ten-band equalizer's two uses.
    EqualizerClick,
    FFTClick,
};
// Keep it the last enumerator: tests walk every command up to it.
inline constexpr TDialogCommand kLastDialogCommand = TDialogCommand::FFTClick;

} // namespace editor
