#pragma once
// ASF headers built byte by byte from the published layout, for tests.
#include "platform/asf/AsfHeader.h"
#include "platform/gui/core/ByteView.h"

#include <QByteArray>
#include <QString>

#include <tuple>
#include <vector>

namespace asftest {

inline QByteArray object(const asf::Guid& g, const QByteArray& body)
{
    return asf::makeObject(g, body).bytes;
}

inline QByteArray fileProperties(quint32 maxBitRate, quint64 fileSize = 0, quint64 playHns = 50000000,
                                 quint64 prerollMs = 0)
{
    gui::ByteWriter w;
    w.zeros(16).u64le(fileSize).u64le(0).u64le(10).u64le(playHns).u64le(playHns).u64le(prerollMs);
    w.u32le(2).u32le(3200).u32le(3200).u32le(maxBitRate);
    return object(asf::guids::FileProperties, w.take());
}

inline QByteArray streamProperties(quint16 channels, quint32 rate, quint32 byteRate,
                                   const asf::Guid& type = asf::guids::AudioMedia)
{
    gui::ByteWriter wave;
    wave.u16le(0x161).u16le(channels).u32le(rate).u32le(byteRate).u16le(1).u16le(16).u16le(0);
    gui::ByteWriter w;
    w.bytes(type.toBytes()).zeros(16).u64le(0).u32le(static_cast<quint32>(wave.size())).u32le(0).u16le(1).u32le(0);
    w.bytes(wave.data());
    return object(asf::guids::StreamProperties, w.take());
}

inline QByteArray contentDescription(const QString& title, const QString& author, const QString& copyright = {},
                                     const QString& description = {}, const QString& rating = {})
{
    gui::ByteWriter w;
    QByteArray texts;
    for (const QString& s : {title, author, copyright, description, rating}) {
        const QByteArray b = s.isEmpty() ? QByteArray() : asf::toUtf16le(s);
        w.u16le(static_cast<quint16>(b.size()));
        texts += b;
    }
    return object(asf::guids::ContentDescription, w.data() + texts);
}

// (name, type, value bytes)
using Descriptor = std::tuple<QString, quint16, QByteArray>;
inline QByteArray extendedContent(const std::vector<Descriptor>& descriptors)
{
    gui::ByteWriter w;
    w.u16le(static_cast<quint16>(descriptors.size()));
    for (const auto& [name, type, value] : descriptors) {
        const QByteArray n = asf::toUtf16le(name);
        w.u16le(static_cast<quint16>(n.size())).bytes(n).u16le(type).u16le(static_cast<quint16>(value.size())).bytes(value);
    }
    return object(asf::guids::ExtendedContentDescription, w.take());
}

inline QByteArray dword(quint32 v)
{
    gui::ByteWriter w;
    w.u32le(v);
    return w.take();
}

inline QByteArray header(const std::vector<QByteArray>& children, quint32 count = 0xFFFFFFFF)
{
    QByteArray body;
    for (const QByteArray& c : children)
        body += c;
    gui::ByteWriter w;
    w.bytes(asf::guids::Header.toBytes()).u64le(static_cast<quint64>(30 + body.size()));
    w.u32le(count == 0xFFFFFFFF ? static_cast<quint32>(children.size()) : count).u8(1).u8(2);
    return w.take() + body;
}

inline QByteArray dataObject(int payload = 4000)
{
    return object(asf::Guid::fromString("75B22636-668E-11CF-A6D9-00AA0062CE6C"), QByteArray(payload, 'd'));
}

} // namespace asftest
