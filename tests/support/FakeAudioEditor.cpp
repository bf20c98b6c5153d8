#include "tests/support/FakeAudioEditor.h"

namespace audioeditor {

namespace {

QString argText(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Float:
    case QMetaType::Double:
        return QString::number(v.toDouble());
    case QMetaType::QString:
        return QLatin1Char('"') + v.toString() + QLatin1Char('"');
    default:
        return v.toString();
    }
}

std::vector<float> toVector(std::span<const float> s) { return {s.begin(), s.end()}; }

QString arrayArg(std::span<const float> s) { return QStringLiteral("[%1]").arg(s.size()); }

// Reads and writes "<prefix>.<name>" through the fake, logging both.
class Part {
public:
    Part(FakeAudioEditor& fake, QString prefix) : f(fake), p(std::move(prefix)) {}

protected:
    QVariant get(const QString& name, const QVariant& fallback) const { return f.read(key(name), fallback); }
    void put(const QString& name, const QVariant& value)
    {
        f.call(p + QStringLiteral(".Set") + name, {value});
        f.write(key(name), value);
    }
    void act(const QString& name, const QVariantList& args = {}) { f.call(p + QLatin1Char('.') + name, args); }
    virtual QString key(const QString& name) const { return p + QLatin1Char('.') + name; }

    FakeAudioEditor& f;
    QString p;
};

class FakeFileInfo : public IAudioEditor2FileInfo, Part {
public:
    explicit FakeFileInfo(FakeAudioEditor& fake) : Part(fake, QStringLiteral("FileInfo")) {}
    std::uint32_t SampleRate() const override { return get(QStringLiteral("SampleRate"), 44100).toUInt(); }
    int Channels() const override { return get(QStringLiteral("Channels"), 2).toInt(); }
    QString Description() const override { return get(QStringLiteral("Description"), QString()).toString(); }
    bool SaveExtraInfo() const override { return get(QStringLiteral("SaveExtraInfo"), false).toBool(); }
    void SetSaveExtraInfo(bool value) override { put(QStringLiteral("SaveExtraInfo"), value); }
};

class FakeLine : public IAudioEditor2DeviceLine, Part {
public:
    FakeLine(FakeAudioEditor& fake, const QString& device, const int& number)
        : Part(fake, device + QStringLiteral(".Line")), FBase(device), FDevice(number)
    {
    }
    int HighestLine() const override { return f.read(devicePrefix() + QStringLiteral(".Line.HighestLine"), 0).toInt(); }
    void SelectLine(int line) override
    {
        act(QStringLiteral("SelectLine"), {line});
        FLine = line;
    }
    QString LineName() const override { return get(QStringLiteral("LineName"), QString()).toString(); }
    QString ControlName(int control) const override
    {
        return get(QStringLiteral("ControlName[%1]").arg(control), QString()).toString();
    }
    int HighestControl() const override { return get(QStringLiteral("HighestControl"), -1).toInt(); }
    int Balance() const override { return get(QStringLiteral("Balance"), 50).toInt(); }
    void SetBalance(int value) override { put(QStringLiteral("Balance"), value); }
    int Volume() const override { return get(QStringLiteral("Volume"), 65535).toInt(); }
    void SetVolume(int value) override { put(QStringLiteral("Volume"), value); }
    QVariant ControlValue(int control) const override
    {
        return get(QStringLiteral("ControlValue[%1]").arg(control), 0);
    }
    void SetControlValue(int control, const QVariant& value) override
    {
        act(QStringLiteral("SetControlValue"), {control, value});
        f.write(key(QStringLiteral("ControlValue[%1]").arg(control)), value);
    }
    int Switch() const override { return get(QStringLiteral("Switch"), 0).toInt(); }
    void SetSwitch(int value) override { put(QStringLiteral("Switch"), value); }

private:
    QString devicePrefix() const { return FBase + QStringLiteral("[%1]").arg(FDevice); }
    QString key(const QString& name) const override
    {
        return devicePrefix() + QStringLiteral(".Line[%1].").arg(FLine) + name;
    }
    QString FBase;
    const int& FDevice;
    int FLine = 0;
};

class FakeDevice : public IAudioEditor2Device, Part {
public:
    FakeDevice(FakeAudioEditor& fake, const QString& prefix) : Part(fake, prefix), FLine(fake, prefix, FDevice) {}
    int HighestDevice() const override { return get(QStringLiteral("HighestDevice"), 0).toInt(); }
    int CurrentDevice() const override { return get(QStringLiteral("CurrentDevice"), 0).toInt(); }
    void SelectDevice(int device) override
    {
        act(QStringLiteral("SelectDevice"), {device});
        FDevice = device;
    }
    QString DeviceName() const override
    {
        return f.read(p + QStringLiteral("[%1].DeviceName").arg(FDevice), QString()).toString();
    }
    IAudioEditor2DeviceLine& Line() override { return FLine; }
    int BufferSize() const override { return get(QStringLiteral("BufferSize"), 500).toInt(); }
    void SetBufferSize(int ms) override { put(QStringLiteral("BufferSize"), ms); }
    int BufferTick() const override { return get(QStringLiteral("BufferTick"), 50).toInt(); }
    void SetBufferTick(int ms) override { put(QStringLiteral("BufferTick"), ms); }
    int BufferCount() const override { return get(QStringLiteral("BufferCount"), 10).toInt(); }
    void SetBufferCount(int count) override { put(QStringLiteral("BufferCount"), count); }

private:
    int FDevice = 0;
    FakeLine FLine;
};

class FakeRecorder : public IAudioEditor2Recorder, Part {
public:
    explicit FakeRecorder(FakeAudioEditor& fake) : Part(fake, QStringLiteral("Recorder")) {}
    int AttackTime() const override { return get(QStringLiteral("AttackTime"), 100).toInt(); }
    void SetAttackTime(int v) override { put(QStringLiteral("AttackTime"), v); }
    int AttackLevel() const override { return get(QStringLiteral("AttackLevel"), -30).toInt(); }
    void SetAttackLevel(int v) override { put(QStringLiteral("AttackLevel"), v); }
    int ReleaseTime() const override { return get(QStringLiteral("ReleaseTime"), 1000).toInt(); }
    void SetReleaseTime(int v) override { put(QStringLiteral("ReleaseTime"), v); }
    int ReleaseLevel() const override { return get(QStringLiteral("ReleaseLevel"), -40).toInt(); }
    void SetReleaseLevel(int v) override { put(QStringLiteral("ReleaseLevel"), v); }
    bool AccuEnabled() const override { return get(QStringLiteral("AccuEnabled"), false).toBool(); }
    void SetAccuEnabled(bool v) override { put(QStringLiteral("AccuEnabled"), v); }
    int AgcLowLevel() const override { return get(QStringLiteral("AgcLowLevel"), -20).toInt(); }
    void SetAgcLowLevel(int v) override { put(QStringLiteral("AgcLowLevel"), v); }
    int AgcHighLevel() const override { return get(QStringLiteral("AgcHighLevel"), -6).toInt(); }
    void SetAgcHighLevel(int v) override { put(QStringLiteral("AgcHighLevel"), v); }
    int AgcRate() const override { return get(QStringLiteral("AgcRate"), 500).toInt(); }
    void SetAgcRate(int v) override { put(QStringLiteral("AgcRate"), v); }
    bool AgcEnabled() const override { return get(QStringLiteral("AgcEnabled"), false).toBool(); }
    void SetAgcEnabled(bool v) override { put(QStringLiteral("AgcEnabled"), v); }
};

class FakeTransform : public IAudioEditor2Transform, Part {
public:
    explicit FakeTransform(FakeAudioEditor& fake) : Part(fake, QStringLiteral("Transform")) {}
    void Resample(float a) override { run(QStringLiteral("Resample"), {a}); }
    void PitchShift(float a) override { run(QStringLiteral("PitchShift"), {a}); }
    void TimeStretch(float a) override { run(QStringLiteral("TimeStretch"), {a}); }
    void AddNoise(float a, int b) override { run(QStringLiteral("AddNoise"), {a, b}); }
    void Trim(float a, float b, int c) override { run(QStringLiteral("Trim"), {a, b, c}); }
    void InsertSilence(int a) override { run(QStringLiteral("InsertSilence"), {a}); }
    void MixChannels(float a, float b, float c, float d) override { run(QStringLiteral("MixChannels"), {a, b, c, d}); }
    void DeleteSilence() override { run(QStringLiteral("DeleteSilence"), {}); }
    void Reverse() override { run(QStringLiteral("Reverse"), {}); }
    void Invert() override { run(QStringLiteral("Invert"), {}); }
    void Amplify(float a) override { run(QStringLiteral("Amplify"), {a}); }
    void Fade(float a, float b) override { run(QStringLiteral("Fade"), {a, b}); }
    void Normalize(float a, bool b) override { run(QStringLiteral("Normalize"), {a, b}); }
    void Vibrato(float a, float b, float c) override { run(QStringLiteral("Vibrato"), {a, b, c}); }
    void Envelope(std::span<const float> points) override
    {
        f.keepArrays({toVector(points)});
        run(QStringLiteral("Envelope"), {arrayArg(points)});
    }
    void Compress(float a, float b, float c) override { run(QStringLiteral("Compress"), {a, b, c}); }
    void Expand(float a, float b, float c) override { run(QStringLiteral("Expand"), {a, b, c}); }
    void Delay(float a, float b, float c) override { run(QStringLiteral("Delay"), {a, b, c}); }
    void Flanger(float a, float b, float c, float d, float e, float g) override
    {
        run(QStringLiteral("Flanger"), {a, b, c, d, e, g});
    }
    void Chorus(float a, float b, float c, float d, float e, float g) override
    {
        run(QStringLiteral("Chorus"), {a, b, c, d, e, g});
    }
    void LowPass(float a, float b) override { run(QStringLiteral("LowPass"), {a, b}); }
    void HighPass(float a, float b) override { run(QStringLiteral("HighPass"), {a, b}); }
    void BandPass(float a, float b) override { run(QStringLiteral("BandPass"), {a, b}); }
    void Notch(float a, float b) override { run(QStringLiteral("Notch"), {a, b}); }
    void PeakEq(float a, float b, float c) override { run(QStringLiteral("PeakEq"), {a, b, c}); }
    void LowShelf(float a, float b, float c) override { run(QStringLiteral("LowShelf"), {a, b, c}); }
    void HighShelf(float a, float b, float c) override { run(QStringLiteral("HighShelf"), {a, b, c}); }
    void Equalize(std::span<const float> g, std::span<const float> p2) override
    {
        f.keepArrays({toVector(g), toVector(p2)});
        run(QStringLiteral("Equalize"), {arrayArg(g), arrayArg(p2)});
    }
    void FftFilter(std::span<const float> c) override
    {
        f.keepArrays({toVector(c)});
        run(QStringLiteral("FftFilter"), {arrayArg(c)});
    }
    void FirFilter(std::span<const float> a, std::span<const float> b, std::span<const float> c, int taps) override
    {
        f.keepArrays({toVector(a), toVector(b), toVector(c)});
        run(QStringLiteral("FirFilter"), {arrayArg(a), arrayArg(b), arrayArg(c), taps});
    }
    bool Smoothing() const override { return get(QStringLiteral("Smoothing"), false).toBool(); }
    void SetSmoothing(bool v) override { put(QStringLiteral("Smoothing"), v); }
    int CrossfadeTime() const override { return get(QStringLiteral("CrossfadeTime"), 10).toInt(); }
    void SetCrossfadeTime(int v) override { put(QStringLiteral("CrossfadeTime"), v); }

private:
    // Arrays show as their size; a QString argument would be quoted, so pass raw text.
    void run(const QString& name, QVariantList args)
    {
        for (QVariant& a : args)
            if (a.typeId() == QMetaType::QString)
                a = QVariant::fromValue(QByteArray(a.toString().toUtf8()));
        f.job(p + QLatin1Char('.') + name, args);
    }
};

class FakePosition : public IAudioEditor2Position, Part {
public:
    explicit FakePosition(FakeAudioEditor& fake) : Part(fake, QStringLiteral("Position")) {}
    std::int64_t SelectionStart() const override { return get(QStringLiteral("SelectionStart"), 0).toLongLong(); }
    void SetSelectionStart(std::int64_t v) override { put(QStringLiteral("SelectionStart"), qint64(v)); }
    std::int64_t SelectionEnd() const override { return get(QStringLiteral("SelectionEnd"), 0).toLongLong(); }
    void SetSelectionEnd(std::int64_t v) override { put(QStringLiteral("SelectionEnd"), qint64(v)); }
    std::int64_t ViewStart() const override { return get(QStringLiteral("ViewStart"), 0).toLongLong(); }
    void SetViewStart(std::int64_t v) override { put(QStringLiteral("ViewStart"), qint64(v)); }
    std::int64_t ViewEnd() const override { return get(QStringLiteral("ViewEnd"), 0).toLongLong(); }
    void SetViewEnd(std::int64_t v) override { put(QStringLiteral("ViewEnd"), qint64(v)); }
    std::int64_t Cursor() const override { return get(QStringLiteral("Cursor"), 0).toLongLong(); }
    void SetCursor(std::int64_t v) override { put(QStringLiteral("Cursor"), qint64(v)); }
    std::int64_t Length() const override { return get(QStringLiteral("Length"), 0).toLongLong(); }
};

class FakeChannel : public IAudioEditor2Channel, Part {
public:
    explicit FakeChannel(FakeAudioEditor& fake) : Part(fake, QStringLiteral("Channel")) {}
    int ChannelCount() const override { return get(QStringLiteral("ChannelCount"), 2).toInt(); }
    void SelectChannel(int channel) override
    {
        act(QStringLiteral("SelectChannel"), {channel});
        FSelected = channel;
    }
    bool EnableChannel() const override { return get(enableKey(), true).toBool(); }
    void SetEnableChannel(bool value) override
    {
        act(QStringLiteral("SetEnableChannel"), {value});
        f.write(key(enableKey()), value);
    }

private:
    QString enableKey() const { return QStringLiteral("EnableChannel[%1]").arg(FSelected); }
    int FSelected = 1;
};

class FakeMarkers : public IAudioEditor2Markers, Part {
    template <class F>
    auto logged(const QString& name, F&& f2) const -> decltype(f2())
    {
        f.read(key(name), QVariant());
        return f2();
    }

public:
    explicit FakeMarkers(FakeAudioEditor& fake) : Part(fake, QStringLiteral("Markers")) {}
    void Add(std::int64_t pos, std::int64_t len, const QString& label, const QString& note, const QString& text, int a,
             int b, int c, int d) override
    {
        act(QStringLiteral("Add"), {qint64(pos), qint64(len), label, note, text, a, b, c, d});
        FList.Add(pos, len, label, note, text, a, b, c, d);
    }
    void Delete() override
    {
        act(QStringLiteral("Delete"));
        FList.Delete();
    }
    int Count() const override { return logged(QStringLiteral("Count"), [&] { return FList.Count(); }); }
    int Current() const override { return logged(QStringLiteral("Current"), [&] { return FList.Current(); }); }
    void SelectCue(int number) override
    {
        act(QStringLiteral("SelectCue"), {number});
        FList.SelectCue(number);
    }
    std::int64_t Length() const override { return logged(QStringLiteral("Length"), [&] { return FList.Length(); }); }
    void SetLength(std::int64_t v) override
    {
        act(QStringLiteral("SetLength"), {qint64(v)});
        FList.SetLength(v);
    }
    std::int64_t Position() const override
    {
        return logged(QStringLiteral("Position"), [&] { return FList.Position(); });
    }
    void SetPosition(std::int64_t v) override
    {
        act(QStringLiteral("SetPosition"), {qint64(v)});
        FList.SetPosition(v);
    }
    QString Label() const override { return logged(QStringLiteral("Label"), [&] { return FList.Label(); }); }
    void SetLabel(const QString& v) override
    {
        act(QStringLiteral("SetLabel"), {v});
        FList.SetLabel(v);
    }
    QString Note() const override { return logged(QStringLiteral("Note"), [&] { return FList.Note(); }); }
    void SetNote(const QString& v) override
    {
        act(QStringLiteral("SetNote"), {v});
        FList.SetNote(v);
    }
    QString Text() const override { return logged(QStringLiteral("Text"), [&] { return FList.Text(); }); }
    void SetText(const QString& v) override
    {
        act(QStringLiteral("SetText"), {v});
        FList.SetText(v);
    }

private:
    MarkerList FList;
};

class FakeFileFormat : public IAudioEditor2FileFormat, Part {
public:
    explicit FakeFileFormat(FakeAudioEditor& fake) : Part(fake, QStringLiteral("FileFormat")) {}
    void SetPcm(int r, int c, int b) override { act(QStringLiteral("SetPcm"), {r, c, b}); }
    void SetRaw(int k, int r, int c, int b) override { act(QStringLiteral("SetRaw"), {k, r, c, b}); }
    void SetALaw(int r, int c) override { act(QStringLiteral("SetALaw"), {r, c}); }
    void SetULaw(int r, int c) override { act(QStringLiteral("SetULaw"), {r, c}); }
    void SetAdpcm(int r, int c) override { act(QStringLiteral("SetAdpcm"), {r, c}); }
    void SetGsm(int r) override { act(QStringLiteral("SetGsm"), {r}); }
    void SetVox(int r) override { act(QStringLiteral("SetVox"), {r}); }
    void SetDsp() override { act(QStringLiteral("SetDsp")); }
    void SetMp2(int r, int b, int m) override { act(QStringLiteral("SetMp2"), {r, b, m}); }
    void SetMp3Encoder(const IAudioEditor2LameEnc&) override { act(QStringLiteral("SetMp3Encoder"), {}); }
    void SetOgg(int r, int c, int n, int mn, int mx, int q) override
    {
        act(QStringLiteral("SetOgg"), {r, c, n, mn, mx, q});
    }
    void SetWmaFormat(int n) override { act(QStringLiteral("SetWmaFormat"), {n}); }
    void SetG721(int r) override { act(QStringLiteral("SetG721"), {r}); }
    void SetG723(int r, int b) override { act(QStringLiteral("SetG723"), {r, b}); }
    void SetG726(int r, int b) override { act(QStringLiteral("SetG726"), {r, b}); }
    // ok answers the value "FileFormat.CheckMp2" / "FileFormat.CheckOgg" (true unless set).
    void CheckMp2(int r, int b, int m, bool& ok) override
    {
        act(QStringLiteral("CheckMp2"), {r, b, m});
        ok = f.Value(QStringLiteral("FileFormat.CheckMp2")).isValid() ? f.Value(QStringLiteral("FileFormat.CheckMp2")).toBool()
                                                                      : true;
    }
    void CheckOgg(int r, int c, int n, int mn, int mx, bool& ok) override
    {
        act(QStringLiteral("CheckOgg"), {r, c, n, mn, mx});
        ok = f.Value(QStringLiteral("FileFormat.CheckOgg")).isValid() ? f.Value(QStringLiteral("FileFormat.CheckOgg")).toBool()
                                                                      : true;
    }
};

class FakeScale : public IAudioEditor2Scale, Part {
public:
    FakeScale(FakeAudioEditor& fake, const QString& prefix) : Part(fake, prefix) {}
    QString Font() const override { return get(QStringLiteral("Font"), QString()).toString(); }
    void SetFont(const QString& v) override { put(QStringLiteral("Font"), v); }
    int ScaleType() const override { return get(QStringLiteral("ScaleType"), 1).toInt(); }
    void SetScaleType(int v) override { put(QStringLiteral("ScaleType"), v); }
    bool Visible() const override { return get(QStringLiteral("Visible"), true).toBool(); }
    void SetVisible(bool v) override { put(QStringLiteral("Visible"), v); }
    bool Grid() const override { return get(QStringLiteral("Grid"), false).toBool(); }
    void SetGrid(bool v) override { put(QStringLiteral("Grid"), v); }
    int Orientation() const override { return get(QStringLiteral("Orientation"), 1).toInt(); }
    void SetOrientation(int v) override { put(QStringLiteral("Orientation"), v); }
};

class FakeColors : public IAudioEditor2Colors, Part {
public:
    explicit FakeColors(FakeAudioEditor& fake) : Part(fake, QStringLiteral("Colors")) {}
#define FAKE_COLOR(Name)                                                                       \
    gui::TColor Name() const override { return gui::TColor(get(QStringLiteral(#Name), 0).toInt()); } \
    void Set##Name(gui::TColor c) override { put(QStringLiteral(#Name), int(c)); }
    FAKE_COLOR(FontColor)
    FAKE_COLOR(SelectedDigitalWaveform)
    FAKE_COLOR(SelectedCenterLine)
    FAKE_COLOR(SelectedBackground)
    FAKE_COLOR(SelectedAnalogWaveform)
    FAKE_COLOR(ScaleColor)
    FAKE_COLOR(PlayCursor)
    FAKE_COLOR(GridColor)
    FAKE_COLOR(DigitalWaveform)
    FAKE_COLOR(CursorColor)
    FAKE_COLOR(CenterLine)
    FAKE_COLOR(Boundary)
    FAKE_COLOR(Background)
    FAKE_COLOR(AnalogWaveform)
    FAKE_COLOR(CueMarker)
    FAKE_COLOR(RangeMarker)
    FAKE_COLOR(RangeMarkerBackground)
#undef FAKE_COLOR
};

} // namespace

struct FakeAudioEditor::Pieces {
    explicit Pieces(FakeAudioEditor& f)
        : fileInfo(f), input(f, QStringLiteral("InputDevice")), output(f, QStringLiteral("OutputDevice")), recorder(f),
          transform(f), position(f), channel(f), markers(f), fileFormat(f), scaleX(f, QStringLiteral("ScaleX")),
          scaleY(f, QStringLiteral("ScaleY")), colors(f)
    {
    }
    FakeFileInfo fileInfo;
    FakeDevice input;
    FakeDevice output;
    FakeRecorder recorder;
    FakeTransform transform;
    FakePosition position;
    FakeChannel channel;
    FakeMarkers markers;
    FakeFileFormat fileFormat;
    FakeScale scaleX;
    FakeScale scaleY;
    FakeColors colors;
};

FakeAudioEditor::FakeAudioEditor() : d(std::make_unique<Pieces>(*this)) {}
FakeAudioEditor::~FakeAudioEditor() = default;

QStringList FakeAudioEditor::Actions() const
{
    QStringList out;
    for (int i = 0; i < FCalls.size(); ++i)
        if (!FIsRead[i])
            out << FCalls[i];
    return out;
}

void FakeAudioEditor::ClearCalls()
{
    FCalls.clear();
    FIsRead.clear();
}

void FakeAudioEditor::SetValue(const QString& key, const QVariant& value) { FValues[key] = value; }
QVariant FakeAudioEditor::Value(const QString& key) const { return FValues.value(key); }
void FakeAudioEditor::FailNext(const QString& call, const QString& message) { FFailures[call] = message; }

void FakeAudioEditor::call(const QString& name, const QVariantList& args)
{
    QStringList texts;
    for (const QVariant& a : args)
        texts << argText(a);
    FCalls << name + QLatin1Char('(') + texts.join(QLatin1Char(',')) + QLatin1Char(')');
    FIsRead << false;
    const auto failure = FFailures.find(name);
    if (failure != FFailures.end()) {
        const QString message = failure.value();
        FFailures.erase(failure);
        throw gui::Exception(message);
    }
}

void FakeAudioEditor::job(const QString& name, const QVariantList& args)
{
    ++FJobs;
    try {
        call(name, args);
    } catch (...) {
        OnEndOperation();
        throw;
    }
    OnBlockOperation(100);
    OnEndOperation();
}

QVariant FakeAudioEditor::read(const QString& key, const QVariant& fallback) const
{
    FCalls << key + QStringLiteral("()");
    FIsRead << true;
    const auto it = FValues.find(key);
    return it == FValues.end() ? fallback : it.value();
}

void FakeAudioEditor::write(const QString& key, const QVariant& value) { FValues[key] = value; }

void FakeAudioEditor::OpenFile(const QString& path, int reserved) { job(QStringLiteral("OpenFile"), {path, reserved}); }
void FakeAudioEditor::NewFile(int rate, int channels) { call(QStringLiteral("NewFile"), {rate, channels}); }
void FakeAudioEditor::SaveFile(const QString& path, bool selectionOnly, int reserved)
{
    job(QStringLiteral("SaveFile"), {path, selectionOnly, reserved});
}
void FakeAudioEditor::FinishBeforeClose() { call(QStringLiteral("FinishBeforeClose")); }
void FakeAudioEditor::Play(int mode) { call(QStringLiteral("Play"), {mode}); }
void FakeAudioEditor::Record(int mode) { call(QStringLiteral("Record"), {mode}); }
void FakeAudioEditor::Stop() { call(QStringLiteral("Stop")); }
void FakeAudioEditor::Pause() { call(QStringLiteral("Pause")); }
void FakeAudioEditor::Resume() { call(QStringLiteral("Resume")); }
void FakeAudioEditor::ZoomIn() { call(QStringLiteral("ZoomIn")); }
void FakeAudioEditor::ZoomOut() { call(QStringLiteral("ZoomOut")); }
void FakeAudioEditor::ZoomFull() { call(QStringLiteral("ZoomFull")); }
void FakeAudioEditor::SaveWaveImage(const QString& path) { call(QStringLiteral("SaveWaveImage"), {path}); }
void FakeAudioEditor::Undo() { call(QStringLiteral("Undo")); }
void FakeAudioEditor::Redo() { call(QStringLiteral("Redo")); }
void FakeAudioEditor::Copy() { call(QStringLiteral("Copy")); }
void FakeAudioEditor::Cut() { call(QStringLiteral("Cut")); }
void FakeAudioEditor::Paste() { call(QStringLiteral("Paste")); }
void FakeAudioEditor::PasteFromFile(const QString& path) { job(QStringLiteral("PasteFromFile"), {path}); }
void FakeAudioEditor::MixPaste(float s, float p) { job(QStringLiteral("MixPaste"), {s, p}); }
void FakeAudioEditor::MixFromFile(const QString& path, float s, float p)
{
    job(QStringLiteral("MixFromFile"), {path, s, p});
}
void FakeAudioEditor::PasteFromClipboard() { call(QStringLiteral("PasteFromClipboard")); }
void FakeAudioEditor::CopyToClipboard() { call(QStringLiteral("CopyToClipboard")); }
void FakeAudioEditor::ConvertFormat(int rate, int channels) { job(QStringLiteral("ConvertFormat"), {rate, channels}); }

IAudioEditor2FileInfo& FakeAudioEditor::FileInfo() { return d->fileInfo; }
IAudioEditor2Device& FakeAudioEditor::InputDevice() { return d->input; }
IAudioEditor2Device& FakeAudioEditor::OutputDevice() { return d->output; }
IAudioEditor2Recorder& FakeAudioEditor::Recorder() { return d->recorder; }
IAudioEditor2Transform& FakeAudioEditor::Transform() { return d->transform; }
IAudioEditor2Position& FakeAudioEditor::Position() { return d->position; }
IAudioEditor2Channel& FakeAudioEditor::Channel() { return d->channel; }
IAudioEditor2Markers& FakeAudioEditor::Markers() { return d->markers; }
IAudioEditor2FileFormat& FakeAudioEditor::FileFormat() { return d->fileFormat; }
IAudioEditor2Scale& FakeAudioEditor::ScaleX() { return d->scaleX; }
IAudioEditor2Scale& FakeAudioEditor::ScaleY() { return d->scaleY; }
IAudioEditor2Colors& FakeAudioEditor::Colors() { return d->colors; }

#define FAKE_PROPERTY(Type, Name, Convert, Default)                                                \
    Type FakeAudioEditor::Name() const { return Type(read(QStringLiteral(#Name), Default).Convert()); } \
    void FakeAudioEditor::Set##Name(Type value)                                                     \
    {                                                                                              \
        call(QStringLiteral("Set" #Name), {value});                                                 \
        write(QStringLiteral(#Name), value);                                                        \
    }
FAKE_PROPERTY(int, TypeBorder, toInt, 0)
FAKE_PROPERTY(int, TypeView, toInt, 0)
FAKE_PROPERTY(int, UndoRedoCount, toInt, 100)
FAKE_PROPERTY(int, RecordVisualizationType, toInt, 1)
FAKE_PROPERTY(bool, MarkerBarEnabled, toBool, true)
FAKE_PROPERTY(bool, MarkerBackgroundEnabled, toBool, true)
#undef FAKE_PROPERTY

QString FakeAudioEditor::TempDirectory() const { return read(QStringLiteral("TempDirectory"), QString()).toString(); }
void FakeAudioEditor::SetTempDirectory(const QString& path)
{
    call(QStringLiteral("SetTempDirectory"), {path});
    write(QStringLiteral("TempDirectory"), path);
}
bool FakeAudioEditor::CanUndo() const { return read(QStringLiteral("CanUndo"), false).toBool(); }
bool FakeAudioEditor::CanRedo() const { return read(QStringLiteral("CanRedo"), false).toBool(); }
bool FakeAudioEditor::Modified() const { return read(QStringLiteral("Modified"), false).toBool(); }
int FakeAudioEditor::CloseGuard() const { return read(QStringLiteral("CloseGuard"), 0).toInt(); }

} // namespace audioeditor
