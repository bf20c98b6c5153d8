#pragma once
// Clipboard formats that carry one flat block of bytes, the content bases built on them, and the
// small formats by which a drop source and target tell each other what became of a drop.
#include "dragdrop/core/DragDrop.h"

#include <QStringList>

#include <array>

namespace dragdrop {

using TGUID = std::array<std::uint8_t, 16>;
constexpr TGUID GUID_NULL{};

class TCustomSimpleClipboardFormat : public TClipboardFormat {
public:
    static const TClassInfo& StaticClass();
    const TClassInfo& ClassType() const override { return StaticClass(); }

    TCustomSimpleClipboardFormat() : TClipboardFormat(ole::TYMED_HGLOBAL | ole::TYMED_ISTREAM) {}
    bool ReadFromMedium(const ole::StgMedium& medium) override;
    bool WriteToMedium(const ole::FormatEtc& formatEtc, ole::StgMedium& medium) override;

    virtual bool ReadMediumBytes(const ole::StgMedium& medium, std::int64_t size);
    virtual bool ReadData(const char* buffer, std::int64_t size) = 0;
    // Up to `size` bytes from the medium's start.
    virtual bool CopyMediumBytes(const ole::StgMedium& medium, std::int64_t size, char* buffer);
    // Fills a block of exactly `size` bytes.
    virtual bool WriteData(char* buffer, std::int64_t size) = 0;
    virtual std::int64_t GetSize() = 0;
};

class TCustomAnsiStringClipboardFormat : public TCustomSimpleClipboardFormat {
public:
    static const TClassInfo& StaticClass();
    const TClassInfo& ClassType() const override { return StaticClass(); }

    bool ReadData(const char* buffer, std::int64_t size) override;
    bool WriteData(char* buffer, std::int64_t size) override;
    std::int64_t GetSize() override { return FData.size(); }
    void Clear() override { FData.clear(); }
    bool HasData() override { return !FData.isEmpty(); }

    const QByteArray& Data() const { return FData; }
    void SetData(const QByteArray& value) { FData = value; }
    bool TrimZeroes() const { return FTrimZeroes; }
    void SetTrimZeroes(bool value) { FTrimZeroes = value; }

private:
    QByteArray FData;
    bool FTrimZeroes = false;
};

// Lines of text in the ANSI code page, each ended by CR LF, the block by one zero byte.
class TCustomStringListClipboardFormat : public TCustomSimpleClipboardFormat {
public:
    static const TClassInfo& StaticClass();
    const TClassInfo& ClassType() const override { return StaticClass(); }

    bool ReadData(const char* buffer, std::int64_t size) override;
    bool WriteData(char* buffer, std::int64_t size) override;
    std::int64_t GetSize() override;
    void Clear() override { FLines.clear(); }
    bool HasData() override { return !FLines.isEmpty(); }

    QStringList& Lines() { return FLines; }

private:
    QByteArray joined() const;
    QStringList FLines;
};

class TCustomDWORDClipboardFormat : public TCustomSimpleClipboardFormat {
public:
    static const TClassInfo& StaticClass();
    const TClassInfo& ClassType() const override { return StaticClass(); }

    // A block shorter than 4 bytes holds no value and is refused.
    bool ReadData(const char* buffer, std::int64_t size) override;
    bool WriteData(char* buffer, std::int64_t size) override;
    std::int64_t GetSize() override { return 4; }
    void Clear() override { FValue = 0; }

    std::uint32_t Value() const { return FValue; }
    void SetValue(std::uint32_t value) { FValue = value; }

private:
    std::uint32_t FValue = 0;
};

class TPreferredDropEffectClipboardFormat : public TCustomDWORDClipboardFormat {
public:
    static const TClassInfo& StaticClass();
    const TClassInfo& ClassType() const override { return StaticClass(); }
    ole::ClipFormat GetClipboardFormat() override;
};

class TPerformedDropEffectClipboardFormat : public TCustomDWORDClipboardFormat {
public:
    static const TClassInfo& StaticClass();
    const TClassInfo& ClassType() const override { return StaticClass(); }
    ole::ClipFormat GetClipboardFormat() override;
};

class TLogicalPerformedDropEffectClipboardFormat : public TCustomDWORDClipboardFormat {
public:
    static const TClassInfo& StaticClass();
    const TClassInfo& ClassType() const override { return StaticClass(); }
    ole::ClipFormat GetClipboardFormat() override;
};

class TPasteSucceededClipboardFormat : public TCustomDWORDClipboardFormat {
public:
    static const TClassInfo& StaticClass();
    const TClassInfo& ClassType() const override { return StaticClass(); }
    ole::ClipFormat GetClipboardFormat() override;
};

class TInShellDragLoopClipboardFormat : public TCustomDWORDClipboardFormat {
public:
    static const TClassInfo& StaticClass();
    const TClassInfo& ClassType() const override { return StaticClass(); }
    ole::ClipFormat GetClipboardFormat() override;
    bool InShellDragLoop() const { return Value() != 0; }
    void SetInShellDragLoop(bool value) { SetValue(value ? 1 : 0); }
};

class TTargetCLSIDClipboardFormat : public TCustomSimpleClipboardFormat {
public:
    static const TClassInfo& StaticClass();
    const TClassInfo& ClassType() const override { return StaticClass(); }
    ole::ClipFormat GetClipboardFormat() override;

    bool ReadData(const char* buffer, std::int64_t size) override;
    bool WriteData(char* buffer, std::int64_t size) override;
    std::int64_t GetSize() override { return 16; }
    void Clear() override { FCLSID = GUID_NULL; }
    bool HasData() override { return FCLSID != GUID_NULL; }

    const TGUID& CLSID() const { return FCLSID; }
    void SetCLSID(const TGUID& value) { FCLSID = value; }

private:
    TGUID FCLSID{};
};

class TFeedbackDataFormat : public TCustomDataFormat {
public:
    static const TClassInfo& StaticClass();
    const TClassInfo& ClassType() const override { return StaticClass(); }
    using TCustomDataFormat::TCustomDataFormat;

    bool LoadFromClipboardFormat(TClipboardFormat& format) override;
    bool SaveToClipboardFormat(TClipboardFormat& format) override;
    // Resets every field, so nothing of one drag is left for the next.
    void Clear() override;
    bool HasData() override;
    bool NeedsData() override;

    std::uint32_t PreferredDropEffect = 0;
    std::uint32_t PerformedDropEffect = 0;
    std::uint32_t LogicalPerformedDropEffect = 0;
    std::uint32_t PasteSucceeded = 0;
    bool InShellDragLoop = false;
    bool GotInShellDragLoop = false;
    TGUID TargetCLSID{};
};

// A stream handed out as a medium: its first read starts at offset 0 unless it was positioned,
// and a copy of "the rest" made at its end copies all of it again.
class TFixedStreamAdapter final : public ole::Stream {
public:
    explicit TFixedStreamAdapter(std::shared_ptr<ole::Stream> stream) : FStream(std::move(stream)) {}
    ole::HResult Read(void* buffer, std::uint32_t count, std::uint32_t* read) override;
    ole::HResult Write(const void* buffer, std::uint32_t count, std::uint32_t* written) override;
    ole::HResult Seek(std::int64_t move, std::uint32_t origin, std::uint64_t* newPosition) override;
    ole::HResult SetSize(std::uint64_t size) override { return FStream->SetSize(size); }
    ole::HResult Stat(ole::StatStg& stat) override;
    // A count of UINT64_MAX (-1) stands for the rest of the stream.
    ole::HResult CopyTo(ole::Stream& target, std::uint64_t count, std::uint64_t* read, std::uint64_t* written) override;
    bool Positioned() const { return FPositioned; }

private:
    std::shared_ptr<ole::Stream> FStream;
    bool FPositioned = false;
};

// A storage as one compound-file stream; null on any failure.
std::shared_ptr<ole::Stream> StorageToStream(const std::shared_ptr<ole::Storage>& storage);

// The start-up of the simple-format unit: its data format classes and feedback formats.
void RegisterFormatsUnit();

}  // namespace dragdrop
