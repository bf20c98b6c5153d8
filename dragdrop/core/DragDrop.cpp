#include "dragdrop/core/DragDrop.h"

#include "platform/gui/core/Result.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <algorithm>

Q_LOGGING_CATEGORY(lcDragDrop, "tarnix.dragdrop")

namespace dragdrop {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("DragDrop", text);
}

struct RegistryState {
    std::unique_ptr<TDataFormatMap> map;
    std::unique_ptr<TDataFormatClasses> classes;
    bool shuttingDown = false;
};

RegistryState& state()
{
    static RegistryState s;
    return s;
}

// The one registry and class list that exist; a second one is a programming error.
const TDataFormatMap* gLiveMap = nullptr;
const TDataFormatClasses* gLiveClasses = nullptr;

}  // namespace

bool TClassInfo::InheritsFrom(const TClassInfo& other) const
{
    for (const TClassInfo* c = this; c; c = c->Parent)
        if (c == &other)
            return true;
    return false;
}

// --- TClipboardFormat ----------------------------------------------------------------------

const TClassInfo& TClipboardFormat::StaticClass()
{
    static const TClassInfo info{"TClipboardFormat", nullptr, nullptr, ReadDirection, nullptr};
    return info;
}

TClipboardFormat::TClipboardFormat(std::uint32_t media)
{
    FFormatEtc.tymed = media;
}

TClipboardFormat::TClipboardFormat(const ole::FormatEtc& formatEtc, bool) : FFormatEtc(formatEtc) {}

std::unique_ptr<TClipboardFormat> TClipboardFormat::Create(TClipboardFormatClass cls)
{
    return cls && cls->Create ? cls->Create() : nullptr;
}

const ole::FormatEtc& TClipboardFormat::FormatEtc()
{
    if (FFormatEtc.cfFormat == 0)
        FFormatEtc.cfFormat = GetClipboardFormat();
    return FFormatEtc;
}

bool TClipboardFormat::ReadFromMedium(const ole::StgMedium&) { return false; }
bool TClipboardFormat::WriteToMedium(const ole::FormatEtc&, ole::StgMedium&) { return false; }

ole::ClipFormat TClipboardFormat::GetClipboardFormat()
{
    if (FFormatEtc.cfFormat != 0)
        return FFormatEtc.cfFormat;
    throw gui::Exception(tr("Internal error: %1.%2 needs implementation").arg(ClassName(), "GetClipboardFormat"));
}

void TClipboardFormat::SetClipboardFormat(ole::ClipFormat value)
{
    FFormatEtc.cfFormat = value;
}

QString TClipboardFormat::GetClipboardFormatName()
{
    return ole::GetClipboardFormatName(ClipboardFormat(), 255);
}

void TClipboardFormat::SetClipboardFormatName(const QString&)
{
    throw gui::Exception(tr("%1.ClipboardFormat is read-only").arg(ClassName()));
}

std::uint32_t TClipboardFormat::GetAvailableMedia(ole::DataObject& dataObject)
{
    std::uint32_t result = 0;
    ole::FormatEtc fe = FormatEtc();
    for (std::uint32_t bit = 1; bit != 0 && bit <= FFormatEtc.tymed; bit <<= 1) {
        if ((FFormatEtc.tymed & bit) == 0)
            continue;
        fe.tymed = bit;
        if (dataObject.QueryGetData(fe) == ole::S_OK)
            result |= bit;
    }
    return result;
}

bool TClipboardFormat::IsOfferedBy(ole::DataObject& dataObject)
{
    ole::FormatEtc fe = FormatEtc();
    for (std::uint32_t bit = 1; bit != 0 && bit <= FFormatEtc.tymed; bit <<= 1) {
        if ((FFormatEtc.tymed & bit) == 0)
            continue;
        fe.tymed = bit;
        if (dataObject.QueryGetData(fe) == ole::S_OK)
            return true;
    }
    return false;
}

bool TClipboardFormat::MatchesFormatEtc(const ole::FormatEtc& formatEtc)
{
    const ole::FormatEtc& own = FormatEtc();
    return formatEtc.cfFormat == own.cfFormat && formatEtc.ptd == nullptr && formatEtc.dwAspect == own.dwAspect
        && (formatEtc.tymed & own.tymed) != 0;
}

bool TClipboardFormat::ReadFromDataObject(ole::DataObject& dataObject)
{
    Clear();
    ole::StgMedium medium;
    ole::FormatEtc fe = FormatEtc();
    fe.tymed = GetAvailableMedia(dataObject);
    if (ole::FAILED(dataObject.GetData(fe, medium)))
        return false;
    return TakeFromMedium(dataObject, medium);
}

bool TClipboardFormat::TakeFromMedium(ole::DataObject&, ole::StgMedium& medium)
{
    Clear();
    const bool result = (medium.tymed & FFormatEtc.tymed) != 0 && ReadFromMedium(medium);
    ole::ReleaseStgMedium(medium);
    return result;
}

bool TClipboardFormat::WriteToDataObject(ole::DataObject& dataObject, const ole::FormatEtc& formatEtc,
                                         ole::StgMedium& medium)
{
    medium = ole::StgMedium();
    bool result = false;
    const ole::FormatEtc& own = FormatEtc();
    if (formatEtc.cfFormat == own.cfFormat && formatEtc.dwAspect == own.dwAspect && (formatEtc.tymed & own.tymed) != 0
        && WriteToMedium(formatEtc, medium))
        result = ole::SUCCEEDED(dataObject.SetData(own, medium, true));
    ole::ReleaseStgMedium(medium);
    return result;
}

bool TClipboardFormat::LoadFromDataFormat(TCustomDataFormat&) { return false; }
bool TClipboardFormat::SaveToDataFormat(TCustomDataFormat&) { return false; }

void TClipboardFormat::RegisterFormatClass(TClipboardFormatClass cls)
{
    if (cls && cls->RegisterConversions)
        cls->RegisterConversions();
}

// --- TClipboardFormats ---------------------------------------------------------------------

int TClipboardFormats::Add(std::unique_ptr<TClipboardFormat> format)
{
    if (FDataFormat)
        format->SetDataFormat(FDataFormat);
    FItems.push_back(std::move(format));
    return Count() - 1;
}

TClipboardFormat* TClipboardFormats::FindFormat(TClipboardFormatClass cls) const
{
    for (const auto& f : FItems)
        if (f->ClassType().InheritsFrom(*cls))
            return f.get();
    return nullptr;
}

TClipboardFormat* TClipboardFormats::GetFormat(TClipboardFormatClass cls) const
{
    if (TClipboardFormat* f = FindFormat(cls))
        return f;
    throw gui::Exception(tr("Clipboard format %1 does not exist in %2's list of copatible formats")
                             .arg(QString::fromLatin1(cls->ClassName),
                                  FDataFormat ? FDataFormat->ClassName() : QString()));
}

void TClipboardFormats::Clear()
{
    while (!FItems.empty())
        FItems.pop_back();
}

// --- TCustomDataFormat ---------------------------------------------------------------------

const TClassInfo& TCustomDataFormat::StaticClass()
{
    static const TClassInfo info{"TCustomDataFormat", nullptr, nullptr, ReadDirection, nullptr};
    return info;
}

TCustomDataFormat::TCustomDataFormat(TDataFormatOwner* owner) : FOwner(owner)
{
    if (FOwner && FOwner->DataFormats())
        FOwner->DataFormats()->Add(this);
}

TCustomDataFormat::~TCustomDataFormat()
{
    FCompatibleFormats.reset();
    if (FOwner && FOwner->DataFormats())
        FOwner->DataFormats()->Remove(this);
}

void TCustomDataFormat::FillForDirection(int direction)
{
    FCompatibleFormats = std::make_unique<TClipboardFormats>(this);
    TDataFormatMap::Instance().ListFormats(&ClassType(), *FCompatibleFormats, direction);
}

TClipboardFormats& TCustomDataFormat::CompatibleFormats()
{
    if (!FCompatibleFormats) {
        Q_ASSERT_X(FOwner, "DragDrop", "Assertion failure");
        FCompatibleFormats = std::make_unique<TClipboardFormats>(this);
        if (FOwner)
            FOwner->ListCompatibleFormats(&ClassType(), *FCompatibleFormats);
    }
    return *FCompatibleFormats;
}

void TCustomDataFormat::Changing()
{
    OnChanging(this);
}

bool TCustomDataFormat::LoadFromClipboardFormat(TClipboardFormat& format)
{
    return format.SaveToDataFormat(*this);
}

bool TCustomDataFormat::SaveToClipboardFormat(TClipboardFormat& format)
{
    return format.LoadFromDataFormat(*this);
}

bool TCustomDataFormat::ReadFromDataObject(ole::DataObject& dataObject)
{
    bool result = false;
    TClipboardFormats& formats = CompatibleFormats();
    for (int i = 0; i < formats.Count() && NeedsData(); ++i) {
        TClipboardFormat* f = formats.Formats(i);
        f->Clear();
        if (f->ReadFromDataObject(dataObject) && f->HasData() && LoadFromClipboardFormat(*f)) {
            f->Clear();
            result = true;
        }
    }
    return result;
}

bool TCustomDataFormat::IsOfferedBy(ole::DataObject& dataObject)
{
    TClipboardFormats& formats = CompatibleFormats();
    for (int i = 0; i < formats.Count(); ++i)
        if (formats.Formats(i)->IsOfferedBy(dataObject))
            return true;
    return false;
}

bool TCustomDataFormat::MatchesFormatEtc(const ole::FormatEtc& formatEtc)
{
    TClipboardFormats& formats = CompatibleFormats();
    for (int i = 0; i < formats.Count(); ++i)
        if (formats.Formats(i)->MatchesFormatEtc(formatEtc))
            return true;
    return false;
}

// --- TDataFormats --------------------------------------------------------------------------

TDataFormats::~TDataFormats()
{
    while (!FItems.empty())
        FItems.pop_back();
}

int TDataFormats::Add(TCustomDataFormat* format)
{
    const int i = IndexOf(format);
    if (i >= 0)
        return i;
    FItems.push_back(format);
    return Count() - 1;
}

int TDataFormats::IndexOf(TCustomDataFormat* format) const
{
    const auto it = std::find(FItems.begin(), FItems.end(), format);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

void TDataFormats::Remove(TCustomDataFormat* format)
{
    const int i = IndexOf(format);
    if (i >= 0)
        FItems.erase(FItems.begin() + i);
}

// --- registry ------------------------------------------------------------------------------

TDataFormatClasses::TDataFormatClasses()
{
    if (gLiveClasses)
        throw gui::Exception(tr("Assertion failure"));
    gLiveClasses = this;
}

TDataFormatClasses::~TDataFormatClasses()
{
    if (gLiveClasses == this)
        gLiveClasses = nullptr;
}

TDataFormatMap::TDataFormatMap()
{
    if (gLiveMap)
        throw gui::Exception(tr("Assertion failure"));
    gLiveMap = this;
}

TDataFormatMap::~TDataFormatMap()
{
    if (gLiveMap == this)
        gLiveMap = nullptr;
}

void TDataFormatClasses::Add(TDataFormatClass cls)
{
    if (std::find(FItems.begin(), FItems.end(), cls) == FItems.end())
        FItems.push_back(cls);
}

TDataFormatClasses& TDataFormatClasses::Instance()
{
    RegistryState& s = state();
    if (!s.classes) {
        if (s.shuttingDown)
            qCDebug(lcDragDrop, "DragDrop.TDataFormatClasses recreated during shutdown");
        s.classes = std::make_unique<TDataFormatClasses>();
    }
    return *s.classes;
}

TDataFormatMap& TDataFormatMap::Instance()
{
    RegistryState& s = state();
    if (!s.map) {
        if (s.shuttingDown)
            qCDebug(lcDragDrop, "DragDrop.TDataFormatMap recreated during shutdown");
        s.map = std::make_unique<TDataFormatMap>();
    }
    return *s.map;
}

void TDataFormatMap::RegisterConversion(TDataFormatClass dataFormat, TClipboardFormatClass clipboardFormat,
                                        std::int32_t priority, TConversionScopes scopes)
{
    auto it = std::find_if(FEntries.begin(), FEntries.end(), [&](const Entry& e) {
        return e.DataFormat->InheritsFrom(*dataFormat) && e.ClipboardFormat->InheritsFrom(*clipboardFormat);
    });
    Entry entry{dataFormat, clipboardFormat, 0, scopes};
    if (it != FEntries.end()) {
        entry = *it;
        entry.Scopes |= scopes;
        FEntries.erase(it);
    }
    if (scopes & SourceScope)
        entry.Priority = priority;

    // Place it among the entries of its data format class: ascending priority, newest first
    // among equals.
    auto insertAt = FEntries.size();
    std::ptrdiff_t i = static_cast<std::ptrdiff_t>(FEntries.size()) - 1;
    while (i >= 0 && FEntries[static_cast<std::size_t>(i)].DataFormat != entry.DataFormat)
        --i;
    if (i >= 0) {
        std::ptrdiff_t top = i;
        while (i >= 0 && FEntries[static_cast<std::size_t>(i)].DataFormat == entry.DataFormat
               && FEntries[static_cast<std::size_t>(i)].Priority >= entry.Priority) {
            top = i;
            --i;
        }
        if (i >= 0 && FEntries[static_cast<std::size_t>(i)].DataFormat == entry.DataFormat)
            insertAt = static_cast<std::size_t>(i) + 1;
        else
            insertAt = static_cast<std::size_t>(top);
    }
    FEntries.insert(FEntries.begin() + static_cast<std::ptrdiff_t>(insertAt), entry);
}

void TDataFormatMap::ListFormats(TDataFormatClass dataFormat, TClipboardFormats& list, int mode) const
{
    list.Clear();
    for (const Entry& e : FEntries) {
        if (!e.DataFormat->InheritsFrom(*dataFormat))
            continue;
        const bool include = mode == 1
            ? (e.Scopes & TargetScope) || (e.ClipboardFormat->Directions & ReadDirection)
            : (e.Scopes & SourceScope) || (e.ClipboardFormat->Directions & WriteDirection);
        if (include)
            if (auto f = TClipboardFormat::Create(e.ClipboardFormat))
                list.Add(std::move(f));
    }
}

void RegisterDataFormatClass(TDataFormatClass cls)
{
    if (state().shuttingDown)
        return;
    TDataFormatClasses::Instance().Add(cls);
    if (cls->RegisterConversions)
        cls->RegisterConversions();
}

void RegisterConversion(TDataFormatClass dataFormat, TClipboardFormatClass clipboardFormat, std::int32_t priority,
                        TConversionScopes scopes)
{
    if (state().shuttingDown)
        return;
    TDataFormatMap::Instance().RegisterConversion(dataFormat, clipboardFormat, priority, scopes);
}

bool IsShuttingDown()
{
    return state().shuttingDown;
}

void ShutdownRegistry()
{
    RegistryState& s = state();
    s.shuttingDown = true;
    s.map.reset();
    s.classes.reset();
}

void ResetRegistry()
{
    RegistryState& s = state();
    s.map.reset();
    s.classes.reset();
    s.shuttingDown = false;
}

// --- helpers -------------------------------------------------------------------------------

std::uint32_t DragTypesToEffect(TDragTypes dragTypes)
{
    std::uint32_t effect = DROPEFFECT_NONE;
    if (dragTypes.contains(dtCopy))
        effect |= DROPEFFECT_COPY;
    if (dragTypes.contains(dtMove))
        effect |= DROPEFFECT_MOVE;
    if (dragTypes.contains(dtLink))
        effect |= DROPEFFECT_LINK;
    return effect;
}

TShiftState KeyStateToShift(std::uint32_t keyState)
{
    TShiftState s;
    if (keyState & MK_SHIFT)
        s += ssShift;
    if (keyState & MK_CONTROL)
        s += ssCtrl;
    if (keyState & MK_LBUTTON)
        s += ssLeft;
    if (keyState & MK_RBUTTON)
        s += ssRight;
    if (keyState & MK_MBUTTON)
        s += ssMiddle;
    if (keyState & MK_ALT)
        s += ssAlt;
    return s;
}

std::uint32_t ChooseEffectFromKeys(TShiftState shift, std::uint32_t allowed, bool fallBack)
{
    const TShiftState s = shift * TShiftState{ssShift, ssCtrl};
    std::uint32_t wanted = DROPEFFECT_MOVE;
    if (s == TShiftState{ssShift, ssCtrl})
        wanted = DROPEFFECT_LINK;
    else if (s == TShiftState{ssCtrl})
        wanted = DROPEFFECT_COPY;
    std::uint32_t result = (allowed & wanted) ? wanted : DROPEFFECT_NONE;
    if (result == DROPEFFECT_NONE && fallBack) {
        for (const std::uint32_t e : {DROPEFFECT_COPY, DROPEFFECT_MOVE, DROPEFFECT_LINK})
            if (allowed & e)
                return e;
    }
    return result;
}

QString ClipboardFormatToName(ole::ClipFormat format)
{
    static const char* const kStandard[] = {"CF_TEXT",    "CF_BITMAP",      "CF_METAFILEPICT", "CF_SYLK",
                                            "CF_DIF",     "CF_TIFF",        "CF_OEMTEXT",      "CF_DIB",
                                            "CF_PALETTE", "CF_PENDATA",     "CF_RIFF",         "CF_WAVE",
                                            "CF_UNICODETEXT", "CF_ENHMETAFILE", "CF_HDROP",    "CF_LOCALE",
                                            "CF_DIBV5",   "CF_MAX_XP"};
    if (format >= 1 && format <= 18)
        return QString::fromLatin1(kStandard[format - 1]);
    switch (format) {
    case ole::CF_OWNERDISPLAY: return QStringLiteral("CF_OWNERDISPLAY");
    case ole::CF_DSPTEXT: return QStringLiteral("CF_DSPTEXT");
    case ole::CF_DSPBITMAP: return QStringLiteral("CF_DSPBITMAP");
    case ole::CF_DSPMETAFILEPICT: return QStringLiteral("CF_DSPMETAFILEPICT");
    case ole::CF_DSPENHMETAFILE: return QStringLiteral("CF_DSPENHMETAFILE");
    default: return ole::GetClipboardFormatName(format, 255);
    }
}

}  // namespace dragdrop
