#pragma once
// The drop target for files: the names of the dropped files, from the shell's file list, the ID
// lists or a single name, and the name mappings when the source offers them.
#include "dragdrop/DropTarget.h"
#include "dragdrop/core/FileFormats.h"

namespace dragdrop {

class TDropFileTarget : public TCustomDropMultiTarget {
public:
    explicit TDropFileTarget(gui::Component* AOwner, gui::Clock& clock = gui::Clock::system());
    ~TDropFileTarget() override;

    // The names of the drop being handled; emptied as soon as OnDrop returns.
    TUnicodeStrings& DroppedFiles() { return FFileFormat.Files(); }
    TUnicodeStrings& MappedNames() { return FFileMapFormat.FileMaps(); }

protected:
    // The source's preferred effect, copy when it has none.
    std::uint32_t ReadPreferredEffect() override;

private:
    TFileDataFormat& FFileFormat;
    TFileMapDataFormat& FFileMapFormat;
};

}  // namespace dragdrop
