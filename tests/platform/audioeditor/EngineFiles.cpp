#include "tests/platform/audioeditor/EngineFiles.h"

#include "tests/support/Oracle.h"

#include <QCryptographicHash>
#include <QFileInfo>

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

} // namespace audioeditortest
