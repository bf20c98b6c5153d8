#include "platform/gui/Monitors.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <climits>

namespace gui {
namespace {
const std::vector<MonitorInfo>* g_fake = nullptr;

long long distanceSquared(const TRect& r, TPoint p)
{
    const long long dx = p.X < r.Left ? r.Left - p.X : (p.X >= r.Right ? p.X - r.Right + 1 : 0);
    const long long dy = p.Y < r.Top ? r.Top - p.Y : (p.Y >= r.Bottom ? p.Y - r.Bottom + 1 : 0);
    return dx * dx + dy * dy;
}

long long gapSquared(const TRect& a, const TRect& b)
{
    const long long dx = std::max({0, a.Left - b.Right, b.Left - a.Right});
    const long long dy = std::max({0, a.Top - b.Bottom, b.Top - a.Bottom});
    return dx * dx + dy * dy;
}

TRect pick(const MonitorInfo& m, bool workArea)
{
    return workArea ? m.WorkArea : m.Bounds;
}
} // namespace

std::vector<MonitorInfo> monitors()
{
    if (g_fake)
        return *g_fake;
    std::vector<MonitorInfo> out;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return out;
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary)
        out.push_back({TRect::fromQRect(primary->geometry()), TRect::fromQRect(primary->availableGeometry())});
    for (QScreen* s : QGuiApplication::screens())
        if (s != primary)
            out.push_back({TRect::fromQRect(s->geometry()), TRect::fromQRect(s->availableGeometry())});
    return out;
}

TRect PrimaryMonitorRect(bool workArea)
{
    const auto list = monitors();
    if (list.empty())
        return {0, 0, 1024, 768};
    return pick(list.front(), workArea);
}

TRect MonitorRectFromRect(const TRect& rect, bool workArea)
{
    const auto list = monitors();
    if (list.size() < 2)
        return PrimaryMonitorRect(workArea);
    const MonitorInfo* best = nullptr;
    long long bestArea = 0;
    for (const MonitorInfo& m : list) {
        TRect common;
        if (IntersectRect(common, m.Bounds, rect)) {
            const long long area = (long long)common.Width() * common.Height();
            if (area > bestArea) {
                bestArea = area;
                best = &m;
            }
        }
    }
    if (!best) {
        long long bestGap = LLONG_MAX;
        for (const MonitorInfo& m : list) {
            const long long gap = IsRectEmpty(rect) ? distanceSquared(m.Bounds, rect.TopLeft()) : gapSquared(m.Bounds, rect);
            if (gap < bestGap) {
                bestGap = gap;
                best = &m;
            }
        }
    }
    return pick(*best, workArea);
}

TRect MonitorRectFromPoint(TPoint point, bool workArea)
{
    const auto list = monitors();
    if (list.size() < 2)
        return PrimaryMonitorRect(workArea);
    const MonitorInfo* best = &list.front();
    long long bestDistance = LLONG_MAX;
    for (const MonitorInfo& m : list) {
        const long long d = distanceSquared(m.Bounds, point);
        if (d < bestDistance) {
            bestDistance = d;
            best = &m;
        }
    }
    return pick(*best, workArea);
}

FakeMonitors::FakeMonitors(std::vector<MonitorInfo> screens) : FScreens(std::move(screens)), FPrevious(g_fake)
{
    g_fake = &FScreens;
}

FakeMonitors::~FakeMonitors()
{
    g_fake = FPrevious;
}

} // namespace gui
