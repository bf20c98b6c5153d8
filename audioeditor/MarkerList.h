#pragma once
// The cues and ranges of a document, behind IAudioEditor2Markers: numbered from 1 in the order
// they were added, one of them current.
#include "audioeditor/IAudioEditor2.h"
#include "audioeditor/Marker.h"

#include <functional>
#include <vector>

namespace audioeditor {

class MarkerList : public IAudioEditor2Markers {
public:
    // limit() answers the document length; a position or range past it is refused.
    explicit MarkerList(std::function<std::int64_t()> limit = {});

    void Add(std::int64_t position, std::int64_t length, const QString& label, const QString& note,
             const QString& text, int reserved1 = -1, int reserved2 = -1, int reserved3 = -1,
             int reserved4 = -1) override;
    void Delete() override;
    int Count() const override;
    int Current() const override;
    void SelectCue(int number) override;
    std::int64_t Length() const override;
    void SetLength(std::int64_t frames) override;
    std::int64_t Position() const override;
    void SetPosition(std::int64_t frame) override;
    QString Label() const override;
    void SetLabel(const QString& value) override;
    QString Note() const override;
    void SetNote(const QString& value) override;
    QString Text() const override;
    void SetText(const QString& value) override;

    const std::vector<Marker>& items() const { return FItems; }
    void assign(std::vector<Marker> items);
    // Called after every change (the view repaints its strip).
    std::function<void()> changed;

private:
    Marker& current();
    const Marker& current() const;
    void check(std::int64_t position, std::int64_t length) const;
    void notify();

    std::function<std::int64_t()> FLimit;
    std::vector<Marker> FItems;
    int FCurrent = 0;
};

} // namespace audioeditor
