#pragma once
// The recorder's face with every skinned control at its place, for the gallery and the
// X11 tests: what the main window will hold, without its engine.
#include "skin/CorvelControls.h"
#include "skin/CorvelForm.h"
#include "skin/Slider.h"

#include <QLabel>
#include <QMap>
#include <QWidget>

namespace skintest {

struct Face {
    QWidget form;
    skin::TCorvelForm* skin = nullptr;
    QMap<QString, skin::TCorvelButton*> buttons;  // by the names of the main window
    skin::TCorvelSwitch* soundcheck = nullptr;
    skin::TCorvelGauge* sourcevoluem = nullptr;
    skin::TSlider* playvol = nullptr;
    QMap<QString, QLabel*> labels;

    Face();
};

} // namespace skintest
