#pragma once
// The open animation of a popup window: it slides out of the edge next to its parent item
// or, where a compositor makes windows translucent, fades in. A worker thread only times
// the steps and posts them to the window (WM_ANIM_STEP with the animation's number); all
// drawing happens on the GUI thread. One animation runs at a time.
#include <QPoint>

#include <functional>

namespace toolbar {

class TTBPopupWindow;

constexpr int WM_ANIM_STEP = 2389, WM_ANIM_DONE = 2390;

// Finishes a running animation first; shows the window. A worker that cannot start shows
// the window at once, fully drawn.
void StartPopupAnimation(TTBPopupWindow* window, bool blend, int direction);
// Ends the animation of that window (of any window with none) and restores the window.
void FinishPopupAnimation(TTBPopupWindow* window);
// WM_ANIM_STEP: a step of an earlier animation is ignored.
void StepPopupAnimation(TTBPopupWindow* window, long long sequence);
bool PopupAnimationRunning(const TTBPopupWindow* window = nullptr);

// The pointer as the menu loop last saw it (the worker may not ask the windowing system).
void NotePointerPos(QPoint screen);

// Whether a fade can be shown (default: a compositor runs) and whether the worker can
// start (default: yes); tests put their own answers.
void SetFadeAvailable(std::function<bool()> available);
void SetAnimationWorkerAvailable(bool available);

} // namespace toolbar
