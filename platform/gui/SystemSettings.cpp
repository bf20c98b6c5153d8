#include "platform/gui/SystemSettings.h"

#include "platform/gui/Fonts.h"

#include <QGuiApplication>
#include <QStyleHints>

namespace gui {
namespace {
const SystemSettings* g_fake = nullptr;

SystemSettings makeDefaults()
{
    SystemSettings s;
    s.MenuFont = partFont(QStringLiteral("Tahoma"), 8);
    return s;
}
} // namespace

int SystemSettings::wheelScrollLines() const
{
    if (WheelScrollLines)
        return *WheelScrollLines;
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return app->styleHints()->wheelScrollLines();
    return 3;
}

const SystemSettings& systemSettings()
{
    static const SystemSettings defaults = makeDefaults();
    return g_fake ? *g_fake : defaults;
}

FakeSystemSettings::FakeSystemSettings() : FSettings(makeDefaults()), FPrevious(g_fake)
{
    g_fake = &FSettings;
}

FakeSystemSettings::~FakeSystemSettings()
{
    g_fake = FPrevious;
}

} // namespace gui
