#include "themes/Themes.h"

#include "themes/AluminumTheme.h"
#include "themes/DefaultTheme.h"
#include "themes/Glyphs.h"
#include "themes/Nexus.h"
#include "themes/OfficeXPTheme.h"
#include "themes/StripesTheme.h"
#include "themes/ThemeManager.h"
#include "themes/core/Brushed.h"
#include "themes/core/Ramps.h"

#include "platform/gui/core/Color.h"

#include <memory>

namespace themes {

namespace {

struct Units {
    std::unique_ptr<TTBKThemeManager> manager;
    std::unique_ptr<TTBKNexus> nexus;
    std::unique_ptr<TTBKMenuAnimation> animation;
};

Units& units()
{
    static Units u;
    return u;
}

} // namespace

void initialize()
{
    Units& u = units();
    if (u.manager)
        return;
    RecreateWorkBitmaps();
    // The classic table has a hot-light colour.
    HotLightColor = gui::clHotLight;
    ClearThemeRegistry();
    u.manager = std::make_unique<TTBKThemeManager>();
    ThemeManager = u.manager.get();
    CreateSmallCaptionFont();
    AddThemeClass(QStringLiteral("Default"), ThemeClassOf<TTBKDefaultTheme>());
    AddThemeClass(QStringLiteral("Stripes"), ThemeClassOf<TTBKStripesTheme>());
    AddThemeClass(QStringLiteral("OfficeXP"), ThemeClassOf<TTBKOfficeXPTheme>());
    AddThemeClass(QStringLiteral("Aluminum"), ThemeClassOf<TTBKAluminumTheme>());
    u.nexus = std::make_unique<TTBKNexus>(QStringLiteral("Default"));
    Nexus = u.nexus.get();
    u.animation = std::make_unique<TTBKMenuAnimation>(1);
    MenuAnimation = u.animation.get();
}

void shutdown()
{
    Units& u = units();
    if (!u.manager)
        return;
    Nexus = nullptr;
    u.nexus.reset();
    MenuAnimation = nullptr;
    u.animation.reset();
    FreeSmallCaptionFont();
    ClearThemeRegistry();
    ThemeManager = nullptr;
    u.manager.reset();
    ClearGradientRamps();
    FreeBrushedTextures();
    RecreateWorkBitmaps();
}

} // namespace themes
