#pragma once
// Windows code pages and locale identifiers. The ANSI code page of this port is UTF-8; other
// Windows code pages (text from Windows programs) go through iconv, and output lengths are always
// those of the converted text.
#include <QByteArray>
#include <QString>

#include <cstdint>

namespace ole::cp {

constexpr std::uint32_t CP_ACP = 0;
constexpr std::uint32_t CP_OEMCP = 1;
constexpr std::uint32_t CP_THREAD_ACP = 3;
constexpr std::uint32_t CP_UTF8 = 65001;

constexpr std::uint32_t LOCALE_USER_DEFAULT = 0x0400;
constexpr std::uint32_t LOCALE_IDEFAULTANSICODEPAGE = 0x1004;
constexpr std::uint32_t LOCALE_IDEFAULTCODEPAGE = 0x000B;  // the OEM code page

std::uint32_t GetACP();
// From the user's language: 437 unless a table entry says otherwise.
std::uint32_t GetOEMCP();
std::uint32_t GetThreadLocale();
// The decimal text of a locale's code page, as the locale query answers; empty for an unknown
// locale or information type.
QString GetLocaleInfo(std::uint32_t lcid, std::uint32_t type);

// Characters a code page lacks become "?"; bytes it cannot decode become U+FFFD.
QByteArray WideCharToMultiByte(std::uint32_t codePage, const QString& text);
QString MultiByteToWideChar(std::uint32_t codePage, const QByteArray& bytes);
// ANSI bytes to the OEM code page.
QByteArray CharToOem(const QByteArray& ansi);
// Whether iconv knows the code page.
bool IsValidCodePage(std::uint32_t codePage);

}  // namespace ole::cp
