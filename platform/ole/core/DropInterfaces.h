#pragma once
// The target side of a drag: the interface a registered window answers, the shell's drag-image
// helper and the image-list drag calls, and the asynchronous extraction a source may offer.
//
// Threads: DropTarget is called on the GUI thread only. AsyncOperation may be called from any
// thread that holds the data object (only free-threaded objects ever leave the GUI thread).
#include "platform/ole/core/Ole.h"

#include <QPoint>

#include <cstdint>
#include <memory>

class QWidget;

namespace ole {

constexpr HResult CO_E_NOT_SUPPORTED = static_cast<HResult>(0x80004021u);

// Points are screen points; `effect` comes in as the source's allowed effects and goes back as
// the answer. A failed result refuses the drag.
class DropTarget {
public:
    virtual ~DropTarget() = default;
    virtual HResult DragEnter(const std::shared_ptr<DataObject>& dataObject, std::uint32_t keys, QPoint point,
                              std::uint32_t& effect) = 0;
    virtual HResult DragOver(std::uint32_t keys, QPoint point, std::uint32_t& effect) = 0;
    virtual HResult DragLeave() = 0;
    virtual HResult Drop(const std::shared_ptr<DataObject>& dataObject, std::uint32_t keys, QPoint point,
                         std::uint32_t& effect) = 0;
};

// Offered by a data object (found by casting it) that lets the target read after the drop has
// returned. EndOperation is called once, with the read's result and the effect performed.
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    virtual HResult SetAsyncMode(bool doOpAsync) = 0;
    virtual HResult GetAsyncMode(bool& isOpAsync) = 0;
    virtual HResult StartOperation() = 0;
    virtual HResult InOperation(bool& inAsyncOp) = 0;
    virtual HResult EndOperation(HResult result, std::uint32_t effects) = 0;
};

// What carries a data object to another thread: only a free-threaded object may go; any other
// answers CO_E_NOT_SUPPORTED and leaves `out` empty.
inline HResult CoMarshalInterThreadInterface(const std::shared_ptr<DataObject>& object,
                                             std::shared_ptr<DataObject>& out)
{
    out.reset();
    if (!object)
        return E_POINTER;
    if (!object->freeThreaded())
        return CO_E_NOT_SUPPORTED;
    out = object;
    return S_OK;
}

// The shell's drag-image helper. Here the source draws its own image (X11 and Wayland sources
// do), so the helper made by default does nothing and succeeds.
class DropTargetHelper {
public:
    virtual ~DropTargetHelper() = default;
    virtual HResult DragEnter(QWidget* target, DataObject* dataObject, QPoint point, std::uint32_t effect) = 0;
    virtual HResult DragOver(QPoint point, std::uint32_t effect) = 0;
    virtual HResult DragLeave() = 0;
    virtual HResult Drop(DataObject* dataObject, QPoint point, std::uint32_t effect) = 0;
    virtual HResult Show(bool show) = 0;
};

class NullDropTargetHelper final : public DropTargetHelper {
public:
    HResult DragEnter(QWidget*, DataObject*, QPoint, std::uint32_t) override { return S_OK; }
    HResult DragOver(QPoint, std::uint32_t) override { return S_OK; }
    HResult DragLeave() override { return S_OK; }
    HResult Drop(DataObject*, QPoint, std::uint32_t) override { return S_OK; }
    HResult Show(bool) override { return S_OK; }
};

// The image-list drag calls of this process. Qt draws an in-process drag's pixmap itself, so
// the default list never shows a drag image.
class DragImageList {
public:
    virtual ~DragImageList() = default;
    // True when this process shows an image-list drag image; `hotSpot` is its hot spot.
    virtual bool GetDragImage(QPoint& hotSpot) = 0;
    virtual void SetDragCursorImage(QPoint hotSpot) = 0;
    virtual void DragEnter(QWidget* window, QPoint windowPoint) = 0;
    virtual void DragMove(QPoint windowPoint) = 0;
    virtual void DragLeave(QWidget* window) = 0;
    virtual void DragShowNolock(bool show) = 0;
};

class NoDragImageList final : public DragImageList {
public:
    bool GetDragImage(QPoint&) override { return false; }
    void SetDragCursorImage(QPoint) override {}
    void DragEnter(QWidget*, QPoint) override {}
    void DragMove(QPoint) override {}
    void DragLeave(QWidget*) override {}
    void DragShowNolock(bool) override {}
};

}  // namespace ole
