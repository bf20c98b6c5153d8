// --format and --import: the format calls from the command line, as ENTRY:value:value...
#include "audioeditor/check/CheckOptions.h"
#include "audioeditor/formats/SaveFormat.h"

#include <map>

namespace audioeditor::check {

namespace {

struct Entry {
    int values;
    std::function<void(IAudioEditor2FileFormat&, const std::vector<int>&)> call;
};

std::vector<int> numbers(const QStringList& parts)
{
    std::vector<int> out;
    for (const QString& p : parts.mid(1)) {
        bool ok = false;
        out.push_back(p.toInt(&ok));
        if (!ok)
            throw gui::Exception(QStringLiteral("\"%1\" is not a number").arg(p));
    }
    return out;
}

void callEntry(const std::map<QString, Entry>& table, IAudioEditor2FileFormat& format, const QString& value)
{
    const QStringList parts = value.split(QLatin1Char(':'));
    const auto it = table.find(parts[0].toLower());
    if (it == table.end()) {
        QStringList names;
        for (const auto& [name, entry] : table)
            names << name;
        throw gui::Exception(QStringLiteral("unknown entry \"%1\" (one of %2)").arg(parts[0], names.join(QLatin1String(", "))));
    }
    const std::vector<int> v = numbers(parts);
    if (int(v.size()) != it->second.values)
        throw gui::Exception(QStringLiteral("%1 takes %2 values").arg(it->first).arg(it->second.values));
    it->second.call(format, v);
}

} // namespace

CheckOption formatOption()
{
    static const std::map<QString, Entry> table{
        {QStringLiteral("wav"), {3, [](IAudioEditor2FileFormat& f, const std::vector<int>& v) { f.SetPcm(v[0], v[1], v[2]); }}},
        {QStringLiteral("adpcm"), {2, [](IAudioEditor2FileFormat& f, const std::vector<int>& v) { f.SetAdpcm(v[0], v[1]); }}},
        {QStringLiteral("gsm"), {1, [](IAudioEditor2FileFormat& f, const std::vector<int>& v) { f.SetGsm(v[0]); }}},
        {QStringLiteral("vox"), {1, [](IAudioEditor2FileFormat& f, const std::vector<int>& v) { f.SetVox(v[0]); }}},
        {QStringLiteral("raw"), {4, [](IAudioEditor2FileFormat& f, const std::vector<int>& v) { f.SetRaw(v[0], v[1], v[2], v[3]); }}},
        {QStringLiteral("alaw"), {2, [](IAudioEditor2FileFormat& f, const std::vector<int>& v) { f.SetALaw(v[0], v[1]); }}},
        {QStringLiteral("ulaw"), {2, [](IAudioEditor2FileFormat& f, const std::vector<int>& v) { f.SetULaw(v[0], v[1]); }}},
        {QStringLiteral("g721"), {1, [](IAudioEditor2FileFormat& f, const std::vector<int>& v) { f.SetG721(v[0]); }}},
        {QStringLiteral("g723"), {2, [](IAudioEditor2FileFormat& f, const std::vector<int>& v) { f.SetG723(v[0], v[1]); }}},
        {QStringLiteral("g726"), {2, [](IAudioEditor2FileFormat& f, const std::vector<int>& v) { f.SetG726(v[0], v[1]); }}},
        {QStringLiteral("dsp"), {0, [](IAudioEditor2FileFormat& f, const std::vector<int>&) { f.SetDsp(); }}},
        {QStringLiteral("mp2"), {3, [](IAudioEditor2FileFormat& f, const std::vector<int>& v) {
             bool ok = false;
             f.CheckMp2(v[0], v[1], v[2], ok);
             if (ok)
                 f.SetMp2(v[0], v[1], v[2]);
         }}},
        // rate, channels, kbps (CBR); kbps 0: VBR of the default quality with its header.
        {QStringLiteral("mp3"), {3, [](IAudioEditor2FileFormat& f, const std::vector<int>& v) {
             TAudioEditor2LameEnc s;
             s.SetSampleRate(v[0]);
             s.SetChannels(v[1]);
             if (v[2] > 0) {
                 s.SetBitrate(v[2]);
             } else {
                 s.SetVbrMethod(0);
                 s.SetWriteVbrHeader(true);
             }
             f.SetMp3Encoder(s);
         }}},
        {QStringLiteral("ogg"), {6, [](IAudioEditor2FileFormat& f, const std::vector<int>& v) {
             bool ok = true;
             if (v[5] <= 0)
                 f.CheckOgg(v[0], v[1], v[2], v[3], v[4], ok);
             if (ok)
                 f.SetOgg(v[0], v[1], v[2], v[3], v[4], v[5]);
         }}},
        {QStringLiteral("wma"), {1, [](IAudioEditor2FileFormat& f, const std::vector<int>& v) { f.SetWmaFormat(v[0]); }}},
    };
    return {QStringLiteral("--format"), QStringLiteral("ENTRY[:values]"),
            QStringLiteral("save as wav:RATE:CH:BITS, adpcm:RATE:CH, gsm:RATE, vox:RATE, raw:CODEC:RATE:CH:BITS, "
                           "alaw:RATE:CH, ulaw:RATE:CH, g721:RATE, g723:RATE:BITS, g726:RATE:BITS, dsp, "
                           "mp2:RATE:KBPS:MODE, mp3:RATE:CH:KBPS (0 VBR), ogg:RATE:CH:NOM:MIN:MAX:QUALITY, wma:NUMBER"),
            csBeforeSave, [](CheckRun& run, const QString& value) {
                callEntry(table, run.engine.FileFormat(), value);
                run.out << "format " << run.engine.FileInfo().Description() << '\n';
            }};
}

CheckOption importOption()
{
    static const std::map<QString, Entry> table{
        {QStringLiteral("vox"), {1, [](IAudioEditor2FileFormat& f, const std::vector<int>& v) { f.SetVox(v[0]); }}},
        {QStringLiteral("raw"), {4, [](IAudioEditor2FileFormat& f, const std::vector<int>& v) { f.SetRaw(v[0], v[1], v[2], v[3]); }}},
    };
    return {QStringLiteral("--import"), QStringLiteral("vox:RATE|raw:CODEC:RATE:CH:BITS"),
            QStringLiteral("how a headerless input (.vox, .raw, .pcm) is read"), csBeforeOpen,
            [](CheckRun& run, const QString& value) { callEntry(table, run.engine.FileFormat(), value); }};
}

} // namespace audioeditor::check
