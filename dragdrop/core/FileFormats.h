#pragma once
// File names: the shell's file drop block (CF_HDROP), single names and name mappings.
#include "dragdrop/core/TextFormats.h"
#include "dragdrop/core/UnicodeStrings.h"

namespace dragdrop {

// A list of zero-terminated names ended by an empty one, UTF-16 or UTF-8. Every name must end
// inside the block: an unterminated last name is dropped.
QStringList ReadNameList(gui::ByteView block, bool wide);
QByteArray WriteNameList(const QStringList& names, bool wide);

class TFileClipboardFormat : public TCustomSimpleClipboardFormat {
public:
    static const TClassInfo& StaticClass();
    const TClassInfo& ClassType() const override { return StaticClass(); }
    ole::ClipFormat GetClipboardFormat() override { return ole::CF_HDROP; }

    // A block of 20 bytes or less, or one whose list starts past its end, is refused.
    bool ReadData(const char* buffer, std::int64_t size) override;
    bool WriteData(char* buffer, std::int64_t size) override;
    std::int64_t GetSize() override;
    void Clear() override { FFiles.Clear(); }
    bool HasData() override { return FFiles.Count() > 0; }
    bool LoadFromDataFormat(TCustomDataFormat& dataFormat) override;
    bool SaveToDataFormat(TCustomDataFormat& dataFormat) override;

    TUnicodeStringList& Files() { return FFiles; }
    bool Wide() const { return FWide; }
    void SetWide(bool value) { FWide = value; }

private:
    TUnicodeStringList FFiles;
    bool FWide = true;
};

class TAnsiFilenameClipboardFormat : public TCustomAnsiTextClipboardFormat {
public:
    static const TClassInfo& StaticClass();
    const TClassInfo& ClassType() const override { return StaticClass(); }
    ole::ClipFormat GetClipboardFormat() override;
    bool LoadFromDataFormat(TCustomDataFormat& dataFormat) override;
    bool SaveToDataFormat(TCustomDataFormat& dataFormat) override;
};

// One UTF-16 name; it ends at its first zero (a path cannot hold one).
class TUnicodeFilenameClipboardFormat : public TCustomUnicodeTextClipboardFormat {
public:
    static const TClassInfo& StaticClass();
    const TClassInfo& ClassType() const override { return StaticClass(); }
    ole::ClipFormat GetClipboardFormat() override;
    bool LoadFromDataFormat(TCustomDataFormat& dataFormat) override;
    bool SaveToDataFormat(TCustomDataFormat& dataFormat) override;
};

class TAnsiFilenameMapClipboardFormat : public TCustomSimpleClipboardFormat {
public:
    static const TClassInfo& StaticClass();
    const TClassInfo& ClassType() const override { return StaticClass(); }
    ole::ClipFormat GetClipboardFormat() override;
    bool ReadData(const char* buffer, std::int64_t size) override;
    bool WriteData(char* buffer, std::int64_t size) override;
    std::int64_t GetSize() override { return WriteNameList(FFileMaps, false).size(); }
    void Clear() override { FFileMaps.clear(); }
    bool HasData() override { return !FFileMaps.isEmpty(); }
    QStringList& FileMaps() { return FFileMaps; }

private:
    QStringList FFileMaps;
};

class TUnicodeFilenameMapClipboardFormat : public TCustomSimpleClipboardFormat {
public:
    static const TClassInfo& StaticClass();
    const TClassInfo& ClassType() const override { return StaticClass(); }
    ole::ClipFormat GetClipboardFormat() override;
    bool ReadData(const char* buffer, std::int64_t size) override;
    bool WriteData(char* buffer, std::int64_t size) override;
    std::int64_t GetSize() override;
    void Clear() override { FFileMaps.Clear(); }
    bool HasData() override { return FFileMaps.Count() > 0; }
    TUnicodeStringList& FileMaps() { return FFileMaps; }

private:
    TUnicodeStringList FFileMaps;
};

class TFileDataFormat : public TCustomDataFormat {
public:
    static const TClassInfo& StaticClass();
    const TClassInfo& ClassType() const override { return StaticClass(); }
    explicit TFileDataFormat(TDataFormatOwner* owner);
    bool LoadFromClipboardFormat(TClipboardFormat& format) override;
    bool SaveToClipboardFormat(TClipboardFormat& format) override;
    void Clear() override { FFiles.Clear(); }
    bool HasData() override { return FFiles.Count() > 0; }
    bool NeedsData() override { return FFiles.Count() == 0; }
    TUnicodeStringList& Files() { return FFiles; }

private:
    TUnicodeStringList FFiles;
};

class TFileMapDataFormat : public TCustomDataFormat {
public:
    static const TClassInfo& StaticClass();
    const TClassInfo& ClassType() const override { return StaticClass(); }
    explicit TFileMapDataFormat(TDataFormatOwner* owner);
    bool LoadFromClipboardFormat(TClipboardFormat& format) override;
    bool SaveToClipboardFormat(TClipboardFormat& format) override;
    void Clear() override { FFileMaps.Clear(); }
    bool HasData() override { return FFileMaps.Count() > 0; }
    bool NeedsData() override { return FFileMaps.Count() == 0; }
    TUnicodeStringList& FileMaps() { return FFileMaps; }

private:
    TUnicodeStringList FFileMaps;
};

void RegisterFileUnit();

}  // namespace dragdrop
