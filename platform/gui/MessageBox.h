#pragma once
// Message boxes with the application title as caption. Tests answer them through a
// seam instead of a modal loop.
#include "platform/gui/core/Helpers.h"

#include <QString>

#include <cstdint>
#include <functional>

class QWidget;

namespace gui {

enum TMsgDlgType : std::uint8_t { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn : std::uint8_t { mbYes, mbNo, mbOK, mbCancel };
using TMsgDlgButtons = Set<TMsgDlgBtn>;

// Modal results.
constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;
constexpr int mrYes = 6;
constexpr int mrNo = 7;

struct MessageBoxRequest {
    QString caption;
    QString text;
    TMsgDlgType type = mtInformation;
    TMsgDlgButtons buttons{mbOK};
    QWidget* parent = nullptr;
};

// Makes a window at least as wide as its title needs in a window manager's title bar, so the
// title is never cut (call after setting it, and after building a layout that fixes its size).
void keepTitleWhole(QWidget* window);
// The width that is.
int titleBarWidth(const QString& title);
// The same now and each time the title is set again (call once the window's layout is built).
void keepEveryTitleWhole(QWidget* window);

// The caption every box carries: the application's display name.
QString applicationTitle();
// Sets that title (the application's display name until set).
void setApplicationTitle(const QString& title);

// Shows the box (or asks the installed answerer) and returns the modal result of the button.
int messageBox(const MessageBoxRequest& request);
int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, QWidget* parent = nullptr);
void ShowMessage(const QString& text, QWidget* parent = nullptr);
// The error box: error icon, OK.
void errorBox(const QString& text, QWidget* parent = nullptr);
// The same, for use where nothing may throw.
void guardedErrorBox(const QString& text) noexcept;

// While one exists, boxes are not shown: the answerer gets the request and its result is
// the box's answer. Nested answerers stack; the newest answers.
class MessageBoxAnswerer final {
public:
    using Answer = std::function<int(const MessageBoxRequest&)>;
    explicit MessageBoxAnswerer(Answer answer);
    ~MessageBoxAnswerer();
    MessageBoxAnswerer(const MessageBoxAnswerer&) = delete;
    MessageBoxAnswerer& operator=(const MessageBoxAnswerer&) = delete;

private:
    Answer FAnswer;
    MessageBoxAnswerer* FPrevious = nullptr;
    friend int messageBox(const MessageBoxRequest&);
};

} // namespace gui
