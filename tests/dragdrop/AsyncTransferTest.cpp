// Reading a drop after it returned, on a transfer thread, from a source that allows it.
#include "dragdrop/DropFileTarget.h"
#include "dragdrop/core/Formats.h"
#include "dragdrop/core/Initialize.h"
#include "platform/ole/core/MemoryDataObject.h"
#include "tests/support/Wait.h"

#include <QThread>

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

using namespace dragdrop;

namespace {

// An in-process source with asynchronous extraction. Reads of its file list can be held until
// the test lets them go.
class AsyncSource final : public ole::DataObject, public ole::AsyncOperation {
public:
    AsyncSource(const QStringList& files, bool asyncMode, bool freeThreaded)
        : FAsyncMode(asyncMode), FFreeThreaded(freeThreaded)
    {
        QByteArray block(20, '\0');
        block[0] = 20;
        block[16] = 1;
        block += WriteNameList(files, true);
        FData.SetBytes(ole::CF_HDROP, block);
    }

    void hold()
    {
        std::lock_guard lock(FMutex);
        FHeld = true;
    }
    void release()
    {
        {
            std::lock_guard lock(FMutex);
            FHeld = false;
        }
        FChanged.notify_all();
    }
    bool waitingInGetData()
    {
        std::lock_guard lock(FMutex);
        return FWaiting;
    }

    ole::HResult GetData(const ole::FormatEtc& format, ole::StgMedium& medium) override
    {
        {
            std::unique_lock lock(FMutex);
            FReadOnGuiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
            FWaiting = FHeld;
            FChanged.wait(lock, [&] { return !FHeld; });
            FWaiting = false;
        }
        return FData.GetData(format, medium);
    }
    ole::HResult QueryGetData(const ole::FormatEtc& format) override { return FData.QueryGetData(format); }
    ole::HResult SetData(const ole::FormatEtc& format, ole::StgMedium& medium, bool release) override
    {
        return FData.SetData(format, medium, release);
    }
    ole::HResult EnumFormatEtc(std::uint32_t direction, std::vector<ole::FormatEtc>& formats) override
    {
        return FData.EnumFormatEtc(direction, formats);
    }
    bool freeThreaded() const override { return FFreeThreaded; }

    ole::HResult SetAsyncMode(bool mode) override
    {
        FAsyncMode = mode;
        return ole::S_OK;
    }
    ole::HResult GetAsyncMode(bool& mode) override
    {
        mode = FAsyncMode;
        return ole::S_OK;
    }
    ole::HResult StartOperation() override
    {
        FStarted = true;
        return ole::S_OK;
    }
    ole::HResult InOperation(bool& in) override
    {
        in = FStarted;
        return ole::S_OK;
    }
    ole::HResult EndOperation(ole::HResult result, std::uint32_t effects) override
    {
        std::lock_guard lock(FMutex);
        ++FEnds;
        FEndResult = result;
        FEndEffects = effects;
        return ole::S_OK;
    }

    int ends()
    {
        std::lock_guard lock(FMutex);
        return FEnds;
    }
    ole::HResult endResult()
    {
        std::lock_guard lock(FMutex);
        return FEndResult;
    }
    std::uint32_t endEffects()
    {
        std::lock_guard lock(FMutex);
        return FEndEffects;
    }
    bool readOnGuiThread()
    {
        std::lock_guard lock(FMutex);
        return FReadOnGuiThread;
    }
    std::optional<QByteArray> performed() const
    {
        return FData.Bytes(ole::RegisterClipboardFormat(QStringLiteral("Performed DropEffect")));
    }

private:
    ole::MemoryDataObject FData;
    bool FAsyncMode;
    bool FFreeThreaded;
    bool FStarted = false;
    std::mutex FMutex;
    std::condition_variable FChanged;
    bool FHeld = false;
    bool FWaiting = false;
    bool FReadOnGuiThread = false;
    int FEnds = 0;
    ole::HResult FEndResult = ole::S_OK;
    std::uint32_t FEndEffects = 0;
};

class AsyncTransfer : public ::testing::Test {
protected:
    void SetUp() override
    {
        dragdrop::initialize();
        target = std::make_unique<TDropFileTarget>(nullptr);
        target->SetAllowAsyncTransfer(true);
        target->OnDrop = [this](QObject*, TShiftState, QPoint, std::uint32_t& effect) {
            std::lock_guard lock(mutex);
            onDropThread = QThread::currentThread();
            for (int i = 0; i < target->DroppedFiles().Count(); ++i)
                dropped << target->DroppedFiles()[i];
            effect = effectFromOnDrop ? effectFromOnDrop : effect;
        };
        target->OnStartAsyncTransfer = [this](QObject*) { ++starts; };
        target->OnEndAsyncTransfer = [this](QObject*) {
            ++endsOnGui;
            EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
        };
    }
    void TearDown() override
    {
        target.reset();
        dragdrop::shutdown();
    }

    // Enter and drop with copy allowed; answers the drop's result and effect.
    std::pair<ole::HResult, std::uint32_t> dragAndDrop(const std::shared_ptr<ole::DataObject>& source)
    {
        std::uint32_t effect = DROPEFFECT_COPY | DROPEFFECT_LINK;
        if (ole::FAILED(target->DragEnter(source, 0, QPoint(5, 5), effect)))
            return {ole::E_FAIL, effect};
        effect = DROPEFFECT_COPY | DROPEFFECT_LINK;
        const ole::HResult hr = target->Drop(source, 0, QPoint(5, 5), effect);
        return {hr, effect};
    }

    std::unique_ptr<TDropFileTarget> target;
    std::mutex mutex;
    QThread* onDropThread = nullptr;
    QStringList dropped;
    std::uint32_t effectFromOnDrop = 0;
    int starts = 0;
    int endsOnGui = 0;
    const QStringList files{QStringLiteral("/music/a.wav"), QStringLiteral("/music/b.ogg")};
};

}  // namespace

TEST_F(AsyncTransfer, ASourceThatWantsNoAsyncModeIsReadAtOnce)
{
    auto source = std::make_shared<AsyncSource>(files, false, true);
    const auto [hr, effect] = dragAndDrop(source);
    EXPECT_EQ(hr, ole::S_OK);
    EXPECT_EQ(effect, DROPEFFECT_COPY);
    EXPECT_EQ(onDropThread, QThread::currentThread());
    EXPECT_TRUE(source->readOnGuiThread());
    EXPECT_EQ(dropped, files);
    EXPECT_EQ(starts, 0);
    EXPECT_EQ(source->ends(), 0);
}

TEST_F(AsyncTransfer, TheWorkerReadsEndsOnceWithOnDropsEffectAndRefusesANewDragMeanwhile)
{
    auto source = std::make_shared<AsyncSource>(files, true, true);
    source->hold();
    effectFromOnDrop = DROPEFFECT_LINK;
    const auto [hr, effect] = dragAndDrop(source);
    EXPECT_EQ(hr, ole::S_OK);
    EXPECT_EQ(effect, DROPEFFECT_COPY);  // the reply before the read
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(target->AsyncTransfer());
    ASSERT_TRUE(testsupport::waitUntil([&] { return source->waitingInGetData(); }, 5000));

    // Another drag while the first is read.
    auto other = std::make_shared<AsyncSource>(files, false, true);
    std::uint32_t otherEffect = DROPEFFECT_COPY;
    EXPECT_EQ(target->DragEnter(other, 0, QPoint(1, 1), otherEffect), ole::E_UNEXPECTED);
    EXPECT_EQ(otherEffect, DROPEFFECT_NONE);

    source->release();
    ASSERT_TRUE(testsupport::waitUntil([&] { return endsOnGui == 1; }, 5000));
    EXPECT_FALSE(target->AsyncTransfer());
    EXPECT_FALSE(source->readOnGuiThread());
    {
        std::lock_guard lock(mutex);
        EXPECT_NE(onDropThread, QThread::currentThread());
        EXPECT_EQ(dropped, files);
    }
    EXPECT_EQ(source->ends(), 1);
    EXPECT_EQ(source->endResult(), ole::S_OK);
    EXPECT_EQ(source->endEffects(), DROPEFFECT_LINK);
    ASSERT_TRUE(source->performed().has_value());
    EXPECT_EQ(source->performed()->at(0), char(DROPEFFECT_LINK));
    EXPECT_EQ(target->DroppedFiles().Count(), 0);

    // Usable again.
    std::uint32_t again = DROPEFFECT_COPY;
    EXPECT_EQ(target->DragEnter(other, 0, QPoint(1, 1), again), ole::S_OK);
    EXPECT_EQ(again, DROPEFFECT_COPY);
    target->DragLeave();
}

TEST_F(AsyncTransfer, AFailedStartEndsTheOperationAndLeavesTheTargetUsable)
{
    // Data another program owns cannot leave the GUI thread.
    auto source = std::make_shared<AsyncSource>(files, true, false);
    const auto [hr, effect] = dragAndDrop(source);
    EXPECT_EQ(hr, ole::S_OK);
    EXPECT_EQ(effect, DROPEFFECT_NONE);
    EXPECT_TRUE(dropped.isEmpty());
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(endsOnGui, 1);
    EXPECT_EQ(source->ends(), 1);
    EXPECT_EQ(source->endResult(), ole::E_UNEXPECTED);
    EXPECT_EQ(source->endEffects(), DROPEFFECT_NONE);
    EXPECT_FALSE(target->AsyncTransfer());

    auto next = std::make_shared<AsyncSource>(files, false, true);
    const auto [hr2, effect2] = dragAndDrop(next);
    EXPECT_EQ(hr2, ole::S_OK);
    EXPECT_EQ(effect2, DROPEFFECT_COPY);
    EXPECT_EQ(dropped, files);
}
