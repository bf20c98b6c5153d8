#pragma once
// The component base of the drop targets: it owns no data formats itself, but is the owner its
// data formats ask for their compatible clipboard formats.
#include "dragdrop/core/DragDrop.h"
#include "platform/gui/Component.h"

#include <memory>

namespace dragdrop {

// Reference counts go to an owner that keeps them; without one nothing is counted (-1) and
// releasing references never frees the component: its owner does.
class TInterfacedComponent : public gui::ObjectComponent {
public:
    explicit TInterfacedComponent(gui::Component* AOwner) : gui::ObjectComponent(AOwner) {}
    virtual int _AddRef();
    virtual int _Release();
};

class TDragDropComponent : public TInterfacedComponent, public TDataFormatOwner {
public:
    explicit TDragDropComponent(gui::Component* AOwner) : TInterfacedComponent(AOwner) {}
    TDataFormats* DataFormats() override { return FDataFormats.get(); }
    // Empties the list; targets fill it from the registry.
    void ListCompatibleFormats(TDataFormatClass cls, TClipboardFormats& list) override;

protected:
    // Made by the descendants that use data formats.
    std::unique_ptr<TDataFormats> FDataFormats;
};

}  // namespace dragdrop
