#pragma once
// The options of tarnix-enginecheck. Each option is one entry of checkOptions(); a new one is a
// function returning its CheckOption, added to that list.
#include "audioeditor/EditorEngine.h"

#include <QTextStream>

#include <functional>
#include <vector>

namespace audioeditor::check {

struct CheckRun {
    Engine& engine;
    QTextStream& out;
    QString input;
    QString output;
};

// When an option runs: before the open, right after it, as an edit, or just before the save.
enum CheckStage : std::uint8_t { csBeforeOpen, csAfterOpen, csEdit, csBeforeSave };

struct CheckOption {
    QString name;       // "--normalize"
    QString valueName;  // empty: a switch; else the option takes the next argument
    QString help;
    CheckStage stage = csEdit;
    std::function<void(CheckRun& run, const QString& value)> apply;
};

const std::vector<CheckOption>& checkOptions();

CheckOption normalizeOption();
CheckOption transformOption();
CheckOption undoOption();
CheckOption formatOption();
CheckOption importOption();
CheckOption playOption();

} // namespace audioeditor::check
