#include "platform/audioeditor/check/CheckOptions.h"

namespace audioeditor::check {

CheckOption normalizeOption()
{
    return {QStringLiteral("--normalize"), {}, QStringLiteral("normalize to full scale"), csEdit,
            [](CheckRun& run, const QString&) { run.engine.Transform().Normalize(100, false); }};
}

const std::vector<CheckOption>& checkOptions()
{
    static const std::vector<CheckOption> options{
        normalizeOption(),
    };
    return options;
}

} // namespace audioeditor::check
