#include "audioeditor/check/CheckOptions.h"
#include "audioeditor/sound/SoundTransport.h"

#include <QEventLoop>

namespace audioeditor::check {

CheckOption playOption()
{
    return {QStringLiteral("--play"), {}, QStringLiteral("play the document on the default output, printing the meter"),
            csBeforeSave, [](CheckRun& run, const QString&) {
                auto transport = std::make_unique<SoundTransport>(run.engine);
                SoundTransport& sound = *transport;
                run.engine.SetTransport(std::move(transport));
                QEventLoop loop;
                sound.changed = [&] {
                    if (!sound.Busy())
                        loop.quit();
                };
                run.engine.OnMeter = [&](int left, int right) {
                    run.out << "meter " << left << ' ' << right << '\n';
                    run.out.flush();
                };
                run.engine.Play(1);
                if (sound.Busy())
                    loop.exec();
                run.engine.OnMeter = nullptr;
                run.out << "played " << run.engine.Position().Length() << " frames\n";
            }};
}

} // namespace audioeditor::check
