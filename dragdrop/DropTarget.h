#pragma once
// The drop target: a component that makes widgets accept drops, chooses the effect from the keys
// and its drag types, scrolls a scroll area while the pointer rests near its edge, reads the
// dropped data into its data formats (at once, or on a transfer thread when the source allows)
// and tells the source what was done.
//
// Threads: everything runs on the GUI thread except an asynchronous transfer. That runs on a
// transfer thread of its own (one per drop): it reads the data formats, fires OnDrop there
// (handlers of a target that allows it touch no widget), calls EndOperation on the source and
// then hands its end to the GUI thread as a queued call; it never waits for the GUI thread.
// While it runs, the GUI thread keeps out of the data formats (a new drag is refused).
// Failures: the four drop-target calls never throw; they answer E_UNEXPECTED with effect 0.
#include "dragdrop/DragDropComponent.h"
#include "platform/gui/WindowTimers.h"
#include "platform/gui/core/Result.h"
#include "platform/ole/core/DropInterfaces.h"

#include <QPoint>
#include <QPointer>
#include <QRect>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class QAbstractScrollArea;
class QWidget;

namespace dragdrop {

enum TScrollDirection : std::uint8_t { sdUp, sdDown, sdLeft, sdRight };
using TScrollDirections = gui::Set<TScrollDirection>;

// Timing of the automatic scroll.
constexpr int DragDropScrollDelay = 50;      // ms before the first step
constexpr int DragDropScrollInterval = 50;   // ms between steps
constexpr int DragDropScrollMaxSpeed = 20;   // pixels per second; a faster pointer does not scroll
constexpr int DragDropSpeedSampleTime = 10;  // ms, minimum age of a speed sample

// Raised by registration failures.
class EOleError : public gui::Exception {
public:
    explicit EOleError(ole::HResult code);
    ole::HResult ErrorCode() const { return FErrorCode; }

private:
    ole::HResult FErrorCode;
};

class TCustomDropTarget;
using TNotifyEvent = gui::Event<QObject*>;
using TDropTargetEvent = gui::Event<QObject*, TShiftState, QPoint, std::uint32_t&>;
using TDropTargetScrollEvent = gui::Event<QObject*, QPoint, TScrollDirections&, int&>;

class TCustomDropTarget : public TDragDropComponent, public ole::DropTarget {
public:
    explicit TCustomDropTarget(gui::Component* AOwner, gui::Clock& clock = gui::Clock::system());
    ~TCustomDropTarget() override;

    // The drop-target calls (screen points).
    ole::HResult DragEnter(const std::shared_ptr<ole::DataObject>& dataObject, std::uint32_t keys, QPoint point,
                           std::uint32_t& effect) override;
    ole::HResult DragOver(std::uint32_t keys, QPoint point, std::uint32_t& effect) override;
    ole::HResult DragLeave() override;
    ole::HResult Drop(const std::shared_ptr<ole::DataObject>& dataObject, std::uint32_t keys, QPoint point,
                      std::uint32_t& effect) override;

    void RegisterTarget(QWidget* control);
    // Null unregisters every control.
    void UnregisterTarget(QWidget* control = nullptr);
    int RegisteredCount() const { return static_cast<int>(FRegisteredControls.size()); }
    QWidget* RegisteredControl(int index) const { return FRegisteredControls.at(static_cast<std::size_t>(index)); }

    virtual std::uint32_t PasteFromClipboard();
    virtual bool CanPasteFromClipboard();
    // Reads another data object as if it had been dropped with copy; raises when it cannot.
    void Assign(const std::shared_ptr<ole::DataObject>& source);

    // Properties.
    TDragTypes DragTypes() const { return FDragTypes; }
    void SetDragTypes(TDragTypes value) { FDragTypes = value; }
    bool GetDataOnEnter() const { return FGetDataOnEnter; }
    void SetGetDataOnEnter(bool value) { FGetDataOnEnter = value; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value) { FEnabled = value; }
    bool ShowImage() const { return FShowImage; }
    void SetShowImage(bool value);
    // The control a drag is over; none outside a drag.
    QWidget* Target() const { return FTarget; }
    void SetTarget(QWidget* value);
    bool MultiTarget() const { return FMultiTarget; }
    void SetMultiTarget(bool value) { FMultiTarget = value; }
    // Registration follows the widget whatever happens to its native window: kept as a setting.
    bool AutoRegister() const { return FAutoRegister; }
    void SetAutoRegister(bool value) { FAutoRegister = value; }
    bool AutoScroll() const { return FAutoScroll; }
    void SetAutoScroll(bool value) { FAutoScroll = value; }
    bool OptimizedMove() const { return FOptimizedMove; }
    void SetOptimizedMove(bool value) { FOptimizedMove = value; }
    bool AllowAsyncTransfer() const { return FAllowAsyncTransfer; }
    void SetAllowAsyncTransfer(bool value) { FAllowAsyncTransfer = value; }
    bool AsyncTransfer() const { return FAsyncTransfer; }

    TDropTargetEvent OnEnter;
    TDropTargetEvent OnDragOver;
    TNotifyEvent OnLeave;
    TDropTargetEvent OnDrop;
    TDropTargetEvent OnGetDropEffect;
    TDropTargetScrollEvent OnScroll;
    TNotifyEvent OnStartAsyncTransfer;
    TNotifyEvent OnEndAsyncTransfer;

    // Seams for the drag-image calls (tests put recording fakes here).
    std::function<std::unique_ptr<ole::DropTargetHelper>()> CreateDropTargetHelper;
    ole::DragImageList* ImageList() const { return FImageList.get(); }
    void SetImageList(std::unique_ptr<ole::DragImageList> list) { FImageList = std::move(list); }

    void ListCompatibleFormats(TDataFormatClass cls, TClipboardFormats& list) override;
    gui::Clock& clock() const { return FTimers.clock(); }

protected:
    virtual void DoEnter(TShiftState shift, QPoint point, std::uint32_t& effect);
    virtual void DoDragOver(TShiftState shift, QPoint point, std::uint32_t& effect);
    virtual void DoDrop(TShiftState shift, QPoint point, std::uint32_t& effect);
    virtual void DoLeave();
    virtual void DoPaste(std::uint32_t& effect);
    virtual void DoScroll(QPoint point, TScrollDirections& scroll, int& interval);
    virtual bool FetchData(std::uint32_t effect);
    virtual bool ReadDataFormats() = 0;
    virtual void ClearData() = 0;
    virtual std::uint32_t ChooseDropEffect(TShiftState shift, QPoint point, std::uint32_t allowed);
    virtual std::uint32_t ReadPreferredEffect();
    virtual bool WritePerformedEffect(std::uint32_t effect);
    virtual bool WritePasteSucceeded(std::uint32_t effect);
    virtual QWidget* FindTargetAt(QPoint screenPoint);
    virtual bool AcceptsDataObject(ole::DataObject& dataObject) = 0;

    // The data object of the drag or transfer in progress (the transfer thread sets it too).
    std::shared_ptr<ole::DataObject> CurrentDataObject() const;
    void SetCurrentDataObject(std::shared_ptr<ole::DataObject> object);
    // Joins a transfer thread; the most derived destructor calls it before its parts go.
    void WaitForTransfer();

private:
    friend class TDropTargetTransferThread;
    void controlDestroyed(QObject* control);
    void dropCurrentDataObject();

    // Auto-scroll.
    void SetupScroll();
    bool CanScroll() const { return FAutoScroll && !FScrollDirections.empty(); }
    QAbstractScrollArea* scrollArea() const;
    QPoint cursorPos() const;
    void ResetSpeed(QPoint screenPoint);
    bool CheckSpeed(QPoint screenPoint);
    void ScrollTimerTick();
    std::int64_t tickMs() const;

    // Transfer.
    void TransferEnded();

    TDragTypes FDragTypes;
    bool FGetDataOnEnter = false;
    bool FEnabled = true;
    bool FShowImage = true;
    bool FMultiTarget = false;
    bool FAutoRegister = true;
    bool FAutoScroll = true;
    bool FOptimizedMove = false;
    bool FAllowAsyncTransfer = false;

    mutable std::mutex FDataObjectLock;
    std::shared_ptr<ole::DataObject> FCurrentDataObject;
    QPointer<QWidget> FTarget;
    std::vector<QWidget*> FRegisteredControls;
    std::vector<QMetaObject::Connection> FDestroyedConnections;
    std::unique_ptr<ole::DropTargetHelper> FDragImageHelper;
    std::unique_ptr<ole::DragImageList> FImageList;
    bool FImageShown = false;  // an image-list drag image of this process is shown
    QPoint FImageHotSpot;
    QPoint FLastPoint;
    QPoint FLastScreenPoint;

    TScrollDirections FScrollDirections;
    QRect FNoScrollZone;
    gui::WindowTimers FTimers;
    int FScrollTimerInterval = DragDropScrollDelay;
    struct Sample {
        std::int64_t tick = 0;
        QPoint point;
    };
    Sample FScrollRef;
    std::optional<Sample> FScrollPending;

    std::atomic<bool> FAsyncTransfer{false};
    std::unique_ptr<std::thread> FTransferThread;
};

class TCustomDropMultiTarget : public TCustomDropTarget {
public:
    explicit TCustomDropMultiTarget(gui::Component* AOwner, gui::Clock& clock = gui::Clock::system());
    ~TCustomDropMultiTarget() override;

    gui::Event<QObject*, TCustomDataFormat*, bool&> OnCheckFormat;

protected:
    // A data format of this target, freed with it (last made first).
    template <class T>
    T& AddDataFormat()
    {
        FOwnedFormats.push_back(std::make_unique<T>(this));
        return static_cast<T&>(*FOwnedFormats.back());
    }
    virtual void DoCheckFormat(TCustomDataFormat* dataFormat, bool& accept);
    bool AcceptsDataObject(ole::DataObject& dataObject) override;
    bool ReadDataFormats() override;
    void ClearData() override;

private:
    std::vector<std::unique_ptr<TCustomDataFormat>> FOwnedFormats;
};

}  // namespace dragdrop
