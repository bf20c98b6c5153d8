#pragma once
// The editor's about box: program name, version, and links to the maker's site and mail.
#include <QDialog>

class QLabel;
class QPushButton;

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

    void Button1Click();
    void lwebClick();
    void lmailClick();

private:
    void BuildForm();
};

// Opens the maker's web page and a mail to its support with the desktop's opener.
void OpenWebSite();
void OpenSupportMail();

extern Tfrmabout* frmabout;

} // namespace editor
