#pragma once
// Screens as the menus see them: the whole area and the work area of each, the nearest one
// to a point or a rectangle. Tests install a fake set of screens.
#include "platform/gui/core/Rect.h"

#include <vector>

namespace gui {

struct MonitorInfo {
    TRect Bounds;
    TRect WorkArea;
};

// The screens in effect; the first is the primary one.
std::vector<MonitorInfo> monitors();

TRect PrimaryMonitorRect(bool workArea);
// The monitor that holds most of the rectangle, else the nearest one.
TRect MonitorRectFromRect(const TRect& rect, bool workArea);
// The monitor that holds the point, else the nearest one.
TRect MonitorRectFromPoint(TPoint point, bool workArea);

// Puts its screens in place for its lifetime.
class FakeMonitors final {
public:
    explicit FakeMonitors(std::vector<MonitorInfo> screens);
    ~FakeMonitors();
    FakeMonitors(const FakeMonitors&) = delete;
    FakeMonitors& operator=(const FakeMonitors&) = delete;

private:
    std::vector<MonitorInfo> FScreens;
    const std::vector<MonitorInfo>* FPrevious;
};

} // namespace gui
