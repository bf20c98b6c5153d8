#include "platform/asf/Editor.h"

#include "platform/gui/core/ByteView.h"
#include "platform/gui/core/FileIO.h"

#include <QFile>
#include <QFileInfo>

#include <array>

namespace asf {

namespace {

constexpr std::array<const char*, 5> kCdoNames = {"Title", "Author", "Copyright", "Description", "Rating"};
constexpr std::int64_t kEcdLimit = 65535;

int cdoField(const QString& name)
{
    for (std::size_t i = 0; i < kCdoNames.size(); ++i)
        if (name.compare(QLatin1String(kCdoNames[i]), Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

Value decodeValue(Type type, const QByteArray& data)
{
    Value v;
    v.type = type;
    const gui::ByteView b(data);
    switch (type) {
    case Type::String:
        v.str = utf16le(data);
        break;
    case Type::Bytes:
    case Type::Guid:
        v.bytes = data;
        break;
    case Type::Bool:
        v.num = data.count('\0') != data.size() ? 1 : 0;
        break;
    case Type::DWord:
        v.num = b.u32le(0).value_or(0);
        break;
    case Type::QWord:
        v.num = b.u64le(0).value_or(0);
        break;
    case Type::Word:
        v.num = b.u16le(0).value_or(0);
        break;
    }
    return v;
}

QByteArray encodeValue(const Value& v, Place place)
{
    gui::ByteWriter w;
    switch (v.type) {
    case Type::String:
        return toUtf16le(v.str);
    case Type::Bytes:
    case Type::Guid:
        return v.bytes;
    case Type::Bool:
        if (place == Place::Extended)
            w.u32le(v.num ? 1 : 0);
        else
            w.u16le(v.num ? 1 : 0);
        break;
    case Type::DWord:
        w.u32le(static_cast<std::uint32_t>(v.num));
        break;
    case Type::QWord:
        w.u64le(v.num);
        break;
    case Type::Word:
        w.u16le(static_cast<std::uint16_t>(v.num));
        break;
    }
    return w.take();
}

QByteArray valueBytes(const Attribute& a)
{
    return a.raw.isNull() ? encodeValue(a.value, a.place) : a.raw;
}

Status fileStatus(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return kNotFound;
    if (!info.isReadable())
        return kAccessDenied;
    return kFail;
}

} // namespace

QString Value::text() const
{
    switch (type) {
    case Type::String:
        return str;
    case Type::Bool:
        return num ? QStringLiteral("1") : QStringLiteral("0");
    case Type::DWord:
    case Type::QWord:
    case Type::Word:
        return QString::number(num);
    default:
        return {};
    }
}

Status Editor::open(const QString& path)
{
    close();
    std::int64_t size = 0;
    const std::optional<Header> header = readHeader(path, &size);
    if (!header)
        return QFileInfo::exists(path) && QFileInfo(path).isReadable() ? kFail : fileStatus(path);
    FHeader = *header;
    FFileSize = size;
    for (const Object& o : FHeader.children) {
        const gui::ByteView v(o.bytes);
        if (o.guid == guids::ContentEncryption || o.guid == guids::ExtendedContentEncryption ||
            o.guid == guids::DigitalSignature)
            FProtected = true;
        if (o.guid == guids::FileProperties) {
            FMaxBitRate = v.u32le(100).value_or(0);
            const std::uint64_t play = v.u64le(64).value_or(0);
            const std::uint64_t preroll = v.u64le(80).value_or(0) * 10000;
            FDuration = play > preroll ? play - preroll : 0;
        } else if (o.guid == guids::ContentDescription) {
            std::int64_t pos = 34;
            for (int i = 0; i < 5; ++i) {
                const std::int64_t length = v.u16le(24 + 2 * i).value_or(0);
                const QByteArray data = v.clipped(pos, length).toByteArray();
                pos += length;
                if (length == 0)
                    continue;
                Attribute a;
                a.name = QLatin1String(kCdoNames[static_cast<std::size_t>(i)]);
                a.place = Place::ContentDescription;
                a.value = decodeValue(Type::String, data);
                a.raw = data;
                FAttributes.push_back(a);
            }
        } else if (o.guid == guids::ExtendedContentDescription) {
            const int count = v.u16le(24).value_or(0);
            std::int64_t pos = 26;
            for (int i = 0; i < count; ++i) {
                const std::optional<std::uint16_t> nameLength = v.u16le(pos);
                if (!nameLength || !v.has(pos + 2, *nameLength + 4))
                    break;
                Attribute a;
                a.name = utf16le(v.bytes(pos + 2, *nameLength));
                pos += 2 + *nameLength;
                const auto type = static_cast<Type>(std::min<std::uint16_t>(*v.u16le(pos), 6));
                const std::uint16_t length = *v.u16le(pos + 2);
                if (!v.has(pos + 4, length))
                    break;
                a.raw = v.bytes(pos + 4, length);
                a.value = decodeValue(type, a.raw);
                a.place = Place::Extended;
                pos += 4 + length;
                FAttributes.push_back(a);
            }
        }
    }
    for (const Object& o : FHeader.extensionObjects()) {
        const bool library = o.guid == guids::MetadataLibrary;
        if (!library && o.guid != guids::Metadata)
            continue;
        const gui::ByteView v(o.bytes);
        const int count = v.u16le(24).value_or(0);
        std::int64_t pos = 26;
        for (int i = 0; i < count && v.has(pos, 12); ++i) {
            Attribute a;
            a.language = library ? *v.u16le(pos) : 0;
            a.stream = *v.u16le(pos + 2);
            const std::uint16_t nameLength = *v.u16le(pos + 4);
            a.value.type = static_cast<Type>(std::min<std::uint16_t>(*v.u16le(pos + 6), 6));
            const std::uint32_t length = *v.u32le(pos + 8);
            if (!v.has(pos + 12, std::int64_t{nameLength} + length))
                break;
            a.name = utf16le(v.bytes(pos + 12, nameLength));
            a.raw = v.bytes(pos + 12 + nameLength, length);
            a.value = decodeValue(a.value.type, a.raw);
            a.place = library ? Place::Library : Place::Metadata;
            pos += 12 + nameLength + length;
            FAttributes.push_back(a);
        }
    }
    // What the runtime derives: the header's rate, the real size on disk, the play time.
    const auto derived = [&](const char* name, Type type, std::uint64_t n) {
        Attribute a;
        a.name = QLatin1String(name);
        a.value = Value::number(type, n);
        a.readOnly = true;
        a.place = Place::Derived;
        FAttributes.push_back(a);
    };
    derived("Bitrate", Type::DWord, FMaxBitRate);
    derived("FileSize", Type::QWord, static_cast<std::uint64_t>(FFileSize));
    derived("Duration", Type::QWord, FDuration);
    bool storedVbr = false;
    for (const Attribute& a : FAttributes)
        storedVbr = storedVbr || a.name.compare(QLatin1String("IsVBR"), Qt::CaseInsensitive) == 0;
    if (!storedVbr)
        derived("IsVBR", Type::Bool, 0);
    FPath = path;
    return kOk;
}

void Editor::close()
{
    *this = Editor();
}

bool Editor::visible(const Attribute& a, std::uint16_t stream) const
{
    if (a.stream != stream)
        return false;
    return (a.place != Place::Library && a.place != Place::Metadata) || a.language == 0;
}

int Editor::visibleIndex(std::uint16_t stream, std::uint16_t index) const
{
    int n = 0;
    for (std::size_t i = 0; i < FAttributes.size(); ++i) {
        if (!visible(FAttributes[i], stream))
            continue;
        if (n++ == index)
            return static_cast<int>(i);
    }
    return -1;
}

Status Editor::attributeCount(std::uint16_t stream, std::uint16_t& count) const
{
    if (!isOpen())
        return kNotOpen;
    count = 0;
    for (const Attribute& a : FAttributes)
        if (visible(a, stream))
            ++count;
    return kOk;
}

Status Editor::attributeByIndex(std::uint16_t index, std::uint16_t stream, Attribute& out) const
{
    if (!isOpen())
        return kNotOpen;
    const int i = visibleIndex(stream, index);
    if (i < 0)
        return kInvalidArgument;
    out = FAttributes[static_cast<std::size_t>(i)];
    return kOk;
}

Status Editor::indicesOf(std::uint16_t stream, const QString& name, std::vector<std::uint16_t>& out) const
{
    if (!isOpen())
        return kNotOpen;
    out.clear();
    std::uint16_t n = 0;
    for (const Attribute& a : FAttributes) {
        if (!visible(a, stream))
            continue;
        if (a.name.compare(name, Qt::CaseInsensitive) == 0)
            out.push_back(n);
        ++n;
    }
    return kOk;
}

void Editor::markDirty(Place p)
{
    switch (p) {
    case Place::ContentDescription: FDirtyCdo = true; break;
    case Place::Extended: FDirtyEcd = true; break;
    case Place::Metadata: FDirtyMeta = true; break;
    case Place::Library: FDirtyLib = true; break;
    case Place::Derived: break;
    }
}

Status Editor::modify(std::uint16_t stream, std::uint16_t index, const Value& value, std::uint16_t language)
{
    if (!isOpen())
        return kNotOpen;
    if (FProtected)
        return kProtected;
    const int i = visibleIndex(stream, index);
    if (i < 0)
        return kInvalidArgument;
    Attribute& a = FAttributes[static_cast<std::size_t>(i)];
    if (a.readOnly)
        return kAccessDenied;
    if (a.place == Place::ContentDescription && value.type != Type::String)
        return kInvalidArgument;
    markDirty(a.place);
    a.value = value;
    a.language = a.place == Place::Library ? language : a.language;
    a.raw = QByteArray();
    // A value too long for an extended descriptor moves to the metadata library.
    if (a.place == Place::Extended && encodeValue(value, a.place).size() > kEcdLimit) {
        a.place = Place::Library;
        FDirtyLib = true;
    }
    return kOk;
}

Status Editor::add(std::uint16_t stream, const QString& name, const Value& value, std::uint16_t language,
                   std::uint16_t& newIndex)
{
    if (!isOpen())
        return kNotOpen;
    if (FProtected)
        return kProtected;
    if (name.isEmpty())
        return kInvalidArgument;
    Attribute a;
    a.name = name;
    a.stream = stream;
    a.language = language;
    a.value = value;
    const int field = cdoField(name);
    if (stream == 0 && field >= 0) {
        if (value.type != Type::String)
            return kInvalidArgument;
        a.name = QLatin1String(kCdoNames[static_cast<std::size_t>(field)]);
        a.place = Place::ContentDescription;
    } else if (stream == 0 && language == 0 && toUtf16le(name).size() <= kEcdLimit &&
               encodeValue(value, Place::Extended).size() <= kEcdLimit) {
        a.place = Place::Extended;
    } else {
        a.place = Place::Library;
    }
    markDirty(a.place);
    // New attributes come after the others of their place, so the file order stays readable.
    std::size_t at = FAttributes.size();
    for (std::size_t i = 0; i < FAttributes.size(); ++i)
        if (FAttributes[i].place == Place::Derived) {
            at = i;
            break;
        }
    FAttributes.insert(FAttributes.begin() + static_cast<std::ptrdiff_t>(at), a);
    std::vector<std::uint16_t> indices;
    indicesOf(stream, a.name, indices);
    newIndex = indices.empty() ? 0 : indices.back();
    return kOk;
}

Status Editor::remove(std::uint16_t stream, std::uint16_t index)
{
    if (!isOpen())
        return kNotOpen;
    if (FProtected)
        return kProtected;
    const int i = visibleIndex(stream, index);
    if (i < 0)
        return kInvalidArgument;
    if (FAttributes[static_cast<std::size_t>(i)].readOnly)
        return kAccessDenied;
    markDirty(FAttributes[static_cast<std::size_t>(i)].place);
    FAttributes.erase(FAttributes.begin() + i);
    return kOk;
}

QByteArray Editor::buildHeader(std::int64_t oldFileSize, std::int64_t& delta) const
{
    const auto attributesOf = [&](Place p) {
        std::vector<const Attribute*> out;
        for (const Attribute& a : FAttributes)
            if (a.place == p)
                out.push_back(&a);
        return out;
    };
    const auto cdo = [&] {
        std::array<QByteArray, 5> fields;
        for (const Attribute* a : attributesOf(Place::ContentDescription))
            fields[static_cast<std::size_t>(cdoField(a->name))] = valueBytes(*a);
        gui::ByteWriter w;
        for (const QByteArray& f : fields)
            w.u16le(static_cast<std::uint16_t>(f.size()));
        for (const QByteArray& f : fields)
            w.bytes(f);
        return makeObject(guids::ContentDescription, w.take());
    };
    const auto ecd = [&] {
        const std::vector<const Attribute*> list = attributesOf(Place::Extended);
        gui::ByteWriter w;
        w.u16le(static_cast<std::uint16_t>(list.size()));
        for (const Attribute* a : list) {
            const QByteArray name = toUtf16le(a->name);
            const QByteArray value = valueBytes(*a);
            w.u16le(static_cast<std::uint16_t>(name.size())).bytes(name);
            w.u16le(static_cast<std::uint16_t>(a->value.type)).u16le(static_cast<std::uint16_t>(value.size())).bytes(value);
        }
        return makeObject(guids::ExtendedContentDescription, w.take());
    };
    const auto records = [&](Place p) {
        const std::vector<const Attribute*> list = attributesOf(p);
        gui::ByteWriter w;
        w.u16le(static_cast<std::uint16_t>(list.size()));
        for (const Attribute* a : list) {
            const QByteArray name = toUtf16le(a->name);
            const QByteArray value = valueBytes(*a);
            w.u16le(p == Place::Library ? a->language : 0).u16le(a->stream).u16le(static_cast<std::uint16_t>(name.size()));
            w.u16le(static_cast<std::uint16_t>(a->value.type)).u32le(static_cast<std::uint32_t>(value.size()));
            w.bytes(name).bytes(value);
        }
        return makeObject(p == Place::Library ? guids::MetadataLibrary : guids::Metadata, w.take());
    };

    std::vector<Object> children = FHeader.children;
    const auto place = [&](const Guid& g, const Object& replacement) {
        for (Object& o : children)
            if (o.guid == g) {
                o = replacement;
                return;
            }
        // New objects go before a padding object, else last.
        auto it = children.end();
        for (auto i = children.begin(); i != children.end(); ++i)
            if (i->guid == guids::Padding) {
                it = i;
                break;
            }
        children.insert(it, replacement);
    };
    if (FDirtyCdo)
        place(guids::ContentDescription, cdo());
    if (FDirtyEcd)
        place(guids::ExtendedContentDescription, ecd());
    if (FDirtyMeta || FDirtyLib) {
        std::vector<Object> nested = FHeader.extensionObjects();
        const auto placeNested = [&](const Guid& g, const Object& replacement) {
            for (Object& o : nested)
                if (o.guid == g) {
                    o = replacement;
                    return;
                }
            nested.push_back(replacement);
        };
        if (FDirtyMeta)
            placeNested(guids::Metadata, records(Place::Metadata));
        if (FDirtyLib)
            placeNested(guids::MetadataLibrary, records(Place::Library));
        QByteArray data;
        for (const Object& o : nested)
            data += o.bytes;
        gui::ByteWriter w;
        w.bytes(guids::HeaderExtensionReserved.toBytes()).u16le(6).u32le(static_cast<std::uint32_t>(data.size())).bytes(data);
        place(guids::HeaderExtension, makeObject(guids::HeaderExtension, w.take()));
    }

    const auto total = [&] {
        std::int64_t n = 30;
        for (const Object& o : children)
            n += o.bytes.size();
        return n;
    };
    delta = total() - FHeader.size;
    // A padding object takes up the difference when it can.
    if (delta != 0) {
        for (Object& o : children) {
            if (o.guid != guids::Padding)
                continue;
            const std::int64_t newSize = o.bytes.size() - delta;
            if (newSize >= 24) {
                o = makeObject(guids::Padding, QByteArray(static_cast<qsizetype>(newSize - 24), '\0'));
                delta = 0;
            }
            break;
        }
    }
    for (Object& o : children) {
        if (o.guid == guids::FileProperties && o.bytes.size() >= 48) {
            gui::ByteWriter size;
            size.u64le(static_cast<std::uint64_t>(oldFileSize + delta));
            o.bytes.replace(40, 8, size.data());
        }
    }
    gui::ByteWriter w;
    w.bytes(guids::Header.toBytes()).u64le(static_cast<std::uint64_t>(total()));
    w.u32le(static_cast<std::uint32_t>(children.size())).u8(1).u8(2);
    for (const Object& o : children)
        w.bytes(o.bytes);
    return w.take();
}

Status Editor::flush()
{
    if (!isOpen())
        return kNotOpen;
    if (FProtected)
        return kProtected;
    if (!FDirtyCdo && !FDirtyEcd && !FDirtyMeta && !FDirtyLib)
        return kOk;
    QFile source(FPath);
    if (!source.open(QIODevice::ReadOnly))
        return fileStatus(FPath);
    const std::int64_t size = source.size();
    std::int64_t delta = 0;
    const QByteArray header = buildHeader(size, delta);
    if (delta == 0) {
        QFile file(FPath);
        if (!file.open(QIODevice::ReadWrite))
            return kAccessDenied;
        if (!gui::writeAll(file, header) || !file.flush())
            return kFail;
    } else {
        if (!source.seek(FHeader.size))
            return kFail;
        const gui::Result<void> result = gui::rewriteFileAtomically(FPath, [&](QIODevice& out) -> QString {
            if (!gui::writeAll(out, header))
                return QStringLiteral("write failed");
            while (!source.atEnd()) {
                const QByteArray chunk = source.read(1 << 20);
                if (chunk.isEmpty() || !gui::writeAll(out, chunk))
                    return QStringLiteral("write failed");
            }
            return {};
        });
        if (!result.ok())
            return QFileInfo(FPath).isWritable() ? kFail : kAccessDenied;
    }
    const QString path = FPath;
    return open(path);
}

} // namespace asf
