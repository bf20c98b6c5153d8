#pragma once
// Pictures a widget shows at given times, handed to the display server ahead of time, so a
// picture that moves does not wake the program for each of its frames: the server shows
// each one at its refresh. X11 with the Present extension at scale 1 only; elsewhere, and
// until the display's frame counter is known, Ready() is false and the widget is painted as
// usual. Nothing waits for the server. Ready() belongs to the GUI thread; once it answered
// true, the rest may be called from another thread too (one at a time, as the widget stays
// where Ready() last found it).
#include <QImage>
#include <QRect>

#include <memory>
#include <vector>

class QWidget;

namespace gui {

class TimedFrames final {
public:
    explicit TimedFrames(QWidget* widget);
    ~TimedFrames();
    TimedFrames(const TimedFrames&) = delete;
    TimedFrames& operator=(const TimedFrames&) = delete;

    // Reads what the server answered so far. True when frames can be queued.
    bool Ready();
    // Ready() off the GUI thread: the same, but the widget's window and place are taken as
    // Ready() last found them.
    bool Poll();
    // Shows the part of image at atMs on the steady clock (QDeadlineTimer::current()), or at
    // the next refresh when that has passed; the image's origin lies at origin in the widget.
    // Frames show in the order queued. Queues nothing unless Ready() last answered true.
    void Queue(const QImage& image, const QRect& part, qint64 atMs, QPoint origin = {});
    // A picture the server keeps for composed frames, for as long as the frames last (for a
    // few pictures that do not change): the same picture again (by its cache key) is sent
    // once. Its number, or -1 unless Ready() last answered true.
    int Keep(const QImage& image);
    // A piece of a composed frame: a kept picture's rectangle put at a place of the widget,
    // or (picture -1) a rectangle of the widget filled with a colour.
    struct Piece {
        int picture = -1;
        QRect from;  // in the picture; for a fill, the widget's rectangle filled
        QPoint to;   // widget coordinates (unused for a fill)
        QRgb colour = 0;
    };
    // As Queue, but the server puts the frame (the part, widget coordinates) together from
    // the pieces in their order: a few bytes a piece cross the connection, not the pixels.
    void QueueComposed(const QRect& part, const std::vector<Piece>& pieces, qint64 atMs);
    // Sends what was queued.
    void Flush();
    // The time of the last frame queued (-1: none), how many were queued, and in how many
    // hand-overs.
    qint64 LastDue() const;
    int Queued() const;
    int HandOvers() const;
    // Where the frames queued so far drew, widget coordinates.
    QRect Covered() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace gui
