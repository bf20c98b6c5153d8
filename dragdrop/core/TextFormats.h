#pragma once
// Text in byte and UTF-16 form: the standard text formats, rich text, CSV and the text's locale.
#include "dragdrop/core/Formats.h"

namespace dragdrop {

// Byte text ending in one zero byte; an empty text is a block holding only that zero.
class TCustomAnsiTextClipboardFormat : public TCustomAnsiStringClipboardFormat {
public:
    static const TClassInfo& StaticClass();
    const TClassInfo& ClassType() const override { return StaticClass(); }
    TCustomAnsiTextClipboardFormat() { SetTrimZeroes(true); }
    std::int64_t GetSize() override;
    bool HasData() override { return !Data().isEmpty(); }
};

class TAnsiTextClipboardFormat : public TCustomAnsiTextClipboardFormat {
public:
    static const TClassInfo& StaticClass();
    const TClassInfo& ClassType() const override { return StaticClass(); }
    ole::ClipFormat GetClipboardFormat() override { return ole::CF_TEXT; }
};

class TOEMTextClipboardFormat : public TCustomAnsiTextClipboardFormat {
public:
    static const TClassInfo& StaticClass();
    const TClassInfo& ClassType() const override { return StaticClass(); }
    ole::ClipFormat GetClipboardFormat() override { return ole::CF_OEMTEXT; }
};

class TRichTextClipboardFormat : public TCustomAnsiTextClipboardFormat {
public:
    static const TClassInfo& StaticClass();
    const TClassInfo& ClassType() const override { return StaticClass(); }
    ole::ClipFormat GetClipboardFormat() override;
};

// UTF-16 text; reading stops at the first zero unit, an odd last byte is dropped.
class TCustomUnicodeTextClipboardFormat : public TCustomSimpleClipboardFormat {
public:
    static const TClassInfo& StaticClass();
    const TClassInfo& ClassType() const override { return StaticClass(); }
    bool ReadData(const char* buffer, std::int64_t size) override;
    bool WriteData(char* buffer, std::int64_t size) override;
    std::int64_t GetSize() override;
    void Clear() override { FText.clear(); }
    bool HasData() override { return !FText.isEmpty(); }

    const QString& Text() const { return FText; }
    void SetText(const QString& value) { FText = value; }

private:
    QString FText;
};

class TUnicodeTextClipboardFormat : public TCustomUnicodeTextClipboardFormat {
public:
    static const TClassInfo& StaticClass();
    const TClassInfo& ClassType() const override { return StaticClass(); }
    ole::ClipFormat GetClipboardFormat() override { return ole::CF_UNICODETEXT; }
};

class TCSVClipboardFormat : public TCustomStringListClipboardFormat {
public:
    static const TClassInfo& StaticClass();
    const TClassInfo& ClassType() const override { return StaticClass(); }
    ole::ClipFormat GetClipboardFormat() override;
};

class TLocaleClipboardFormat : public TCustomDWORDClipboardFormat {
public:
    static const TClassInfo& StaticClass();
    const TClassInfo& ClassType() const override { return StaticClass(); }
    ole::ClipFormat GetClipboardFormat() override { return ole::CF_LOCALE; }
    bool HasData() override { return Value() != 0; }
};

class TTextDataFormat : public TCustomDataFormat {
public:
    static const TClassInfo& StaticClass();
    const TClassInfo& ClassType() const override { return StaticClass(); }
    explicit TTextDataFormat(TDataFormatOwner* owner);

    bool LoadFromClipboardFormat(TClipboardFormat& format) override;
    bool SaveToClipboardFormat(TClipboardFormat& format) override;
    void Clear() override;
    bool HasData() override;
    bool NeedsData() override;

    // Rebuilt from the other form, in the locale's code page, when only that one was loaded.
    QByteArray Text();
    void SetText(const QByteArray& value);
    QString UnicodeText();
    void SetUnicodeText(const QString& value);
    std::uint32_t Locale() const;
    void SetLocale(std::uint32_t value);
    std::uint32_t CodePage() const;

private:
    QByteArray FText;
    QString FUnicodeText;
    std::uint32_t FLocale = 0;
    bool FNeedAnsi = true;
    bool FNeedUnicode = true;
};

// Rich text of a byte text in `codePage` (0: the ANSI code page), named as made by this program.
QByteArray MakeRTF(const QByteArray& text, std::uint32_t codePage = 0);

void RegisterTextUnit();

}  // namespace dragdrop
