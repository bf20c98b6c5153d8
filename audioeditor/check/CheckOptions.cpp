#include "audioeditor/check/CheckOptions.h"

#include "audioeditor/dsp/CallTransform.h"

namespace audioeditor::check {

CheckOption normalizeOption()
{
    return {QStringLiteral("--normalize"), {}, QStringLiteral("normalize to full scale"), csEdit,
            [](CheckRun& run, const QString&) { run.engine.Transform().Normalize(100, false); }};
}

CheckOption transformOption()
{
    return {QStringLiteral("--transform"), QStringLiteral("'Name(args)'"),
            QStringLiteral("apply a transform, e.g. 'LowPass(441, 100)' (repeatable)"), csEdit,
            [](CheckRun& run, const QString& value) {
                callTransform(run.engine.Transform(), dsp::parseCall(value.toStdString()));
                run.out << "transform " << value << ": " << run.engine.Position().Length() << " frames\n";
            }};
}

CheckOption undoOption()
{
    return {QStringLiteral("--undo"), {}, QStringLiteral("undo the edit before (repeatable, in order with --transform)"),
            csEdit, [](CheckRun& run, const QString&) { run.engine.Undo(); }};
}

const std::vector<CheckOption>& checkOptions()
{
    static const std::vector<CheckOption> options{
        normalizeOption(),
        transformOption(),
        undoOption(),
        formatOption(),
        importOption(),
        playOption(),
    };
    return options;
}

} // namespace audioeditor::check
