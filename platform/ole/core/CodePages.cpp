#include "platform/ole/core/CodePages.h"

#include <QLocale>

#include <cerrno>
#include <iconv.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

namespace ole::cp {

namespace {

struct LocaleCodePages {
    std::uint16_t lcid;
    std::uint16_t ansi;
    std::uint16_t oem;
};

// Windows locales that text from Windows programs names, with their code pages.
constexpr LocaleCodePages kLocales[] = {
    {0x0409, 1252, 437}, {0x0809, 1252, 850}, {0x0407, 1252, 850}, {0x040C, 1252, 850}, {0x0410, 1252, 850},
    {0x0C0A, 1252, 850}, {0x0413, 1252, 850}, {0x0416, 1252, 850}, {0x0816, 1252, 860}, {0x041D, 1252, 850},
    {0x0406, 1252, 850}, {0x0414, 1252, 850}, {0x040B, 1252, 850}, {0x0403, 1252, 850}, {0x0421, 1252, 437},
    {0x0405, 1250, 852}, {0x0415, 1250, 852}, {0x040E, 1250, 852}, {0x041B, 1250, 852}, {0x0424, 1250, 852},
    {0x041A, 1250, 852}, {0x0418, 1250, 852}, {0x0419, 1251, 866}, {0x0422, 1251, 866}, {0x0402, 1251, 866},
    {0x0423, 1251, 866}, {0x0408, 1253, 737}, {0x041F, 1254, 857}, {0x040D, 1255, 862}, {0x0401, 1256, 720},
    {0x0425, 1257, 775}, {0x0426, 1257, 775}, {0x0427, 1257, 775}, {0x042A, 1258, 1258}, {0x041E, 874, 874},
    {0x0411, 932, 932},  {0x0804, 936, 936},  {0x0412, 949, 949},  {0x0404, 950, 950},
};

const char* iconvName(std::uint32_t codePage, std::array<char, 16>& buffer)
{
    switch (codePage) {
    case CP_UTF8: return "UTF-8";
    case 950: return "BIG5";
    case 20127: return "ASCII";
    case 28591: return "ISO-8859-1";
    default: std::snprintf(buffer.data(), buffer.size(), "CP%u", codePage); return buffer.data();
    }
}

std::uint32_t resolve(std::uint32_t codePage)
{
    switch (codePage) {
    case CP_ACP:
    case CP_THREAD_ACP: return GetACP();
    case CP_OEMCP: return GetOEMCP();
    default: return codePage;
    }
}

class Converter {
public:
    Converter(const char* to, const char* from) : FHandle(iconv_open(to, from)) {}
    ~Converter()
    {
        if (ok())
            iconv_close(FHandle);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool ok() const { return FHandle != reinterpret_cast<iconv_t>(-1); }

    // Converts everything; `replace` is written for each unconvertible input unit of `unit` bytes.
    QByteArray run(const char* data, std::size_t size, std::size_t unit, const QByteArray& replace)
    {
        QByteArray out;
        char buffer[4096];
        auto* in = const_cast<char*>(data);
        std::size_t left = size;
        while (true) {
            char* dst = buffer;
            std::size_t room = sizeof buffer;
            const std::size_t r = left ? iconv(FHandle, &in, &left, &dst, &room) : iconv(FHandle, nullptr, nullptr, &dst, &room);
            out.append(buffer, static_cast<qsizetype>(dst - buffer));
            if (r != static_cast<std::size_t>(-1)) {
                if (left == 0)
                    break;
                continue;
            }
            if (errno == E2BIG)
                continue;
            // EILSEQ or EINVAL: skip one unit (a whole surrogate pair for UTF-16) and mark it.
            std::size_t skip = std::min(unit, left);
            if (unit == 2 && left >= 4) {
                const auto u = static_cast<std::uint16_t>(static_cast<std::uint8_t>(in[0]) | (static_cast<std::uint8_t>(in[1]) << 8));
                if (u >= 0xD800 && u < 0xDC00)
                    skip = 4;
            }
            in += skip;
            left -= skip;
            out += replace;
            iconv(FHandle, nullptr, nullptr, nullptr, nullptr);
            if (left == 0)
                break;
        }
        return out;
    }

private:
    iconv_t FHandle;
};

}  // namespace

std::uint32_t GetACP()
{
    return CP_UTF8;
}

std::uint32_t GetOEMCP()
{
    switch (QLocale().language()) {
    case QLocale::German: case QLocale::French: case QLocale::Italian: case QLocale::Spanish:
    case QLocale::Dutch: case QLocale::Swedish: case QLocale::Danish: case QLocale::NorwegianBokmal:
    case QLocale::Finnish: case QLocale::Catalan: case QLocale::Portuguese: return 850;
    case QLocale::Czech: case QLocale::Polish: case QLocale::Hungarian: case QLocale::Slovak:
    case QLocale::Slovenian: case QLocale::Croatian: case QLocale::Romanian: return 852;
    case QLocale::Russian: case QLocale::Ukrainian: case QLocale::Bulgarian: case QLocale::Belarusian: return 866;
    case QLocale::Greek: return 737;
    case QLocale::Turkish: return 857;
    case QLocale::Hebrew: return 862;
    case QLocale::Lithuanian: case QLocale::Latvian: case QLocale::Estonian: return 775;
    case QLocale::Japanese: return 932;
    case QLocale::Chinese: return QLocale().territory() == QLocale::Taiwan ? 950 : 936;
    case QLocale::Korean: return 949;
    default: return 437;
    }
}

std::uint32_t GetThreadLocale()
{
    return LOCALE_USER_DEFAULT;
}

QString GetLocaleInfo(std::uint32_t lcid, std::uint32_t type)
{
    if (type != LOCALE_IDEFAULTANSICODEPAGE && type != LOCALE_IDEFAULTCODEPAGE)
        return {};
    if (lcid == LOCALE_USER_DEFAULT || lcid == 0x0800 || lcid == 0x0C00)
        return QString::number(type == LOCALE_IDEFAULTANSICODEPAGE ? GetACP() : GetOEMCP());
    for (const LocaleCodePages& l : kLocales)
        if (l.lcid == lcid)
            return QString::number(type == LOCALE_IDEFAULTANSICODEPAGE ? l.ansi : l.oem);
    return {};
}

bool IsValidCodePage(std::uint32_t codePage)
{
    std::array<char, 16> name{};
    return Converter("UTF-16LE", iconvName(resolve(codePage), name)).ok();
}

QByteArray WideCharToMultiByte(std::uint32_t codePage, const QString& text)
{
    codePage = resolve(codePage);
    if (codePage == CP_UTF8)
        return text.toUtf8();
    std::array<char, 16> name{};
    Converter c(iconvName(codePage, name), "UTF-16LE");
    if (!c.ok() || text.isEmpty())
        return {};
    return c.run(reinterpret_cast<const char*>(text.utf16()), static_cast<std::size_t>(text.size()) * 2, 2, "?");
}

QString MultiByteToWideChar(std::uint32_t codePage, const QByteArray& bytes)
{
    codePage = resolve(codePage);
    if (codePage == CP_UTF8)
        return QString::fromUtf8(bytes);
    std::array<char, 16> name{};
    Converter c("UTF-16LE", iconvName(codePage, name));
    if (!c.ok() || bytes.isEmpty())
        return {};
    const QByteArray units = c.run(bytes.constData(), static_cast<std::size_t>(bytes.size()), 1, QByteArray("\xFD\xFF", 2));
    return QString(reinterpret_cast<const QChar*>(units.constData()), units.size() / 2);
}

QByteArray CharToOem(const QByteArray& ansi)
{
    return WideCharToMultiByte(GetOEMCP(), MultiByteToWideChar(GetACP(), ansi));
}

}  // namespace ole::cp
