#include "dragdrop/core/DragDrop.h"
#include "platform/ole/core/MemoryDataObject.h"

#include "platform/gui/core/Result.h"

#include <gtest/gtest.h>

#include <map>

using namespace dragdrop;

namespace {

// Stand-in classes: only their identities and ancestry matter to the registry.
TClassInfo klass(const char* name, const TClassInfo* parent = nullptr)
{
    return TClassInfo{name, parent, nullptr, ReadDirection, nullptr};
}

QStringList order(const TDataFormatMap& map, const TClassInfo& dataFormat)
{
    QStringList names;
    for (const auto& e : map.Entries())
        if (e.DataFormat == &dataFormat)
            names << QString::fromLatin1(e.ClipboardFormat->ClassName);
    return names;
}

struct Registration {
    const char* format;
    std::int32_t priority;
    TConversionScopes scopes;
};

struct ReplacementCase {
    const char* what;
    std::vector<Registration> registrations;
    QStringList tried;
};

class Replacement : public ::testing::TestWithParam<ReplacementCase> {};

}  // namespace

TEST_P(Replacement, OrdersByPriorityNewestFirst)
{
    const ReplacementCase& c = GetParam();
    const TClassInfo data = klass("TData");
    const TClassInfo other = klass("TOther");
    const TClassInfo otherFormat = klass("X");
    std::map<std::string, TClassInfo> formats;
    for (const Registration& r : c.registrations)
        formats.emplace(r.format, klass(r.format));
    ResetRegistry();  // no registry of the program beside this one
    TDataFormatMap map;
    bool interleave = false;
    for (const Registration& r : c.registrations) {
        map.RegisterConversion(&data, &formats.at(r.format), r.priority, r.scopes);
        // Another class's entries between ours must not disturb the order.
        if ((interleave = !interleave))
            map.RegisterConversion(&other, &otherFormat, 0, TargetScope | SourceScope);
    }
    EXPECT_EQ(order(map, data), c.tried) << c.what;
}

constexpr TConversionScopes kBoth = TargetScope | SourceScope;

INSTANTIATE_TEST_SUITE_P(
    Table, Replacement,
    ::testing::Values(
        ReplacementCase{"text", {{"Ansi", -1, kBoth}, {"Locale", -1, kBoth}, {"Unicode", 0, kBoth}, {"OEM", -1, kBoth},
                                 {"Rich", 0, kBoth}},
                        {"OEM", "Locale", "Ansi", "Rich", "Unicode"}},
        ReplacementCase{"pair registered twice",
                        {{"File", 0, kBoth}, {"PIDL", 1, kBoth}, {"FileName", 2, kBoth}, {"FileName", 2, kBoth},
                         {"FileNameW", 3, kBoth}},
                        {"File", "PIDL", "FileName", "FileNameW"}},
        ReplacementCase{"second registration moves by its new priority",
                        {{"A", 0, kBoth}, {"B", 1, kBoth}, {"A", 2, kBoth}}, {"B", "A"}},
        ReplacementCase{"target-only keeps priority 0",
                        {{"Low", -1, kBoth}, {"High", 5, kBoth}, {"Target", 9, TargetScope}},
                        {"Low", "Target", "High"}},
        ReplacementCase{"equal priorities newest first",
                        {{"First", 0, kBoth}, {"Second", 0, kBoth}, {"Third", 0, kBoth}},
                        {"Third", "Second", "First"}},
        ReplacementCase{"feedback", {{"Preferred", 0, kBoth}, {"Performed", 0, kBoth}, {"PasteSucceeded", 0, kBoth},
                                     {"InShellDragLoop", 0, kBoth}, {"TargetCLSID", 0, kBoth},
                                     {"LogicalPerformed", 0, kBoth}},
                        {"LogicalPerformed", "TargetCLSID", "InShellDragLoop", "PasteSucceeded", "Performed",
                         "Preferred"}},
        ReplacementCase{"virtual files", {{"OnDemand", 0, kBoth}, {"AnsiGroup", 1, kBoth}, {"UnicodeGroup", 0, kBoth}},
                        {"UnicodeGroup", "OnDemand", "AnsiGroup"}}));

TEST(DataFormatMap, RegistrationAddsScopesAndMatchesDerivedClasses)
{
    const TClassInfo base = klass("TBase");
    const TClassInfo derived = klass("TDerived", &base);
    const TClassInfo format = klass("TFormat");
    const TClassInfo subFormat = klass("TSubFormat", &format);
    ResetRegistry();  // no registry of the program beside this one
    TDataFormatMap map;
    map.RegisterConversion(&derived, &subFormat, 4, TargetScope);
    map.RegisterConversion(&base, &format, 4, SourceScope);
    ASSERT_EQ(map.Entries().size(), 1u);
    EXPECT_EQ(map.Entries()[0].DataFormat, &derived);
    EXPECT_EQ(map.Entries()[0].Scopes, kBoth);
    EXPECT_EQ(map.Entries()[0].Priority, 4);
}

TEST(DataFormatMap, OnlyOneRegistryAndClassListExist)
{
    ResetRegistry();
    TDataFormatMap::Instance();
    TDataFormatClasses::Instance();
    try {
        TDataFormatMap second;
        ADD_FAILURE() << "a second registry was made";
    } catch (const gui::Exception& e) {
        EXPECT_EQ(e.Message(), "Assertion failure");
    }
    EXPECT_THROW(TDataFormatClasses(), gui::Exception);
    ResetRegistry();
    { TDataFormatMap alone; }  // once the program's registry is gone
    EXPECT_NO_THROW(TDataFormatMap::Instance());
    ResetRegistry();
}

TEST(DataFormatMap, ListsByScopeOrDirectionForTheClassAndItsDescendants)
{
    struct Format : TClipboardFormat {
        Format() : TClipboardFormat(ole::TYMED_HGLOBAL) {}
        void Clear() override {}
    };
    auto make = [](const char* name, TDataDirections dirs) {
        return TClassInfo{name, nullptr, [] { return std::unique_ptr<TClipboardFormat>(new Format); }, dirs, nullptr};
    };
    const TClassInfo data = klass("TData");
    const TClassInfo sub = klass("TSub", &data);
    const TClassInfo readOnly = make("R", ReadDirection);
    const TClassInfo writeOnly = make("W", WriteDirection);
    const TClassInfo lonely = make("L", ReadDirection);
    ResetRegistry();  // no registry of the program beside this one
    TDataFormatMap map;
    map.RegisterConversion(&data, &readOnly, 0, SourceScope);
    map.RegisterConversion(&data, &writeOnly, 0, TargetScope);
    // A base's entry is no conversion of a descendant: these two are new entries.
    map.RegisterConversion(&sub, &readOnly, 0, 0);
    map.RegisterConversion(&sub, &lonely, 0, SourceScope);
    ASSERT_EQ(map.Entries().size(), 4u);
    struct Case {
        const TClassInfo* dataFormat;
        int mode;
        int count;
    };
    // Reading takes target-scoped or readable entries, offering source-scoped or writable ones,
    // of the class and of its descendants.
    const Case cases[] = {{&data, 1, 4}, {&data, 0, 3}, {&sub, 1, 2}, {&sub, 0, 1}};
    for (const Case& c : cases) {
        TClipboardFormats list(nullptr);
        map.ListFormats(c.dataFormat, list, c.mode);
        EXPECT_EQ(list.Count(), c.count) << c.dataFormat->ClassName << " " << c.mode;
    }
}

TEST(Registry, SkipsRegistrationsOnceShutDown)
{
    ResetRegistry();
    const TClassInfo data = klass("TData");
    const TClassInfo format = klass("TFormat");
    RegisterDataFormatClass(&data);
    RegisterConversion(&data, &format);
    ASSERT_EQ(TDataFormatMap::Instance().Entries().size(), 1u);
    EXPECT_EQ(TDataFormatMap::Instance().Entries()[0].Scopes, TargetScope);
    EXPECT_EQ(TDataFormatClasses::Instance().Count(), 1);
    ShutdownRegistry();
    RegisterDataFormatClass(&data);
    RegisterConversion(&data, &format);
    EXPECT_TRUE(TDataFormatMap::Instance().Entries().empty());
    EXPECT_EQ(TDataFormatClasses::Instance().Count(), 0);
    ResetRegistry();
}

TEST(Effects, ChooseEffectFromKeys)
{
    struct Case {
        TShiftState keys;
        std::uint32_t allowed;
        bool fallBack;
        std::uint32_t effect;
    };
    const std::uint32_t all = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
    const Case cases[] = {
        {{}, all, false, DROPEFFECT_MOVE},
        {{ssShift}, all, false, DROPEFFECT_MOVE},
        {{ssCtrl}, all, false, DROPEFFECT_COPY},
        {{ssCtrl, ssShift}, all, false, DROPEFFECT_LINK},
        {{ssAlt}, all, false, DROPEFFECT_MOVE},
        {{ssCtrl, ssLeft, ssAlt}, all, false, DROPEFFECT_COPY},
        {{ssCtrl, ssShift}, DROPEFFECT_COPY | DROPEFFECT_MOVE, true, DROPEFFECT_COPY},
        {{ssCtrl, ssShift}, DROPEFFECT_COPY | DROPEFFECT_MOVE, false, DROPEFFECT_NONE},
        {{}, DROPEFFECT_LINK, true, DROPEFFECT_LINK},
        {{}, DROPEFFECT_LINK, false, DROPEFFECT_NONE},
        {{ssCtrl}, DROPEFFECT_MOVE | DROPEFFECT_LINK, true, DROPEFFECT_MOVE},
        {{ssCtrl}, DROPEFFECT_NONE, true, DROPEFFECT_NONE},
        {{}, DROPEFFECT_MOVE | DROPEFFECT_SCROLL, false, DROPEFFECT_MOVE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseEffectFromKeys(c.keys, c.allowed, c.fallBack), c.effect)
            << c.keys.bits() << " " << c.allowed << " " << c.fallBack;
}

TEST(Effects, KeyStatesAndDragTypes)
{
    EXPECT_EQ(KeyStateToShift(MK_SHIFT | MK_CONTROL | MK_ALT), (TShiftState{ssShift, ssCtrl, ssAlt}));
    EXPECT_EQ(KeyStateToShift(MK_LBUTTON | MK_RBUTTON | MK_MBUTTON), (TShiftState{ssLeft, ssRight, ssMiddle}));
    EXPECT_EQ(KeyStateToShift(0), TShiftState{});
    EXPECT_EQ(DragTypesToEffect({dtCopy, dtLink}), DROPEFFECT_COPY | DROPEFFECT_LINK);
    EXPECT_EQ(DragTypesToEffect({dtMove}), DROPEFFECT_MOVE);
    EXPECT_EQ(DragTypesToEffect({}), DROPEFFECT_NONE);
}

TEST(Names, ClipboardFormatToName)
{
    EXPECT_EQ(ClipboardFormatToName(1), "CF_TEXT");
    EXPECT_EQ(ClipboardFormatToName(15), "CF_HDROP");
    EXPECT_EQ(ClipboardFormatToName(16), "CF_LOCALE");
    EXPECT_EQ(ClipboardFormatToName(18), "CF_MAX_XP");
    EXPECT_EQ(ClipboardFormatToName(142), "CF_DSPENHMETAFILE");
    EXPECT_EQ(ClipboardFormatToName(19), "");
    EXPECT_EQ(ClipboardFormatToName(0xFEEE), "");
    EXPECT_EQ(ClipboardFormatToName(ole::RegisterClipboardFormat("FileNameMapW")), "FileNameMapW");
}

// --- reading a data format -----------------------------------------------------------------

namespace {

class ValueFormat : public TCustomDataFormat {
public:
    using TCustomDataFormat::TCustomDataFormat;
    void Clear() override { Value.clear(); }
    bool HasData() override { return !Value.isEmpty(); }
    QByteArray Value;
};

class BytesFormat : public TClipboardFormat {
public:
    explicit BytesFormat(ole::ClipFormat cf) : TClipboardFormat(ole::TYMED_HGLOBAL | ole::TYMED_ISTREAM)
    {
        SetClipboardFormat(cf);
    }
    bool ReadFromMedium(const ole::StgMedium& m) override
    {
        FBytes = m.hGlobal.Bytes();
        return m.tymed == ole::TYMED_HGLOBAL;
    }
    void Clear() override { FBytes.clear(); }
    bool HasData() override { return !FBytes.isEmpty(); }
    bool SaveToDataFormat(TCustomDataFormat& df) override
    {
        auto* v = dynamic_cast<ValueFormat*>(&df);
        if (!v)
            return false;
        v->Value = FBytes;
        return true;
    }

private:
    QByteArray FBytes;
};

class Owner : public TDataFormatOwner {
public:
    TDataFormats* DataFormats() override { return &FFormats; }
    void ListCompatibleFormats(TDataFormatClass, TClipboardFormats& list) override
    {
        list.Clear();
        for (ole::ClipFormat cf : {ole::CF_TEXT, ole::CF_OEMTEXT})
            list.Add(std::make_unique<BytesFormat>(cf));
    }
    TDataFormats FFormats;
};

}  // namespace

TEST(DataFormat, StopsOnceItNeedsNoData)
{
    Owner owner;
    ValueFormat value(&owner);
    EXPECT_EQ(owner.FFormats.IndexOf(&value), 0);
    ole::MemoryDataObject source;
    source.SetBytes(ole::CF_TEXT, "first");
    source.SetBytes(ole::CF_OEMTEXT, "second");
    ASSERT_TRUE(value.ReadFromDataObject(source));
    EXPECT_EQ(value.Value, "first");
    EXPECT_EQ(source.GetDataCalls(ole::CF_OEMTEXT), 0);
    EXPECT_EQ(value.CompatibleFormats().Formats(0)->DataFormat(), &value);
}

TEST(DataFormat, MovesOnWhenGetDataFailsAfterTheQuerySucceeded)
{
    Owner owner;
    ValueFormat value(&owner);
    ole::MemoryDataObject source;
    source.SetBytes(ole::CF_TEXT, "first");
    source.FailGetData(ole::CF_TEXT);
    source.SetBytes(ole::CF_OEMTEXT, "second", ole::TYMED_ISTREAM);
    EXPECT_TRUE(value.IsOfferedBy(source));
    // The stream is offered, this format reads only blocks: nothing is loaded.
    EXPECT_FALSE(value.ReadFromDataObject(source));
    EXPECT_EQ(source.GetDataCalls(ole::CF_TEXT), 1);
    source.SetBytes(ole::CF_OEMTEXT, "second", ole::TYMED_HGLOBAL);
    ASSERT_TRUE(value.ReadFromDataObject(source));
    EXPECT_EQ(value.Value, "second");
}

TEST(DataFormat, NoOfferNoRead)
{
    Owner owner;
    {
        ValueFormat value(&owner);
        ole::MemoryDataObject source;
        source.SetBytes(ole::CF_UNICODETEXT, "x");
        EXPECT_FALSE(value.IsOfferedBy(source));
        EXPECT_FALSE(value.ReadFromDataObject(source));
        EXPECT_TRUE(value.MatchesFormatEtc({ole::CF_TEXT, nullptr, 1, -1, ole::TYMED_ISTREAM}));
        EXPECT_FALSE(value.MatchesFormatEtc({ole::CF_TEXT, nullptr, 1, -1, ole::TYMED_ISTORAGE}));
        EXPECT_FALSE(value.MatchesFormatEtc({ole::CF_TEXT, nullptr, 4, -1, ole::TYMED_HGLOBAL}));
    }
    EXPECT_EQ(owner.FFormats.Count(), 0);  // a freed data format leaves its owner's list
}

TEST(ClipboardFormats, GetFormatNamesTheMissingClassInItsMessage)
{
    Owner owner;
    ValueFormat value(&owner);
    const TClassInfo missing = klass("TMissingClipboardFormat");
    EXPECT_EQ(value.CompatibleFormats().FindFormat(&missing), nullptr);
    EXPECT_NE(value.CompatibleFormats().FindFormat(&TClipboardFormat::StaticClass()), nullptr);
    try {
        value.CompatibleFormats().GetFormat(&missing);
        FAIL();
    } catch (const gui::Exception& e) {
        EXPECT_EQ(e.Message(),
                  "Clipboard format TMissingClipboardFormat does not exist in TCustomDataFormat's list of "
                  "copatible formats");
    }
    BytesFormat f(ole::CF_TEXT);
    EXPECT_THROW(f.SetClipboardFormatName("x"), gui::Exception);
}
