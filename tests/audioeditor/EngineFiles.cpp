#include "tests/audioeditor/EngineFiles.h"

#include "tests/support/Oracle.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <gtest/gtest.h>

#include <vector>

namespace audioeditortest {

using audioeditor::Document;

QByteArray trackHash(const Document& doc, int channel)
{
    QCryptographicHash h(QCryptographicHash::Sha1);
    std::vector<float> buf(65536);
    for (std::int64_t at = 0; at < doc.frames(); at += 65536) {
        const std::int64_t n = std::min<std::int64_t>(65536, doc.frames() - at);
        doc.read(channel, at, n, buf.data());
        h.addData(QByteArrayView(reinterpret_cast<const char*>(buf.data()), n * 4));
    }
    return h.result().toHex();
}

QByteArray documentHash(const Document& doc)
{
    QByteArray all = QByteArray::number(doc.rate()) + ':' + QByteArray::number(doc.frames());
    for (int c = 0; c < doc.channels(); ++c)
        all += ':' + trackHash(doc, c);
    return all;
}

audioeditor::Peak wholePeak(const Document& doc, int channel)
{
    audioeditor::Peak p;
    doc.track(channel).peaks(0, doc.frames(), 1, &p);
    return p;
}

double dominantFrequency(const Document& doc, int channel)
{
    std::vector<float> s(static_cast<std::size_t>(doc.frames()));
    doc.read(channel, 0, doc.frames(), s.data());
    int crossings = 0;
    for (std::size_t i = 1; i < s.size(); ++i)
        if ((s[i - 1] < 0) != (s[i] < 0))
            ++crossings;
    return crossings / 2.0 / (double(doc.frames()) / doc.rate());
}

QString makeMp3(const QString& folder, const QString& wav)
{
    EXPECT_TRUE(testsupport::requireTool(QStringLiteral("lame"), QStringLiteral("lame")));
    const QString mp3 = folder + QLatin1Char('/') + QFileInfo(wav).completeBaseName() + QStringLiteral(".mp3");
    const auto r = testsupport::runProcess(QStringLiteral("lame"), {QStringLiteral("--quiet"), QStringLiteral("-b"),
                                                                      QStringLiteral("128"), wav, mp3});
    EXPECT_TRUE(r.ok()) << r.err.constData();
    return mp3;
}

bool addCuePoints(const QString& wav, std::int64_t count, std::int64_t frames)
{
    QFile f(wav);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = f.readAll();
    auto put32 = [](QByteArray& to, std::uint32_t v) {
        char b[4];
        qToLittleEndian(v, b);
        to.append(b, 4);
    };
    QByteArray cue;
    cue.reserve(qsizetype(count) * 24 + 4);
    put32(cue, std::uint32_t(count));
    QByteArray adtl("adtl");
    adtl.reserve(qsizetype(count) * 24 + 4);
    for (std::int64_t i = 0; i < count; ++i) {
        const auto id = std::uint32_t(i + 1);
        const auto at = std::uint32_t(i * frames / count);
        put32(cue, id);
        put32(cue, at);
        cue.append("data", 4);
        put32(cue, 0);
        put32(cue, 0);
        put32(cue, at);
        const QByteArray text = 'm' + QByteArray::number(id) + '\0';
        adtl.append("labl", 4);
        put32(adtl, std::uint32_t(4 + text.size()));
        put32(adtl, id);
        adtl.append(text);
        if (text.size() % 2)
            adtl.append('\0');
    }
    for (const auto& [id, body] : {std::pair<const char*, const QByteArray&>{"cue ", cue}, {"LIST", adtl}}) {
        bytes.append(id, 4);
        put32(bytes, std::uint32_t(body.size()));
        bytes.append(body);
        if (body.size() % 2)
            bytes.append('\0');
    }
    char size[4];
    qToLittleEndian(std::uint32_t(bytes.size() - 8), size);
    bytes.replace(4, 4, QByteArray(size, 4));
    return f.seek(0) && f.write(bytes) == bytes.size();
}

} // namespace audioeditortest
