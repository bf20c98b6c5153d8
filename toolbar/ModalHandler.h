#pragma once
// The menu loop: while a menu bar, a toolbar in menu mode or a popup menu is tracked, a
// nested loop takes the pointer, routes mouse and keys to the open views, decides when a
// press elsewhere ends tracking (that press then reaches its widget), and leaves when the
// root view records an outcome or the capture is lost.
#include "platform/gui/ModalLoop.h"

#include <QPointer>
#include <QString>

class QWidget;

namespace toolbar {

class TTBPopupWindow;
class TTBView;

class TTBModalHandler final {
public:
    explicit TTBModalHandler(QWidget* existingWindow);
    ~TTBModalHandler();
    TTBModalHandler(const TTBModalHandler&) = delete;
    TTBModalHandler& operator=(const TTBModalHandler&) = delete;

    // Exceptions from the views reach the caller after the leaving steps.
    void RunMenuLoop(TTBView* rootView, bool startWithPress, bool startWithExecute, bool noPriority,
                     bool trackRightButton);

    // The standalone popup being tracked (its view is cancelled when the capture goes).
    QPointer<TTBPopupWindow> PopupWindow;

private:
    void setHint(const QString& hint);

    gui::ModalLoop FLoop;
    QPointer<QWidget> FWnd;
    QString FHint;
};

// The beep for a character no item answers; tests put their own.
void SetMenuBeep(std::function<void()> beep);
void MenuBeep();

} // namespace toolbar
