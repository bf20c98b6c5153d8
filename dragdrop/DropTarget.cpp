#include "dragdrop/DropTarget.h"

#include "dragdrop/core/Formats.h"
#include "platform/gui/Platform.h"
#include "platform/ole/DragDropBridge.h"
#include "platform/ole/MimeDataObject.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QCursor>
#include <QScrollBar>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <chrono>

namespace dragdrop {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("DropTarget", text);
}

constexpr int kScrollTimer = 1;

// Clears the drag's target and helper when a call ends, however it ends.
template <class F>
class Finally {
public:
    explicit Finally(F f) : FF(std::move(f)) {}
    ~Finally() { FF(); }
    Finally(const Finally&) = delete;
    Finally& operator=(const Finally&) = delete;

private:
    F FF;
};

}  // namespace

EOleError::EOleError(ole::HResult code)
    : gui::Exception(tr("OLE error %1").arg(static_cast<std::uint32_t>(code), 8, 16, QLatin1Char('0')).toUpper()),
      FErrorCode(code)
{
}

// One asynchronous read: takes the data object over to its own thread, reads, fires OnDrop there
// and tells the source; its end reaches the GUI thread as a queued call.
class TDropTargetTransferThread {
public:
    static void Execute(TCustomDropTarget& target, std::uint32_t effect, std::shared_ptr<ole::DataObject> dataObject,
                        std::shared_ptr<ole::AsyncOperation> async) noexcept
    {
        ole::HResult result = ole::S_OK;
        try {
            target.SetCurrentDataObject(dataObject);
            target.ReadDataFormats();
            target.DoDrop(TShiftState(), QPoint(0, 0), effect);
        } catch (const EOleError& e) {
            result = e.ErrorCode();
        } catch (...) {
            result = ole::E_UNEXPECTED;
        }
        async->EndOperation(result, effect);
        target.SetCurrentDataObject(nullptr);
        async.reset();
        dataObject.reset();
        QMetaObject::invokeMethod(static_cast<QObject*>(&target), [t = &target] { t->TransferEnded(); },
                                  Qt::QueuedConnection);
    }
};

// --- TCustomDropTarget ---------------------------------------------------------------------------

TCustomDropTarget::TCustomDropTarget(gui::Component* AOwner, gui::Clock& clock)
    : TDragDropComponent(AOwner), FImageList(std::make_unique<ole::NoDragImageList>()),
      FTimers([this](int) { ScrollTimerTick(); }, clock)
{
    CreateDropTargetHelper = [] { return std::make_unique<ole::NullDropTargetHelper>(); };
    SetShowImage(true);
}

TCustomDropTarget::~TCustomDropTarget()
{
    WaitForTransfer();
    FTimers.KillTimer(kScrollTimer);
    SetCurrentDataObject(nullptr);
    FDragImageHelper.reset();
    UnregisterTarget(nullptr);
}

void TCustomDropTarget::WaitForTransfer()
{
    if (FTransferThread && FTransferThread->joinable())
        FTransferThread->join();
    FTransferThread.reset();
}

std::shared_ptr<ole::DataObject> TCustomDropTarget::CurrentDataObject() const
{
    std::lock_guard lock(FDataObjectLock);
    return FCurrentDataObject;
}

void TCustomDropTarget::SetCurrentDataObject(std::shared_ptr<ole::DataObject> object)
{
    std::shared_ptr<ole::DataObject> old;
    std::lock_guard lock(FDataObjectLock);
    old.swap(FCurrentDataObject);
    FCurrentDataObject = std::move(object);
}

void TCustomDropTarget::dropCurrentDataObject()
{
    // A running transfer holds the data object; a refused drag must not take it away.
    if (!FAsyncTransfer)
        SetCurrentDataObject(nullptr);
}

// --- registration --------------------------------------------------------------------------------

void TCustomDropTarget::SetTarget(QWidget* value)
{
    if (value == FTarget)
        return;
    if (FMultiTarget && !ComponentState().contains(gui::csLoading))
        UnregisterTarget(nullptr);
    RegisterTarget(value);
}

void TCustomDropTarget::RegisterTarget(QWidget* control)
{
    if (control && std::find(FRegisteredControls.begin(), FRegisteredControls.end(), control) != FRegisteredControls.end())
        return;
    if (!FMultiTarget && !ComponentState().contains(gui::csLoading))
        UnregisterTarget(nullptr);
    if (!control)
        return;
    // Directly after the last registered control that holds it, so that inner controls come later.
    auto at = FRegisteredControls.end();
    for (auto it = FRegisteredControls.end(); it != FRegisteredControls.begin();) {
        --it;
        if (*it != control && (*it)->isAncestorOf(control)) {
            at = it + 1;
            break;
        }
    }
    const ole::HResult hr = ole::RegisterDragDrop(control, this);
    if (ole::FAILED(hr))
        throw EOleError(hr);
    const auto index = at - FRegisteredControls.begin();
    FRegisteredControls.insert(at, control);
    FDestroyedConnections.insert(FDestroyedConnections.begin() + index,
                                 QObject::connect(control, &QObject::destroyed, this,
                                                  [this](QObject* object) { controlDestroyed(object); }));
}

void TCustomDropTarget::UnregisterTarget(QWidget* control)
{
    if (!control) {
        while (!FRegisteredControls.empty())
            UnregisterTarget(FRegisteredControls.back());
        return;
    }
    const auto it = std::find(FRegisteredControls.begin(), FRegisteredControls.end(), control);
    if (it == FRegisteredControls.end())
        return;
    if (FTarget == control)
        FTarget = nullptr;
    const auto index = it - FRegisteredControls.begin();
    QObject::disconnect(FDestroyedConnections[static_cast<std::size_t>(index)]);
    FDestroyedConnections.erase(FDestroyedConnections.begin() + index);
    FRegisteredControls.erase(it);
    ole::RevokeDragDrop(control);
}

void TCustomDropTarget::controlDestroyed(QObject* control)
{
    // Its registration ends with it; only the list remembers it.
    for (std::size_t i = 0; i < FRegisteredControls.size(); ++i)
        if (static_cast<QObject*>(FRegisteredControls[i]) == control) {
            FRegisteredControls.erase(FRegisteredControls.begin() + static_cast<std::ptrdiff_t>(i));
            FDestroyedConnections.erase(FDestroyedConnections.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

QWidget* TCustomDropTarget::FindTargetAt(QPoint screenPoint)
{
    for (QWidget* w = ole::DropWindowFromPoint(screenPoint); w; w = w->parentWidget())
        if (std::find(FRegisteredControls.begin(), FRegisteredControls.end(), w) != FRegisteredControls.end())
            return w;
    return nullptr;
}

void TCustomDropTarget::ListCompatibleFormats(TDataFormatClass cls, TClipboardFormats& list)
{
    list.Clear();
    TDataFormatMap::Instance().ListFormats(cls, list, 1);
}

void TCustomDropTarget::SetShowImage(bool value)
{
    FShowImage = value;
    if (FDragImageHelper)
        FDragImageHelper->Show(value);
    else if (CurrentDataObject() && FImageList)
        FImageList->DragShowNolock(value);
}

// --- the effect ----------------------------------------------------------------------------------

std::uint32_t TCustomDropTarget::ChooseDropEffect(TShiftState shift, QPoint point, std::uint32_t allowed)
{
    std::uint32_t effect = allowed & DragTypesToEffect(FDragTypes);
    if (!OnGetDropEffect.Assigned())
        effect = ChooseEffectFromKeys(shift, effect, true);
    if (FAutoScroll && CanScroll()) {
        if (FNoScrollZone.contains(point))
            effect &= ~DROPEFFECT_SCROLL;
        else
            effect |= DROPEFFECT_SCROLL;
    }
    if (OnGetDropEffect.Assigned())
        OnGetDropEffect(this, shift, point, effect);
    return effect;
}

// --- the four calls ------------------------------------------------------------------------------

ole::HResult TCustomDropTarget::DragEnter(const std::shared_ptr<ole::DataObject>& dataObject, std::uint32_t keys,
                                          QPoint point, std::uint32_t& effect)
{
    try {
        ClearData();
        SetCurrentDataObject(dataObject);
        FTarget = FindTargetAt(point);
        if (FTarget) {
            FLastPoint = FTarget->mapFromGlobal(point);
        } else {
            SetShowImage(false);
            FAutoScroll = false;
            FLastPoint = point;
        }
        FLastScreenPoint = point;
        ResetSpeed(point);
        FScrollDirections = {};
        if (FEnabled && dataObject && AcceptsDataObject(*dataObject)) {
            if (FAutoScroll)
                SetupScroll();
            if (FGetDataOnEnter && !FetchData(effect)) {
                SetCurrentDataObject(nullptr);
                effect = DROPEFFECT_NONE;
                return ole::DV_E_CLIPFORMAT;
            }
            const TShiftState shift = KeyStateToShift(keys);
            effect = ChooseDropEffect(shift, FLastPoint, effect);
            DoEnter(shift, FLastPoint, effect);
            if ((effect & ~DROPEFFECT_SCROLL) == 0)
                SetCurrentDataObject(nullptr);
        } else {
            SetCurrentDataObject(nullptr);
            effect = DROPEFFECT_NONE;
        }

        if (!FShowImage) {
            FImageShown = false;
            return ole::S_OK;
        }
        FDragImageHelper = CreateDropTargetHelper ? CreateDropTargetHelper() : nullptr;
        if (FDragImageHelper && ole::FAILED(FDragImageHelper->DragEnter(FTarget, dataObject.get(), point, effect)))
            FDragImageHelper.reset();
        if (!FDragImageHelper && FImageList && FImageList->GetDragImage(FImageHotSpot)) {
            FImageShown = true;
            FImageList->SetDragCursorImage(FImageHotSpot);
            FImageList->DragEnter(FTarget, FLastPoint);
        }
        return ole::S_OK;
    } catch (...) {
        dropCurrentDataObject();
        effect = DROPEFFECT_NONE;
        return ole::E_UNEXPECTED;
    }
}

ole::HResult TCustomDropTarget::DragOver(std::uint32_t keys, QPoint point, std::uint32_t& effect)
{
    try {
        if (!FTarget) {
            effect = DROPEFFECT_NONE;
            return ole::E_UNEXPECTED;
        }
        const QPoint client = FTarget->mapFromGlobal(point);
        const TShiftState shift = KeyStateToShift(keys);
        effect = ChooseDropEffect(shift, client, effect);
        ole::HResult result = ole::DV_E_CLIPFORMAT;
        if (CurrentDataObject()) {
            DoDragOver(shift, client, effect);
            result = ole::S_OK;
        }

        FLastScreenPoint = point;
        const bool slow = CheckSpeed(point);
        if (effect & DROPEFFECT_SCROLL) {
            if (!FTimers.isActive(kScrollTimer)) {
                FScrollTimerInterval = DragDropScrollDelay;
                if (slow)
                    FTimers.SetTimer(kScrollTimer, FScrollTimerInterval);
            } else if (!slow) {
                FTimers.KillTimer(kScrollTimer);
            }
        } else {
            FTimers.KillTimer(kScrollTimer);
        }

        if (FDragImageHelper) {
            const ole::HResult hr = FDragImageHelper->DragOver(point, effect);
            if (ole::FAILED(hr))
                throw EOleError(hr);
        } else if (FImageShown && client != FLastPoint) {
            FImageList->DragMove(client);
        }
        FLastPoint = client;
        return result;
    } catch (...) {
        dropCurrentDataObject();
        effect = DROPEFFECT_NONE;
        return ole::E_UNEXPECTED;
    }
}

ole::HResult TCustomDropTarget::DragLeave()
{
    Finally end([this] {
        FTarget = nullptr;
        FDragImageHelper.reset();
    });
    try {
        ClearData();
        FTimers.KillTimer(kScrollTimer);
        SetCurrentDataObject(nullptr);
        if (FDragImageHelper)
            FDragImageHelper->DragLeave();
        else if (FImageShown)
            FImageList->DragLeave(FTarget);
        FImageShown = false;
        DoLeave();
        return ole::S_OK;
    } catch (...) {
        dropCurrentDataObject();
        return ole::E_UNEXPECTED;
    }
}

ole::HResult TCustomDropTarget::Drop(const std::shared_ptr<ole::DataObject>& dataObject, std::uint32_t keys,
                                     QPoint point, std::uint32_t& effect)
{
    FTimers.KillTimer(kScrollTimer);
    ole::HResult result = ole::S_OK;
    if (!CurrentDataObject()) {
        effect = DROPEFFECT_NONE;
        result = ole::E_UNEXPECTED;
    } else {
        try {
            const TShiftState shift = KeyStateToShift(keys);
            const QPoint client = FTarget ? FTarget->mapFromGlobal(point) : point;
            effect = ChooseDropEffect(shift, client, effect);
            if (FGetDataOnEnter || FetchData(effect)) {
                if (!FAsyncTransfer)
                    DoDrop(shift, client, effect);
            } else {
                effect = DROPEFFECT_NONE;
            }
        } catch (...) {
            effect = DROPEFFECT_NONE;
            result = ole::E_UNEXPECTED;
        }
    }
    if (FDragImageHelper)
        FDragImageHelper->Drop(dataObject.get(), point, effect);
    else if (FImageShown && FTarget)
        FImageList->DragLeave(FTarget);
    FImageShown = false;
    if (!FAsyncTransfer) {
        try {
            ClearData();
        } catch (...) {
        }
        SetCurrentDataObject(nullptr);
        FTarget = nullptr;
    }
    FDragImageHelper.reset();
    return result;
}

// --- the virtual steps ---------------------------------------------------------------------------

void TCustomDropTarget::DoEnter(TShiftState shift, QPoint point, std::uint32_t& effect)
{
    OnEnter(this, shift, point, effect);
}

void TCustomDropTarget::DoDragOver(TShiftState shift, QPoint point, std::uint32_t& effect)
{
    OnDragOver(this, shift, point, effect);
}

void TCustomDropTarget::DoDrop(TShiftState shift, QPoint point, std::uint32_t& effect)
{
    OnDrop(this, shift, point, effect);
    if (effect == DROPEFFECT_NONE)
        return;
    const std::uint32_t performed = FOptimizedMove && effect == DROPEFFECT_MOVE ? DROPEFFECT_COPY : effect;
    if (WritePerformedEffect(performed))
        effect = performed;
}

void TCustomDropTarget::DoLeave()
{
    OnLeave(this);
}

void TCustomDropTarget::DoPaste(std::uint32_t& effect)
{
    DoDrop(TShiftState(), QPoint(0, 0), effect);
    if (effect != DROPEFFECT_NONE)
        WritePasteSucceeded(effect);
}

void TCustomDropTarget::DoScroll(QPoint point, TScrollDirections& scroll, int& interval)
{
    OnScroll(this, point, scroll, interval);
}

namespace {

bool writeDword(TCustomDWORDClipboardFormat& format, ole::DataObject* dataObject, std::uint32_t value)
{
    if (!dataObject)
        return false;
    format.SetValue(value);
    // As a memory block: a stream is more than a target of another program takes for four bytes.
    ole::FormatEtc formatEtc = format.FormatEtc();
    if (formatEtc.tymed & ole::TYMED_HGLOBAL)
        formatEtc.tymed = ole::TYMED_HGLOBAL;
    ole::StgMedium medium;
    return format.WriteToDataObject(*dataObject, formatEtc, medium);
}

}  // namespace

bool TCustomDropTarget::WritePerformedEffect(std::uint32_t effect)
{
    TPerformedDropEffectClipboardFormat format;
    return writeDword(format, CurrentDataObject().get(), effect);
}

bool TCustomDropTarget::WritePasteSucceeded(std::uint32_t effect)
{
    TPasteSucceededClipboardFormat format;
    return writeDword(format, CurrentDataObject().get(), effect);
}

std::uint32_t TCustomDropTarget::ReadPreferredEffect()
{
    TPreferredDropEffectClipboardFormat format;
    const std::shared_ptr<ole::DataObject> object = CurrentDataObject();
    if (object && format.ReadFromDataObject(*object))
        return format.Value();
    return DROPEFFECT_NONE;
}

// --- clipboard and assignment --------------------------------------------------------------------

std::uint32_t TCustomDropTarget::PasteFromClipboard()
{
    FTarget = nullptr;
    std::shared_ptr<ole::DataObject> clipboard;
    const ole::HResult hr = ole::OleGetClipboard(clipboard);
    if (ole::FAILED(hr))
        throw EOleError(hr);
    SetCurrentDataObject(clipboard);
    Finally end([this] { SetCurrentDataObject(nullptr); });
    std::uint32_t effect = ReadPreferredEffect();
    if (!FetchData(effect))
        effect = DROPEFFECT_NONE;
    DoPaste(effect);
    return effect;
}

bool TCustomDropTarget::CanPasteFromClipboard()
{
    std::shared_ptr<ole::DataObject> clipboard;
    const ole::HResult hr = ole::OleGetClipboard(clipboard);
    if (ole::FAILED(hr))
        throw EOleError(hr);
    return AcceptsDataObject(*clipboard);
}

void TCustomDropTarget::Assign(const std::shared_ptr<ole::DataObject>& source)
{
    bool read = false;
    if (source) {
        SetCurrentDataObject(source);
        Finally end([this] { SetCurrentDataObject(nullptr); });
        read = FetchData(DROPEFFECT_COPY);
    }
    if (!read)
        throw gui::Exception(tr("Cannot assign a %1 to a %2.")
                                 .arg(source ? QStringLiteral("data object") : QStringLiteral("nil"), QStringLiteral("drop target")));
}

// --- fetching ------------------------------------------------------------------------------------

bool TCustomDropTarget::FetchData(std::uint32_t effect)
{
    ClearData();
    const std::shared_ptr<ole::DataObject> object = CurrentDataObject();
    std::shared_ptr<ole::AsyncOperation> async;
    bool asynchronous = false;
    if (FAllowAsyncTransfer && object) {
        async = std::dynamic_pointer_cast<ole::AsyncOperation>(object);
        bool mode = false;
        asynchronous = async && ole::SUCCEEDED(async->GetAsyncMode(mode)) && mode
                       && ole::SUCCEEDED(async->StartOperation());
    }
    if (!asynchronous)
        return ReadDataFormats();
    try {
        OnStartAsyncTransfer(this);
        FAsyncTransfer = true;
        std::shared_ptr<ole::DataObject> carried;
        const ole::HResult hr = ole::CoMarshalInterThreadInterface(object, carried);
        if (ole::FAILED(hr))
            throw EOleError(hr);
        WaitForTransfer();
        FTransferThread = std::make_unique<std::thread>(&TDropTargetTransferThread::Execute, std::ref(*this), effect,
                                                        std::move(carried), async);
        return true;
    } catch (...) {
        // Left as it was, the flag would refuse every later drag.
        FAsyncTransfer = false;
        async->EndOperation(ole::E_UNEXPECTED, DROPEFFECT_NONE);
        OnEndAsyncTransfer(this);
        return false;
    }
}

void TCustomDropTarget::TransferEnded()
{
    WaitForTransfer();
    FAsyncTransfer = false;
    ClearData();
    SetCurrentDataObject(nullptr);
    FTarget = nullptr;
    OnEndAsyncTransfer(this);
}

// --- auto-scroll ---------------------------------------------------------------------------------

QAbstractScrollArea* TCustomDropTarget::scrollArea() const
{
    if (!FTarget)
        return nullptr;
    if (auto* area = qobject_cast<QAbstractScrollArea*>(FTarget.data()))
        return area;
    if (auto* area = qobject_cast<QAbstractScrollArea*>(FTarget->parentWidget()); area && area->viewport() == FTarget)
        return area;
    return nullptr;
}

void TCustomDropTarget::SetupScroll()
{
    FScrollDirections = {};
    QAbstractScrollArea* area = scrollArea();
    if (!area)
        return;
    const bool horizontal = area->horizontalScrollBar()->isVisible();
    const bool vertical = area->verticalScrollBar()->isVisible();
    if (horizontal)
        FScrollDirections += {sdLeft, sdRight};
    if (vertical)
        FScrollDirections += {sdUp, sdDown};
    if (FScrollDirections.empty())
        return;
    // The client rectangle of the target: the viewport, wherever it sits.
    FNoScrollZone = area == FTarget ? area->viewport()->geometry() : FTarget->rect();
    const int margin = 2 * area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area);
    if (vertical)
        FNoScrollZone.adjust(0, margin, 0, -margin);
    if (horizontal)
        FNoScrollZone.adjust(margin, 0, -margin, 0);
}

std::int64_t TCustomDropTarget::tickMs() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(FTimers.clock().elapsed()).count();
}

QPoint TCustomDropTarget::cursorPos() const
{
    // X11 knows the pointer during a foreign drag; elsewhere the last drag point is what we have.
    return gui::Platform::isX11() ? QCursor::pos() : FLastScreenPoint;
}

void TCustomDropTarget::ResetSpeed(QPoint screenPoint)
{
    FScrollRef = {tickMs(), screenPoint};
    FScrollPending.reset();
}

bool TCustomDropTarget::CheckSpeed(QPoint screenPoint)
{
    const std::int64_t now = tickMs();
    bool slow = true;
    if (now - FScrollRef.tick >= DragDropSpeedSampleTime) {
        // 128 bits: the square of the elapsed time outgrows 32 bits after some 46 s of rest, and
        // 64 bits after some weeks.
        const __int128 dx = screenPoint.x() - FScrollRef.point.x(), dy = screenPoint.y() - FScrollRef.point.y();
        const __int128 elapsed = now - FScrollRef.tick;
        const __int128 numerator = (dx * dx + dy * dy) * 1000000, denominator = elapsed * elapsed;
        const __int128 speed2 = (numerator + denominator / 2) / denominator;
        slow = speed2 <= __int128(DragDropScrollMaxSpeed) * DragDropScrollMaxSpeed;
        if (!FScrollPending)
            FScrollPending = Sample{now, screenPoint};
    }
    if (FScrollPending && now - FScrollPending->tick >= DragDropSpeedSampleTime) {
        FScrollRef = *FScrollPending;
        FScrollPending = Sample{now, screenPoint};
    }
    return slow;
}

void TCustomDropTarget::ScrollTimerTick()
{
    FTimers.KillTimer(kScrollTimer);
    int interval = DragDropScrollInterval;
    TScrollDirections scroll;
    QAbstractScrollArea* area = scrollArea();
    if (area && !FNoScrollZone.contains(FLastPoint) && CheckSpeed(cursorPos())) {
        if (FScrollDirections.contains(sdUp)) {
            const QScrollBar* bar = area->verticalScrollBar();
            if (FLastPoint.y() < FNoScrollZone.top() && bar->value() > bar->minimum())
                scroll += sdUp;
            else if (FLastPoint.y() > FNoScrollZone.bottom() && bar->value() < bar->maximum())
                scroll += sdDown;
        }
        if (FScrollDirections.contains(sdLeft)) {
            const QScrollBar* bar = area->horizontalScrollBar();
            if (FLastPoint.x() < FNoScrollZone.left() && bar->value() > bar->minimum())
                scroll += sdLeft;
            else if (FLastPoint.x() > FNoScrollZone.right() && bar->value() < bar->maximum())
                scroll += sdRight;
        }
    }
    if (!scroll.empty())
        DoScroll(FLastPoint, scroll, interval);
    if (scroll.empty() || !area)
        return;
    if (FDragImageHelper)
        FDragImageHelper->Show(false);
    else if (FImageShown)
        FImageList->DragLeave(FTarget);
    if (scroll.contains(sdUp))
        area->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (scroll.contains(sdDown))
        area->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    if (scroll.contains(sdLeft))
        area->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (scroll.contains(sdRight))
        area->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    if (FDragImageHelper)
        FDragImageHelper->Show(true);
    else if (FImageShown)
        FImageList->DragEnter(FTarget, FLastPoint);
    FScrollTimerInterval = interval;
    FTimers.SetTimer(kScrollTimer, interval);
}

// --- TCustomDropMultiTarget ----------------------------------------------------------------------

TCustomDropMultiTarget::TCustomDropMultiTarget(gui::Component* AOwner, gui::Clock& clock)
    : TCustomDropTarget(AOwner, clock)
{
    FDataFormats = std::make_unique<TDataFormats>();
    SetDragTypes({dtCopy, dtLink});
    SetGetDataOnEnter(false);
}

TCustomDropMultiTarget::~TCustomDropMultiTarget()
{
    WaitForTransfer();
    while (!FOwnedFormats.empty())
        FOwnedFormats.pop_back();
}

void TCustomDropMultiTarget::DoCheckFormat(TCustomDataFormat* dataFormat, bool& accept)
{
    OnCheckFormat(this, dataFormat, accept);
}

bool TCustomDropMultiTarget::AcceptsDataObject(ole::DataObject& dataObject)
{
    std::vector<ole::FormatEtc> offered;
    if (ole::FAILED(dataObject.EnumFormatEtc(ole::DATADIR_GET, offered)))
        return false;
    for (const ole::FormatEtc& formatEtc : offered)
        for (int i = 0; i < DataFormats()->Count(); ++i) {
            TCustomDataFormat* format = DataFormats()->Formats(i);
            if (format->MatchesFormatEtc(formatEtc) && format->IsOfferedBy(dataObject)) {
                bool accept = true;
                DoCheckFormat(format, accept);
                if (accept)
                    return true;
            }
        }
    return false;
}

bool TCustomDropMultiTarget::ReadDataFormats()
{
    const std::shared_ptr<ole::DataObject> object = CurrentDataObject();
    if (!object)
        return false;
    bool result = false;
    for (int i = 0; i < DataFormats()->Count(); ++i) {
        TCustomDataFormat* format = DataFormats()->Formats(i);
        if (!format->IsOfferedBy(*object))
            continue;
        bool accept = true;
        DoCheckFormat(format, accept);
        if (accept && format->ReadFromDataObject(*object))
            result = true;
    }
    return result;
}

void TCustomDropMultiTarget::ClearData()
{
    if (AsyncTransfer())
        throw gui::Exception(tr("Can't clear data while async data transfer is in progress"));
    for (int i = 0; i < DataFormats()->Count(); ++i)
        DataFormats()->Formats(i)->Clear();
}

}  // namespace dragdrop
