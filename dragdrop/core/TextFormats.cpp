#include "dragdrop/core/TextFormats.h"

#include "platform/ole/core/CodePages.h"

#include <cstring>

namespace dragdrop {

namespace {

void registerTextConversions();

}  // namespace

const TClassInfo& TCustomAnsiTextClipboardFormat::StaticClass()
{
    static const TClassInfo i{"TCustomAnsiTextClipboardFormat", &TCustomAnsiStringClipboardFormat::StaticClass(),
                              nullptr, ReadDirection, nullptr};
    return i;
}

std::int64_t TCustomAnsiTextClipboardFormat::GetSize()
{
    const QByteArray& d = Data();
    return !d.isEmpty() && d.back() == '\0' ? d.size() : d.size() + 1;
}

const TClassInfo& TAnsiTextClipboardFormat::StaticClass()
{
    static const TClassInfo i{"TAnsiTextClipboardFormat", &TCustomAnsiTextClipboardFormat::StaticClass(),
                              CreateFormat<TAnsiTextClipboardFormat>, ReadDirection, nullptr};
    return i;
}

const TClassInfo& TOEMTextClipboardFormat::StaticClass()
{
    static const TClassInfo i{"TOEMTextClipboardFormat", &TCustomAnsiTextClipboardFormat::StaticClass(),
                              CreateFormat<TOEMTextClipboardFormat>, ReadDirection, nullptr};
    return i;
}

const TClassInfo& TRichTextClipboardFormat::StaticClass()
{
    static const TClassInfo i{"TRichTextClipboardFormat", &TCustomAnsiTextClipboardFormat::StaticClass(),
                              CreateFormat<TRichTextClipboardFormat>, ReadDirection, nullptr};
    return i;
}

ole::ClipFormat TRichTextClipboardFormat::GetClipboardFormat()
{
    static const ole::ClipFormat format = ole::RegisterClipboardFormat(QStringLiteral("Rich Text Format"));
    return format;
}

const TClassInfo& TCustomUnicodeTextClipboardFormat::StaticClass()
{
    static const TClassInfo i{"TCustomUnicodeTextClipboardFormat", &TCustomSimpleClipboardFormat::StaticClass(),
                              nullptr, ReadDirection, nullptr};
    return i;
}

bool TCustomUnicodeTextClipboardFormat::ReadData(const char* buffer, std::int64_t size)
{
    const std::int64_t units = size / 2;
    FText.resize(static_cast<qsizetype>(units));
    if (units > 0)
        std::memcpy(FText.data(), buffer, static_cast<std::size_t>(units) * 2);
    const qsizetype zero = FText.indexOf(QChar(0));
    if (zero >= 0)
        FText.truncate(zero);
    return true;
}

bool TCustomUnicodeTextClipboardFormat::WriteData(char* buffer, std::int64_t size)
{
    const std::int64_t bytes = std::int64_t{FText.size()} * 2;
    if (size < 0 || size > bytes + 2)
        return false;
    const std::int64_t copy = std::min(size, bytes);
    std::memcpy(buffer, FText.constData(), static_cast<std::size_t>(copy));
    std::memset(buffer + copy, 0, static_cast<std::size_t>(size - copy));
    return true;
}

std::int64_t TCustomUnicodeTextClipboardFormat::GetSize()
{
    const std::int64_t units = FText.size();
    return 2 * (!FText.isEmpty() && FText.back() == QChar(0) ? units : units + 1);
}

const TClassInfo& TUnicodeTextClipboardFormat::StaticClass()
{
    static const TClassInfo i{"TUnicodeTextClipboardFormat", &TCustomUnicodeTextClipboardFormat::StaticClass(),
                              CreateFormat<TUnicodeTextClipboardFormat>, ReadDirection, nullptr};
    return i;
}

const TClassInfo& TCSVClipboardFormat::StaticClass()
{
    static const TClassInfo i{"TCSVClipboardFormat", &TCustomStringListClipboardFormat::StaticClass(),
                              CreateFormat<TCSVClipboardFormat>, ReadDirection, nullptr};
    return i;
}

ole::ClipFormat TCSVClipboardFormat::GetClipboardFormat()
{
    static const ole::ClipFormat format = ole::RegisterClipboardFormat(QStringLiteral("CSV"));
    return format;
}

const TClassInfo& TLocaleClipboardFormat::StaticClass()
{
    static const TClassInfo i{"TLocaleClipboardFormat", &TCustomDWORDClipboardFormat::StaticClass(),
                              CreateFormat<TLocaleClipboardFormat>, ReadDirection, nullptr};
    return i;
}

// --- TTextDataFormat -----------------------------------------------------------------------

namespace {

void registerTextConversions()
{
    const TClassInfo* self = &TTextDataFormat::StaticClass();
    constexpr TConversionScopes both = TargetScope | SourceScope;
    RegisterConversion(self, &TAnsiTextClipboardFormat::StaticClass(), -1, both);
    RegisterConversion(self, &TLocaleClipboardFormat::StaticClass(), -1, both);
    RegisterConversion(self, &TUnicodeTextClipboardFormat::StaticClass(), 0, both);
    RegisterConversion(self, &TOEMTextClipboardFormat::StaticClass(), -1, both);
    RegisterConversion(self, &TRichTextClipboardFormat::StaticClass(), 0, both);
}

}  // namespace

const TClassInfo& TTextDataFormat::StaticClass()
{
    static const TClassInfo i{"TTextDataFormat", &TCustomDataFormat::StaticClass(), nullptr, ReadDirection,
                              registerTextConversions};
    return i;
}

TTextDataFormat::TTextDataFormat(TDataFormatOwner* owner) : TCustomDataFormat(owner) {}

std::uint32_t TTextDataFormat::Locale() const
{
    return FLocale != 0 ? FLocale : ole::cp::GetThreadLocale();
}

void TTextDataFormat::SetLocale(std::uint32_t value)
{
    Changing();
    FLocale = value;
}

std::uint32_t TTextDataFormat::CodePage() const
{
    bool ok = false;
    const std::uint32_t cp = ole::cp::GetLocaleInfo(Locale(), ole::cp::LOCALE_IDEFAULTANSICODEPAGE).left(6).toUInt(&ok);
    return ok ? cp : ole::cp::CP_ACP;
}

QByteArray TTextDataFormat::Text()
{
    if (FNeedAnsi && !FNeedUnicode)
        FText = ole::cp::WideCharToMultiByte(CodePage(), FUnicodeText);
    return FText;
}

void TTextDataFormat::SetText(const QByteArray& value)
{
    Changing();
    FText = value;
    FNeedAnsi = false;
    FNeedUnicode = true;
    FUnicodeText.clear();
}

QString TTextDataFormat::UnicodeText()
{
    if (FNeedUnicode && !FNeedAnsi)
        FUnicodeText = ole::cp::MultiByteToWideChar(CodePage(), FText);
    return FUnicodeText;
}

void TTextDataFormat::SetUnicodeText(const QString& value)
{
    Changing();
    FUnicodeText = value;
    FNeedUnicode = false;
    FNeedAnsi = true;
    FText.clear();
}

bool TTextDataFormat::LoadFromClipboardFormat(TClipboardFormat& format)
{
    if (auto* f = dynamic_cast<TAnsiTextClipboardFormat*>(&format)) {
        FText = f->Data();
        FNeedAnsi = false;
        if (!FText.isEmpty() && FUnicodeText.isEmpty())
            FNeedUnicode = true;
        return true;
    }
    if (auto* f = dynamic_cast<TUnicodeTextClipboardFormat*>(&format)) {
        FUnicodeText = f->Text();
        FNeedUnicode = false;
        if (!FUnicodeText.isEmpty() && FText.isEmpty())
            FNeedAnsi = true;
        return true;
    }
    if (auto* f = dynamic_cast<TLocaleClipboardFormat*>(&format)) {
        SetLocale(f->Value());
        return true;
    }
    return TCustomDataFormat::LoadFromClipboardFormat(format);
}

bool TTextDataFormat::SaveToClipboardFormat(TClipboardFormat& format)
{
    if (auto* f = dynamic_cast<TRichTextClipboardFormat*>(&format)) {
        f->SetData(MakeRTF(Text(), CodePage()));
        return true;
    }
    if (auto* f = dynamic_cast<TOEMTextClipboardFormat*>(&format)) {
        f->SetData(HasData() ? ole::cp::WideCharToMultiByte(ole::cp::GetOEMCP(),
                                                            ole::cp::MultiByteToWideChar(CodePage(), Text()))
                             : QByteArray());
        return true;
    }
    if (auto* f = dynamic_cast<TAnsiTextClipboardFormat*>(&format)) {
        f->SetData(Text());
        return true;
    }
    if (auto* f = dynamic_cast<TUnicodeTextClipboardFormat*>(&format)) {
        f->SetText(UnicodeText());
        return true;
    }
    if (auto* f = dynamic_cast<TLocaleClipboardFormat*>(&format)) {
        f->SetValue(Locale());
        return true;
    }
    return TCustomDataFormat::SaveToClipboardFormat(format);
}

void TTextDataFormat::Clear()
{
    Changing();
    FText.clear();
    FUnicodeText.clear();
    FNeedAnsi = true;
    FNeedUnicode = true;
}

bool TTextDataFormat::HasData()
{
    return (!FNeedAnsi && !FText.isEmpty()) || (!FNeedUnicode && !FUnicodeText.isEmpty());
}

bool TTextDataFormat::NeedsData()
{
    return (FNeedAnsi && FText.isEmpty()) || (FNeedUnicode && FUnicodeText.isEmpty());
}

// --- rich text -----------------------------------------------------------------------------

QByteArray MakeRTF(const QByteArray& text, std::uint32_t codePage)
{
    if (text.left(5).compare("{\\rtf", Qt::CaseInsensitive) == 0)
        return text;
    QByteArray out = "{\\rtf1\\ansi {\\*\\generator tarnix}";
    const qsizetype zero = text.indexOf('\0');
    const QString chars = ole::cp::MultiByteToWideChar(codePage, zero >= 0 ? text.left(zero) : text);
    for (qsizetype i = 0; i < chars.size(); ++i) {
        const char16_t u = chars[i].unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += static_cast<char>(u);
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u == '\r') {
            out += "\\par ";
        } else if (u >= 32 && u <= 126) {
            out += static_cast<char>(u);
        } else if (u < 128) {
            out += "\\'" + QByteArray::number(u, 16).rightJustified(2, '0');
        } else {
            out += "\\u" + QByteArray::number(static_cast<std::int16_t>(u));
            // The fallback a reader without Unicode shows: the character's one byte, if it has one.
            const QByteArray one = QChar::isSurrogate(u) ? QByteArray() : ole::cp::WideCharToMultiByte(codePage, QString(QChar(u)));
            out += one.size() == 1 && one != "?" ? one : QByteArray("?");
        }
    }
    out += '}';
    return out;
}

void RegisterTextUnit()
{
    RegisterDataFormatClass(&TTextDataFormat::StaticClass());
    for (const TClassInfo* c : {&TAnsiTextClipboardFormat::StaticClass(), &TUnicodeTextClipboardFormat::StaticClass(),
                                &TRichTextClipboardFormat::StaticClass(), &TOEMTextClipboardFormat::StaticClass(),
                                &TCSVClipboardFormat::StaticClass(), &TLocaleClipboardFormat::StaticClass()})
        TClipboardFormat::RegisterFormatClass(c);
}

}  // namespace dragdrop
