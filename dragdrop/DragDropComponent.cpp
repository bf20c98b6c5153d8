#include "dragdrop/DragDropComponent.h"

namespace dragdrop {

int TInterfacedComponent::_AddRef()
{
    if (auto* owner = dynamic_cast<TInterfacedComponent*>(Owner()))
        return owner->_AddRef();
    return -1;
}

int TInterfacedComponent::_Release()
{
    if (auto* owner = dynamic_cast<TInterfacedComponent*>(Owner()))
        return owner->_Release();
    return -1;
}

void TDragDropComponent::ListCompatibleFormats(TDataFormatClass, TClipboardFormats& list)
{
    list.Clear();
}

}  // namespace dragdrop
