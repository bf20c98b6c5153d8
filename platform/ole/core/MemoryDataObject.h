#pragma once
// A data object held in memory, for sources inside this process. Every call locks, so any thread
// may use it.
#include "platform/ole/core/Ole.h"

#include <optional>

namespace ole {

class MemoryDataObject final : public DataObject {
public:
    // Offers `bytes` under `format` and item `index` on the media in `tymed` (HGlobal and/or stream).
    void SetBytes(ClipFormat format, const QByteArray& bytes, std::uint32_t tymed = TYMED_HGLOBAL,
                  std::int32_t index = -1);
    void SetStorage(ClipFormat format, std::shared_ptr<Storage> storage, std::int32_t index = -1);
    // The format stays offered (QueryGetData succeeds) but GetData fails, as a source that
    // cannot render after all does.
    void FailGetData(ClipFormat format, std::int32_t index = -1);
    // The bytes last stored for the format, by SetBytes or by a consumer's SetData.
    std::optional<QByteArray> Bytes(ClipFormat format, std::int32_t index = -1) const;
    int GetDataCalls(ClipFormat format) const;

    HResult GetData(const FormatEtc& format, StgMedium& medium) override;
    HResult QueryGetData(const FormatEtc& format) override;
    HResult SetData(const FormatEtc& format, StgMedium& medium, bool release) override;
    HResult EnumFormatEtc(std::uint32_t direction, std::vector<FormatEtc>& formats) override;
    bool freeThreaded() const override { return true; }

private:
    struct Entry {
        ClipFormat format = 0;
        std::int32_t index = -1;
        std::uint32_t tymed = TYMED_NULL;
        QByteArray bytes;
        std::shared_ptr<Storage> storage;
        bool failGet = false;
        int getCalls = 0;
    };
    Entry* find(ClipFormat format, std::int32_t index);
    const Entry* find(ClipFormat format, std::int32_t index) const;
    HResult check(const FormatEtc& format, const Entry*& entry) const;

    mutable std::mutex FLock;
    std::vector<Entry> FEntries;
};

}  // namespace ole
