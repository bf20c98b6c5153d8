#pragma once
// An icon docked into an XEmbed notification area (the _NET_SYSTEM_TRAY protocol), served by a
// thread of its own with its own connection to the X server: an animation steps there from
// frames kept in the server, so the GUI thread never wakes for a frame. What the user does
// to the icon comes back to the GUI thread as queued signals.
#include <QIcon>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>

#include <memory>

namespace gui::x11 {

class TrayIcon final : public QObject {
    Q_OBJECT
public:
    // True when tray icons are ours to draw here: X11 and no StatusNotifier watcher on the
    // session bus (the toolkit would hand the icon to that one). Asked once per process.
    static bool usable();

    // name: the icon window's name (how a tray or a test finds it).
    explicit TrayIcon(const QString& name, QObject* parent = nullptr);
    ~TrayIcon() override;

    void setIcon(const QIcon& icon);
    // Shows the frames in turn, each for intervalMs, from frame 0 at startMs (a steady clock's
    // milliseconds, QDeadlineTimer::current's); an empty list stops it.
    void setFrames(const QList<QIcon>& frames, int intervalMs, qint64 startMs);
    void setVisible(bool visible);
    bool isVisible() const { return FVisible; }

    // Where the icon shows on the screen; empty while it is not docked.
    QRect geometry() const;
    bool docked() const;

signals:
    // doubleClick: the second press of a left double click.
    void pressed(Qt::MouseButton button, bool doubleClick);
    void released(Qt::MouseButton button);
    // The pointer rests on the icon at global; left: it went off it again.
    void hovered(QPoint global);
    void left();

private:
    void sizeChanged();
    void render();

    struct Private;
    std::unique_ptr<Private> d;
    QList<QIcon> FIcons;  // one still icon, or the frames
    int FInterval = 0;
    qint64 FStart = 0;
    bool FVisible = false;
};

} // namespace gui::x11
