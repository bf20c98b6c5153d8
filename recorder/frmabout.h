#pragma once
// The recorder's about box: program name, version, and links to the maker's site and mail.
#include <QDialog>

class QLabel;
class QPushButton;

namespace recorder {

class Tfrmabout final : public QDialog {
public:
    static inline const QString WebSite = QStringLiteral("https://mureld.example.org/");
    static inline const QString SupportMail = QStringLiteral("support@mureld.example.org");

    explicit Tfrmabout(QWidget* parent = nullptr);

    QLabel* lweb = nullptr;
    QLabel* lmail = nullptr;
    QPushButton* btnok = nullptr;

    void lwebClick();
    void lmailClick();

private:
    void BuildForm();
};

} // namespace recorder
