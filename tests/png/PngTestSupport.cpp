#include "tests/png/PngTestSupport.h"

#include "tests/support/Oracle.h"
#include "tests/support/Sandbox.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>
#include <zlib.h>

namespace pngtest
{

QString casesDir()
{
    static const QString dir = testsupport::makeTempDir(QStringLiteral("png"));
    return dir;
}

const QList<QJsonObject>& cases()
{
    static const QList<QJsonObject> list = [] {
        QList<QJsonObject> out;
        const testsupport::ProcessResult r =
            testsupport::runProcess(QStringLiteral("/usr/bin/python3"),
                                    {QStringLiteral(PNG_CASES_SCRIPT), QStringLiteral("make"), casesDir()}, 120000);
        if (!r.ok()) {
            ADD_FAILURE() << "png_cases.py failed (apt-get install python3-png): " << r.err.toStdString();
            return out;
        }
        const QJsonArray all = QJsonDocument::fromJson(readFile(casesDir() + QStringLiteral("/manifest.json"))).array();
        for (const QJsonValue& v : all)
            out.append(v.toObject());
        return out;
    }();
    return list;
}

QJsonObject caseNamed(const QString& name)
{
    for (const QJsonObject& c : cases())
        if (c.value(QStringLiteral("name")).toString() == name)
            return c;
    ADD_FAILURE() << "no case " << name.toStdString();
    return {};
}

QList<QImage> pypngRead(const QStringList& paths)
{
    QStringList args{QStringLiteral(PNG_CASES_SCRIPT), QStringLiteral("read")};
    args += paths;
    const testsupport::ProcessResult r = testsupport::runProcess(QStringLiteral("/usr/bin/python3"), args, 120000);
    QList<QImage> images;
    const QJsonArray all = QJsonDocument::fromJson(r.out).array();
    for (const QJsonValue& v : all) {
        const QJsonObject o = v.toObject();
        const int w = o.value(QStringLiteral("width")).toInt(), h = o.value(QStringLiteral("height")).toInt();
        const QByteArray rgba = QByteArray::fromHex(o.value(QStringLiteral("rgba")).toString().toLatin1());
        QImage img(w, h, QImage::Format_ARGB32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const auto* p = reinterpret_cast<const std::uint8_t*>(rgba.constData()) + 4 * (y * w + x);
                img.setPixel(x, y, qRgba(p[0], p[1], p[2], p[3]));
            }
        images.append(img);
    }
    if (images.size() != paths.size())
        ADD_FAILURE() << "pypng read " << images.size() << " of " << paths.size() << " files: " << r.err.toStdString();
    return images;
}

QList<QList<int>> filterBytes(const QStringList& paths)
{
    const testsupport::ProcessResult r =
        testsupport::runProcess(QStringLiteral("/usr/bin/python3"),
                                QStringList{QStringLiteral(PNG_CASES_SCRIPT), QStringLiteral("filters")} + paths);
    QList<QList<int>> out;
    for (const QJsonValue& file : QJsonDocument::fromJson(r.out).array()) {
        QList<int> rows;
        for (const QJsonValue& v : file.toArray())
            rows.append(v.toInt());
        out.append(rows);
    }
    if (out.size() != paths.size())
        ADD_FAILURE() << "filters of " << out.size() << " of " << paths.size() << " files: " << r.err.toStdString();
    return out;
}

QImage qtRead(const QString& path)
{
    const QImage img(path);
    if (img.isNull())
        return {};
    QImage out(img.size(), QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgba64 c = img.pixelColor(x, y).rgba64();
            out.setPixel(x, y, qRgba(c.red() >> 8, c.green() >> 8, c.blue() >> 8, c.alpha() >> 8));
        }
    return out;
}

QImage ours(const png::TPNGObject& picture)
{
    QImage out(picture.GetWidth(), picture.GetHeight(), QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            out.setPixel(x, y, picture.PixelARGB(x, y));
    return out;
}

QString firstDifference(const QImage& expected, const QImage& actual)
{
    if (expected.size() != actual.size())
        return QStringLiteral("size %1x%2, expected %3x%4")
            .arg(actual.width())
            .arg(actual.height())
            .arg(expected.width())
            .arg(expected.height());
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x) {
            const QRgb e = expected.pixel(x, y), a = actual.pixel(x, y);
            if (qAlpha(e) == 0 && qAlpha(a) == 0)
                continue;
            if (e != a)
                return QStringLiteral("(%1, %2): %3, expected %4")
                    .arg(x)
                    .arg(y)
                    .arg(a, 8, 16, QLatin1Char('0'))
                    .arg(e, 8, 16, QLatin1Char('0'));
        }
    return {};
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray saved(png::TPNGObject& picture)
{
    gui::ByteWriter out;
    picture.SaveToStream(out);
    return out.take();
}

QByteArray pngChunk(const QByteArray& name, const QByteArray& data)
{
    gui::ByteWriter w;
    const std::uint32_t crc =
        png::update_crc(png::update_crc(0, name.constData(), 4), data.constData(), std::size_t(data.size()));
    w.u32be(std::uint32_t(data.size())).bytes(name).bytes(data).u32be(crc);
    return w.take();
}

QByteArray makePng(int w, int h, int depth, int colorType, const QList<QByteArray>& rows,
                   const QList<std::pair<QByteArray, QByteArray>>& extra, int interlace)
{
    QByteArray raw;
    for (const QByteArray& r : rows) {
        raw.append('\0');
        raw.append(r);
    }
    uLongf len = compressBound(uLong(raw.size()));
    QByteArray packed(qsizetype(len), '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &len, reinterpret_cast<const Bytef*>(raw.constData()),
              uLong(raw.size()), 6);
    packed.truncate(qsizetype(len));
    gui::ByteWriter ihdr;
    ihdr.u32be(std::uint32_t(w))
        .u32be(std::uint32_t(h))
        .u8(std::uint8_t(depth))
        .u8(std::uint8_t(colorType))
        .u8(0)
        .u8(0)
        .u8(std::uint8_t(interlace));
    QByteArray file("\x89PNG\r\n\x1a\n", 8);
    file += pngChunk("IHDR", ihdr.data());
    for (const auto& [name, data] : extra)
        file += pngChunk(name, data);
    file += pngChunk("IDAT", packed);
    file += pngChunk("IEND", {});
    return file;
}

QList<std::pair<QByteArray, QByteArray>> chunksOf(const QByteArray& file)
{
    QList<std::pair<QByteArray, QByteArray>> out;
    const gui::ByteView v(file);
    std::int64_t pos = 8;
    while (v.has(pos, 12)) {
        const std::uint32_t length = *v.u32be(pos);
        out.append({v.bytes(pos + 4, 4), v.bytes(pos + 8, length)});
        pos += 12 + std::int64_t(length);
    }
    return out;
}

QString loadError(png::TPNGObject& picture, const QByteArray& file)
{
    try {
        picture.LoadFromStream(gui::ByteView(file));
    } catch (const gui::Exception& e) {
        return e.Message();
    }
    return {};
}

} // namespace pngtest
