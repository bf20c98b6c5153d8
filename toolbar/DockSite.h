#pragma once
// A window's client area with docks along its edges. The docks are the site's children; the
// client widget gets what the visible docks leave free, whatever order they were placed in, and
// follows them as they move, resize, show or hide. GUI thread only.
#include <QWidget>

namespace toolbar {

class DockSite final : public QWidget {
public:
    explicit DockSite(QWidget* parent = nullptr);

    // The widget laid out in the free area (a child of the site); null lays out nothing.
    void setClient(QWidget* client);
    QWidget* client() const { return FClient; }

    // What the visible docks among the site's children leave free of the site.
    QRect freeArea() const;

protected:
    bool event(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void place();

    QWidget* FClient = nullptr;
};

} // namespace toolbar
