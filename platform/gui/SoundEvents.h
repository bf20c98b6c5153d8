#pragma once
// Named desktop sound events ("MenuPopup", "MenuCommand"). Desktop menus here are silent:
// no event has a sound. Tests install a fake that records what was played, in order.
#include <QSet>
#include <QString>
#include <QStringList>

namespace gui {

class SoundEvents {
public:
    virtual ~SoundEvents() = default;
    virtual bool IsSoundEventEnabled(const QString& name) = 0;
    virtual void PlaySoundEvent(const QString& name) = 0;

    // The events in effect.
    static SoundEvents& current();
};

inline bool IsSoundEventEnabled(const QString& name)
{
    return SoundEvents::current().IsSoundEventEnabled(name);
}

class FakeSoundEvents final : public SoundEvents {
public:
    FakeSoundEvents();
    ~FakeSoundEvents() override;
    bool IsSoundEventEnabled(const QString& name) override { return Enabled.contains(name); }
    void PlaySoundEvent(const QString& name) override { Played << name; }

    QSet<QString> Enabled;
    QStringList Played;

private:
    SoundEvents* FPrevious;
};

} // namespace gui
