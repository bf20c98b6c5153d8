#pragma once
// The save-format dialogs: each collects its format's values and takes the main window's save
// road (Tfrmmain::SaveAs) with its format call; the save runs once the dialog has closed.
#include "audioeditor/formats/SaveFormat.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace audioeditor {
class IAudioEditor2;
class IAudioEditor2FileFormat;
}

namespace editor {

class TRadioGroup;
class TTrackBar;
class TUpDown;
class Tfrmmain;

// The value lists of the dialogs.
const QList<int>& SaveRates();
const QList<int>& SaveBits();
const QList<int>& SaveBitrates();
// OGG: the nominal list passes T[i + 1], the minimum and maximum lists T[i] ("None" = 0).
const QList<int>& OggBitrateTable();

// Appends the format's extension when the name's, lower-cased, differs. When the completed
// name exists the user is asked first; false: not to be saved.
bool CompleteSaveName(QString& fileName, const QString& extension, QWidget* parent);

// The message of a format check that failed.
QString FormatRefusedText();

class TFormatDialog : public QDialog {
public:
    TFormatDialog(audioeditor::IAudioEditor2& editor, Tfrmmain& main, const QString& name, const QString& caption);

    // The save dialog's filter and title and the extension, set by the command or fixed.
    QString Filter;
    QString Title;
    QString Extension;
    int Tag = 0;

    void Button1Click();  // OK
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

protected:
    void SetSaveRoad(const QString& filter, const QString& title, const QString& extension);
    // The dialog's column with a form of rows at its top.
    QFormLayout* BeginForm();
    // A Mono/Stereo choice under what the column holds.
    TRadioGroup* AddChannels(int chosen, const QString& caption);
    // Puts the OK/Cancel row under the form's controls.
    void AddButtons();
    // Settings kept before the save dialog runs (MP3).
    virtual void BeforeSaveDialog() {}
    // The format call(s); false when a check refused the values.
    virtual bool FormatCall(audioeditor::IAudioEditor2FileFormat& format) = 0;

    audioeditor::IAudioEditor2& FEditor;
    Tfrmmain& FMain;
};

// A list of numbers with one chosen.
QComboBox* NewNumberList(const QList<int>& values, int chosen, QWidget* parent, const QString& name);
int NumberOf(const QComboBox* list);

class Tfrmpcm final : public TFormatDialog {
public:
    Tfrmpcm(audioeditor::IAudioEditor2& editor, Tfrmmain& main);
    QComboBox* cmbFrequency = nullptr;
    TRadioGroup* rgChannels = nullptr;
    QComboBox* cmbBits = nullptr;

protected:
    bool FormatCall(audioeditor::IAudioEditor2FileFormat& format) override;
};

// ADPCM (tag 0), GSM (1) and VOX (2).
class Tfrmadpcm final : public TFormatDialog {
public:
    Tfrmadpcm(audioeditor::IAudioEditor2& editor, Tfrmmain& main);
    QGroupBox* GroupBox1 = nullptr;
    QComboBox* cmbFrequency = nullptr;
    TRadioGroup* rgChannels = nullptr;

protected:
    bool FormatCall(audioeditor::IAudioEditor2FileFormat& format) override;
};

class Tfrmxaw final : public TFormatDialog {
public:
    Tfrmxaw(audioeditor::IAudioEditor2& editor, Tfrmmain& main);
    QComboBox* cmbCompressType = nullptr;
    QComboBox* cmbFrequency = nullptr;
    TRadioGroup* rgChannels = nullptr;
    QComboBox* cmbBits = nullptr;

protected:
    bool FormatCall(audioeditor::IAudioEditor2FileFormat& format) override;
};

// A-law (tag 0) and u-law (1).
class TFrmalaw final : public TFormatDialog {
public:
    TFrmalaw(audioeditor::IAudioEditor2& editor, Tfrmmain& main);
    QGroupBox* GroupBox1 = nullptr;
    QComboBox* cmbFrequency = nullptr;
    TRadioGroup* rgChannels = nullptr;

protected:
    bool FormatCall(audioeditor::IAudioEditor2FileFormat& format) override;
};

// G.721 (tag 0), G.723 (1), G.726 (2).
class Tfrmg72x final : public TFormatDialog {
public:
    Tfrmg72x(audioeditor::IAudioEditor2& editor, Tfrmmain& main);
    QGroupBox* GroupBox1 = nullptr;
    QComboBox* cmbFrequency = nullptr;
    QComboBox* cmbBits = nullptr;

protected:
    bool FormatCall(audioeditor::IAudioEditor2FileFormat& format) override;
};

class Tfrmwma final : public TFormatDialog {
public:
    Tfrmwma(audioeditor::IAudioEditor2& editor, Tfrmmain& main);
    TUpDown* udFormat = nullptr;
    QLineEdit* txtDescription = nullptr;
    void FormatChange();
    // Before each showing.
    void Prepare();

protected:
    bool FormatCall(audioeditor::IAudioEditor2FileFormat& format) override;
};

class Tfrmogg final : public TFormatDialog {
public:
    Tfrmogg(audioeditor::IAudioEditor2& editor, Tfrmmain& main);
    QComboBox* cmbFrequency = nullptr;
    TRadioGroup* rgChannels = nullptr;
    QComboBox* cmbNominal = nullptr;
    QCheckBox* chVBR = nullptr;
    QGroupBox* grpVBR = nullptr;
    QComboBox* cmbMin = nullptr;
    QComboBox* cmbMax = nullptr;
    QCheckBox* chQuality = nullptr;
    QGroupBox* grpQuality = nullptr;
    TTrackBar* tbQuality = nullptr;
    void chVBRClick();
    void chQualityClick();
    int Nominal() const;
    int Minimum() const;
    int Maximum() const;

protected:
    bool FormatCall(audioeditor::IAudioEditor2FileFormat& format) override;
};

class Tfrmmp2 final : public TFormatDialog {
public:
    Tfrmmp2(audioeditor::IAudioEditor2& editor, Tfrmmain& main);
    QComboBox* cmbFrequency = nullptr;
    QComboBox* cmbBitrate = nullptr;
    TRadioGroup* rgChannels = nullptr;

protected:
    bool FormatCall(audioeditor::IAudioEditor2FileFormat& format) override;
};

class Tfrmmp3 final : public TFormatDialog {
public:
    Tfrmmp3(audioeditor::IAudioEditor2& editor, Tfrmmain& main);

    // The dialog's own settings object, filled at OK.
    audioeditor::TAudioEditor2LameEnc AudioEditor2LameEnc1;

    QTabWidget* PageControl1 = nullptr;
    QComboBox* cmbFrequency = nullptr;
    TRadioGroup* rgChannels = nullptr;
    QComboBox* cmbBitrate = nullptr;
    QComboBox* cmbEncoderQuality = nullptr;
    QComboBox* cmbCodingMethod = nullptr;
    QComboBox* cmbVbrBitrate = nullptr;
    QCheckBox* chVbrHeader = nullptr;
    QCheckBox* chEnforceMin = nullptr;
    QGroupBox* grpVbrQuality = nullptr;
    TTrackBar* tbVbrQuality = nullptr;
    QGroupBox* grpAbr = nullptr;
    TTrackBar* tbAbr = nullptr;
    QCheckBox* chHighpass = nullptr;
    TTrackBar* tbHighpassFreq = nullptr;
    TTrackBar* tbHighpassWidth = nullptr;
    QCheckBox* chLowpass = nullptr;
    TTrackBar* tbLowpassFreq = nullptr;
    TTrackBar* tbLowpassWidth = nullptr;
    QCheckBox* chCrc = nullptr;
    QCheckBox* chIso = nullptr;
    QCheckBox* chDiffBlocks = nullptr;
    QCheckBox* chShortBlocks = nullptr;
    QCheckBox* chReservoir = nullptr;
    QComboBox* cmbAth = nullptr;
    QComboBox* cmbEmphasis = nullptr;
    TRadioGroup* rgPreset = nullptr;
    TRadioGroup* rgAltPreset = nullptr;

    void cmbCodingMethodChange();

protected:
    void BeforeSaveDialog() override;
    bool FormatCall(audioeditor::IAudioEditor2FileFormat& format) override;
};

} // namespace editor
