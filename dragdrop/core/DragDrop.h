#pragma once
// The model under every drop target: clipboard formats (one wire format each), data formats (one
// kind of content, filled from any of several clipboard formats) and the registry that says which
// converts to which, in which order.
#include "platform/gui/core/Event.h"
#include "platform/gui/core/Helpers.h"
#include "platform/ole/core/Ole.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace dragdrop {

// The drop effects and key bits are the data object layer's own.
using ole::DROPEFFECT_COPY;
using ole::DROPEFFECT_LINK;
using ole::DROPEFFECT_MOVE;
using ole::DROPEFFECT_NONE;
using ole::DROPEFFECT_SCROLL;
using ole::MK_ALT;
using ole::MK_CONTROL;
using ole::MK_LBUTTON;
using ole::MK_MBUTTON;
using ole::MK_RBUTTON;
using ole::MK_SHIFT;

enum TDragType : std::uint8_t { dtCopy, dtMove, dtLink };
using TDragTypes = gui::Set<TDragType>;

enum TShiftStateItem : std::uint8_t { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = gui::Set<TShiftStateItem>;

// Bit sets stored in one byte.
using TConversionScopes = std::uint8_t;
constexpr TConversionScopes TargetScope = 1;
constexpr TConversionScopes SourceScope = 2;
using TDataDirections = std::uint8_t;
constexpr TDataDirections ReadDirection = 1;
constexpr TDataDirections WriteDirection = 2;

class TClipboardFormat;
class TClipboardFormats;
class TCustomDataFormat;

// What a class reference gave: the name, the base for "is C or derives from C", the plain
// constructor of a clipboard format class, its directions and its conversion registrations.
struct TClassInfo {
    const char* ClassName = "";
    const TClassInfo* Parent = nullptr;
    std::unique_ptr<TClipboardFormat> (*Create)() = nullptr;
    TDataDirections Directions = ReadDirection;
    void (*RegisterConversions)() = nullptr;

    bool InheritsFrom(const TClassInfo& other) const;
};
using TClipboardFormatClass = const TClassInfo*;

template <class T>
std::unique_ptr<TClipboardFormat> CreateFormat()
{
    return std::make_unique<T>();
}
using TDataFormatClass = const TClassInfo*;

class TClipboardFormat {
public:
    static const TClassInfo& StaticClass();
    virtual const TClassInfo& ClassType() const { return StaticClass(); }
    QString ClassName() const { return QString::fromLatin1(ClassType().ClassName); }

    explicit TClipboardFormat(std::uint32_t media);                        // CreateForMedia
    static std::unique_ptr<TClipboardFormat> Create(TClipboardFormatClass cls);
    virtual ~TClipboardFormat() = default;
    TClipboardFormat(const TClipboardFormat&) = delete;
    TClipboardFormat& operator=(const TClipboardFormat&) = delete;

    virtual bool ReadFromMedium(const ole::StgMedium& medium);
    virtual bool WriteToMedium(const ole::FormatEtc& formatEtc, ole::StgMedium& medium);
    virtual ole::ClipFormat GetClipboardFormat();
    virtual void SetClipboardFormat(ole::ClipFormat value);
    virtual QString GetClipboardFormatName();
    virtual void SetClipboardFormatName(const QString& value);
    virtual std::uint32_t GetAvailableMedia(ole::DataObject& dataObject);
    virtual bool IsOfferedBy(ole::DataObject& dataObject);
    virtual bool MatchesFormatEtc(const ole::FormatEtc& formatEtc);
    virtual bool ReadFromDataObject(ole::DataObject& dataObject);
    virtual bool TakeFromMedium(ole::DataObject& dataObject, ole::StgMedium& medium);
    virtual bool WriteToDataObject(ole::DataObject& dataObject, const ole::FormatEtc& formatEtc, ole::StgMedium& medium);
    virtual bool LoadFromDataFormat(TCustomDataFormat& dataFormat);
    virtual bool SaveToDataFormat(TCustomDataFormat& dataFormat);
    virtual void Clear() = 0;
    virtual bool HasData() { return true; }

    static void RegisterFormatClass(TClipboardFormatClass cls);

    // The descriptor, its format number filled in on first use (a constructor cannot ask a
    // descendant for it).
    const ole::FormatEtc& FormatEtc();
    ole::ClipFormat ClipboardFormat() { return FormatEtc().cfFormat; }
    TCustomDataFormat* DataFormat() const { return FDataFormat; }
    void SetDataFormat(TCustomDataFormat* value) { FDataFormat = value; }

protected:
    TClipboardFormat(const ole::FormatEtc& formatEtc, bool);  // CreateFromFormatEtc
    ole::FormatEtc FFormatEtc;

private:
    TCustomDataFormat* FDataFormat = nullptr;
};

// The compatible formats of one data format; owns its items.
class TClipboardFormats {
public:
    explicit TClipboardFormats(TCustomDataFormat* dataFormat) : FDataFormat(dataFormat) {}
    int Add(std::unique_ptr<TClipboardFormat> format);
    int Count() const { return static_cast<int>(FItems.size()); }
    TClipboardFormat* Formats(int index) const { return FItems.at(static_cast<std::size_t>(index)).get(); }
    TClipboardFormat* FindFormat(TClipboardFormatClass cls) const;
    TClipboardFormat* GetFormat(TClipboardFormatClass cls) const;  // raises when absent
    void Clear();
    TCustomDataFormat* DataFormat() const { return FDataFormat; }
    ~TClipboardFormats() { Clear(); }

private:
    TCustomDataFormat* FDataFormat;
    std::vector<std::unique_ptr<TClipboardFormat>> FItems;
};

class TDataFormats;

// What a data format asks its owning component for (the component itself lives in the GUI library).
class TDataFormatOwner {
public:
    virtual ~TDataFormatOwner() = default;
    virtual TDataFormats* DataFormats() = 0;
    virtual void ListCompatibleFormats(TDataFormatClass cls, TClipboardFormats& list) { list.Clear(); (void)cls; }
};

class TCustomDataFormat {
public:
    static const TClassInfo& StaticClass();
    virtual const TClassInfo& ClassType() const { return StaticClass(); }
    QString ClassName() const { return QString::fromLatin1(ClassType().ClassName); }

    explicit TCustomDataFormat(TDataFormatOwner* owner);
    virtual ~TCustomDataFormat();
    TCustomDataFormat(const TCustomDataFormat&) = delete;
    TCustomDataFormat& operator=(const TCustomDataFormat&) = delete;
    // CreateForDirection: no owner; the list filled from the registry (0 offering, 1 reading).
    void FillForDirection(int direction);

    virtual void Changing();
    virtual void Clear() = 0;
    virtual bool LoadFromClipboardFormat(TClipboardFormat& format);
    virtual bool SaveToClipboardFormat(TClipboardFormat& format);
    virtual bool ReadFromDataObject(ole::DataObject& dataObject);
    virtual bool HasData() = 0;
    virtual bool NeedsData() { return !HasData(); }
    virtual bool IsOfferedBy(ole::DataObject& dataObject);
    virtual bool MatchesFormatEtc(const ole::FormatEtc& formatEtc);

    TClipboardFormats& CompatibleFormats();
    TDataFormatOwner* Owner() const { return FOwner; }
    gui::Event<TCustomDataFormat*> OnChanging;

private:
    TDataFormatOwner* FOwner;
    std::unique_ptr<TClipboardFormats> FCompatibleFormats;
};

// The data formats a component uses; does not own them.
class TDataFormats {
public:
    virtual ~TDataFormats();
    virtual int Add(TCustomDataFormat* format);
    int IndexOf(TCustomDataFormat* format) const;
    void Remove(TCustomDataFormat* format);
    int Count() const { return static_cast<int>(FItems.size()); }
    TCustomDataFormat* Formats(int index) const { return FItems.at(static_cast<std::size_t>(index)); }

private:
    std::vector<TCustomDataFormat*> FItems;
};

// Only one class list and one registry may exist at a time: making a second raises
// "Assertion failure".
class TDataFormatClasses {
public:
    TDataFormatClasses();
    ~TDataFormatClasses();
    TDataFormatClasses(const TDataFormatClasses&) = delete;
    TDataFormatClasses& operator=(const TDataFormatClasses&) = delete;
    void Add(TDataFormatClass cls);
    int Count() const { return static_cast<int>(FItems.size()); }
    TDataFormatClass Items(int index) const { return FItems.at(static_cast<std::size_t>(index)); }
    static TDataFormatClasses& Instance();

private:
    std::vector<TDataFormatClass> FItems;
};

class TDataFormatMap {
public:
    TDataFormatMap();
    ~TDataFormatMap();
    TDataFormatMap(const TDataFormatMap&) = delete;
    TDataFormatMap& operator=(const TDataFormatMap&) = delete;
    struct Entry {
        TDataFormatClass DataFormat;
        TClipboardFormatClass ClipboardFormat;
        std::int32_t Priority;
        TConversionScopes Scopes;
    };
    void RegisterConversion(TDataFormatClass dataFormat, TClipboardFormatClass clipboardFormat,
                            std::int32_t priority, TConversionScopes scopes);
    // Mode 1: the formats read from (drop targets); mode 0: the formats offered.
    void ListFormats(TDataFormatClass dataFormat, TClipboardFormats& list, int mode) const;
    const std::vector<Entry>& Entries() const { return FEntries; }
    static TDataFormatMap& Instance();

private:
    std::vector<Entry> FEntries;
};

// Unit-level registration, skipped once shut down.
void RegisterDataFormatClass(TDataFormatClass cls);
void RegisterConversion(TDataFormatClass dataFormat, TClipboardFormatClass clipboardFormat,
                        std::int32_t priority = 0x7FFFFFFF, TConversionScopes scopes = TargetScope);
bool IsShuttingDown();
// Frees the registry and the class list; later registrations are skipped.
void ShutdownRegistry();
// Back to a fresh, running registry (start-up, and tests).
void ResetRegistry();

std::uint32_t DragTypesToEffect(TDragTypes dragTypes);
TShiftState KeyStateToShift(std::uint32_t keyState);
std::uint32_t ChooseEffectFromKeys(TShiftState shift, std::uint32_t allowed, bool fallBack);
QString ClipboardFormatToName(ole::ClipFormat format);

}  // namespace dragdrop
