#pragma once
// Drop-target registration over Qt's drag and drop (XDND on X11, the data-device protocol on
// Wayland). A registered widget accepts drops and hands every drag event to its DropTarget:
//
//   DragEnter  DragEnter; accepted unless the answer FAILED, even with effect 0: a widget that
//              ignores the enter hears nothing more of the drag, while the target must still get
//              its DragOver and DragLeave calls
//   DragMove   DragOver; accepted with an effect, ignored with none or on failure
//   DragLeave  DragLeave
//   Drop       Drop; the effect (without the scroll bit) is the action the source is told
//
// The drag's data is seen as a QtMimeDataObject made at the enter and invalidated at the leave
// or the drop. Keys and allowed effects come from the event; points are the widget's mapped to
// the screen.
//
// Threads: the GUI thread only. Registration lives in an object parented to the widget, so it
// follows the widget through re-parenting and ends with it.
#include "platform/ole/core/DropInterfaces.h"

#include <Qt>

class QWidget;
class QDropEvent;

namespace ole {

// E_INVALIDARG for a null widget or target; DRAGDROP_E_ALREADYREGISTERED when the widget is.
HResult RegisterDragDrop(QWidget* widget, DropTarget* target);
// Restores the widget's earlier acceptDrops; DRAGDROP_E_NOTREGISTERED when it was not registered.
HResult RevokeDragDrop(QWidget* widget);
bool IsDragDropRegistered(QWidget* widget);

// The widget under a point of a drag that is being delivered: the child of the widget Qt
// delivers to at that point, or that widget itself. Null outside a delivery: windows are never
// looked up by screen position (Wayland has none).
QWidget* DropWindowFromPoint(QPoint screenPoint);

// The translations the bridge makes, for whoever answers Qt drags itself.
std::uint32_t KeysFromEvent(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);
std::uint32_t EffectsFromActions(Qt::DropActions actions);
// The action an effect answers with: the proposed one when allowed, else copy, move, link;
// IgnoreAction for none.
Qt::DropAction ActionFromEffect(std::uint32_t effect, Qt::DropAction proposed);

}  // namespace ole
