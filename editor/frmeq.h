#pragma once
// The ten-band equalizer and the FFT filter: one dialog, two modes.
#include <QDialog>

#include <array>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;

namespace audioeditor {
class IAudioEditor2;
}

namespace editor {

class TTrackBar;
class TUpDown;

struct TEqPreset {
    const char* name;
    std::array<int, 10> bands;
};
// The presets in list order.
const std::array<TEqPreset, 19>& EqualizerPresets();

class Tfrmeq final : public QDialog {
public:
    explicit Tfrmeq(audioeditor::IAudioEditor2& editor, QWidget* parent = nullptr);

    // The commands' presets: caption, mode and whether the gain shows.
    void PrepareEqualizer();
    void PrepareFft();

    void cmbEqualizerPresetChange();
    void eq0Change();
    void Button2Click();  // OK
    void Button1Click();  // Cancel
    void reject() override;

    // The arrays OK hands over, from the sliders as they stand.
    std::vector<float> GainCurve() const;
    std::vector<float> BandPoints() const;
    std::vector<float> FftCurve() const;

    std::array<TTrackBar*, 10> eq{};
    std::array<QLabel*, 10> lab{};
    QComboBox* cmbEqualizerPreset = nullptr;
    QLabel* Label10 = nullptr;
    TUpDown* UpDown1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button1 = nullptr;
    int Tag() const { return FTag; }

private:
    void BuildForm();
    audioeditor::IAudioEditor2& FEditor;
    int FTag = 0;
};

} // namespace editor
