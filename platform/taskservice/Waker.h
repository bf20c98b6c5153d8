#pragma once
// What wakes our tasks up: one tagged line in the user's crontab that runs
// "mureld-sched tick" every minute, and an XDG autostart entry that runs
// "mureld-sched login" when the desktop session starts. Both are written when
// the first task is saved and removed with the last one; every other crontab
// line is kept byte for byte.
#include "platform/gui/core/Result.h"

#include <QString>

namespace taskservice {

class Waker {
public:
    virtual ~Waker() = default;
    virtual gui::Result<void> install() = 0;
    virtual gui::Result<void> remove() = 0;
    // Is the daemon that runs the timed ticks alive?
    virtual bool isAlive() const = 0;
    // Empty when all is well, else a sentence for the user.
    virtual QString healthText() const = 0;
};

class CronWaker final : public Waker {
public:
    static constexpr const char* Tag = "# mureld-scheduler";
    static QString notRunningText();

    // program: the mureld-sched executable (default: defaultProgram()).
    explicit CronWaker(QString program = defaultProgram());
    // $MURELD_SCHED, else mureld-sched next to this program, else on PATH.
    static QString defaultProgram();
    static QString autostartFile();

    gui::Result<void> install() override;
    gui::Result<void> remove() override;
    bool isAlive() const override;
    QString healthText() const override;

    QString cronLine() const;

    // The crontab text with our line put in (or taken out), every other line unchanged.
    static QString withOurLine(const QString& crontab, const QString& line);
    static QString withoutOurLine(const QString& crontab);

private:
    gui::Result<QString> readCrontab() const;
    gui::Result<void> writeCrontab(const QString& text) const;
    gui::Result<void> writeAutostart() const;
    QString FProgram;
};

} // namespace taskservice
