#include "dragdrop/DragDropComponent.h"
#include "dragdrop/core/FileFormats.h"
#include "dragdrop/core/Initialize.h"
#include "platform/ole/core/MemoryDataObject.h"

#include <gtest/gtest.h>

using namespace dragdrop;

namespace {

// A target that reads from the registry, as the drop targets do.
class Target : public TDragDropComponent {
public:
    explicit Target(gui::Component* owner, bool fromRegistry) : TDragDropComponent(owner), FFromRegistry(fromRegistry)
    {
        FDataFormats = std::make_unique<TDataFormats>();
    }
    void ListCompatibleFormats(TDataFormatClass cls, TClipboardFormats& list) override
    {
        if (FFromRegistry)
            TDataFormatMap::Instance().ListFormats(cls, list, 1);
        else
            TDragDropComponent::ListCompatibleFormats(cls, list);
    }

private:
    bool FFromRegistry;
};

// An owner that keeps a reference count.
class CountingOwner : public TInterfacedComponent {
public:
    using TInterfacedComponent::TInterfacedComponent;
    int _AddRef() override { return ++FCount; }
    int _Release() override { return --FCount; }
    int FCount = 0;
};

}  // namespace

TEST(DragDropComponent, DataFormatsAskTheirOwner)
{
    dragdrop::initialize();
    for (const bool fromRegistry : {false, true}) {
        Target target(nullptr, fromRegistry);
        {
            TFileDataFormat files(&target);
            EXPECT_EQ(target.DataFormats()->Count(), 1);
            EXPECT_EQ(target.DataFormats()->Formats(0), &files);
            EXPECT_EQ(files.CompatibleFormats().Count(), fromRegistry ? 4 : 0);
            ole::MemoryDataObject source;
            source.SetBytes(ole::RegisterClipboardFormat(QStringLiteral("FileNameW")), QByteArray("/\0a\0\0\0", 6));
            EXPECT_EQ(files.ReadFromDataObject(source), fromRegistry);
        }
        EXPECT_EQ(target.DataFormats()->Count(), 0);  // a freed data format leaves its owner
    }
    dragdrop::shutdown();
}

TEST(DragDropComponent, ReferenceCountsGoToACountingOwner)
{
    Target alone(nullptr, false);
    EXPECT_EQ(alone._AddRef(), -1);
    EXPECT_EQ(alone._Release(), -1);

    CountingOwner owner(nullptr);
    auto* owned = new Target(&owner, false);  // freed by its owner
    EXPECT_EQ(owned->_AddRef(), 1);
    EXPECT_EQ(owned->_AddRef(), 2);
    EXPECT_EQ(owned->_Release(), 1);
    EXPECT_EQ(owned->_Release(), 0);
    EXPECT_EQ(owner.ComponentCount(), 1);  // releasing never frees it
    owner.DestroyComponents();
    EXPECT_EQ(owner.ComponentCount(), 0);
}
