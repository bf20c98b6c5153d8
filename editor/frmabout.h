#pragma once
// The editor's about box: program name, version, links to the maker's site and mail, and two
// pictures drawn through the picture system (so they show only once PNG is registered).
#include <QDialog>

class QLabel;
class QPushButton;

namespace gui {
class TImage;
}

namespace editor {

class Tfrmabout final : public QDialog {
public:
    static inline const QString WebSite = QStringLiteral("https://mureld.example.org/tarnix/");
    static inline const QString SupportMail = QStringLiteral("support@mureld.example.org");

    explicit Tfrmabout(QWidget* parent = nullptr);

    QLabel* ltitle = nullptr;
    QLabel* lversion = nullptr;
    QLabel* lweb = nullptr;
    QLabel* lmail = nullptr;
    QPushButton* Button1 = nullptr;
    gui::TImage* Image1 = nullptr; // the emblem, true colour with alpha
    gui::TImage* Image2 = nullptr; // the badge, a palette with transparent entries

    static inline const QString LogoPicture = QStringLiteral(":/tarnix/about/tarnix_about_logo.png");
    static inline const QString BadgePicture = QStringLiteral(":/tarnix/about/tarnix_about_badge.png");

    void Button1Click();
    void lwebClick();
    void lmailClick();

private:
    void BuildForm();
};

// The maker's web page, a mail to its support and the help pages, opened with the desktop's
// opener; when that fails, a box over window says what failed and why.
void OpenWebSite(QWidget* window);
void OpenSupportMail(QWidget* window);
void ShowHelp(QWidget* window);

extern Tfrmabout* frmabout;

} // namespace editor
