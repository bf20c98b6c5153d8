// Shows every skinned and styled control, for screenshots (a test tool):
//   skin_gallery [--hint]     (--hint: shows a skinned hint over the record button)
#include "tests/skin/FaceFixture.h"

#include "skin/CorvelHint.h"
#include "skin/SkinArt.h"
#include "widgets/DxButtons.h"
#include "widgets/DxCheckCtrls.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>

#include <cmath>

namespace {

// Stands for the spectrum display the main window draws there.
class SpectrumSample : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        for (int band = 0; band < 25; ++band) {
            const int h = int(4 + 18 * std::fabs(std::sin(band * 0.45 + 0.6)) * (1.0 - band / 40.0));
            for (int y = 0; y < h; y += 2)
                p.fillRect(band * 4, height() - 1 - y, 3, 1, y > 16 ? QColor(240, 200, 90) : QColor(90, 230, 200));
            p.fillRect(band * 4, height() - h - 3, 3, 1, QColor(200, 255, 245));
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const bool showHint = app.arguments().contains(QStringLiteral("--hint"));

    skintest::Face face;
    auto* spectrum = new SpectrumSample(&face.form);
    spectrum->setGeometry(18, 26, 101, 26);
    face.labels.value(QStringLiteral("lstatus"))->setText(QStringLiteral("Ready"));
    face.form.move(40, 40);
    face.form.show();

    skin::TCorvelHint hint(&face.form);
    hint.SetActive(true);
    hint.SetWallPaper(skin::skinPicture(QStringLiteral("hint_wallpaper")));
    hint.SetGlyph(skin::skinPicture(QStringLiteral("hint_glyph")));
    hint.SetFrame(true);
    hint.SetFrameInnerColor(gui::clBlack);
    hint.SetFrameOuterColor(gui::clBlack);
    QFont hintFont(QStringLiteral("DejaVu Sans"));
    hintFont.setPixelSize(11);
    hint.SetFont(hintFont);

    QWidget panel;
    panel.setWindowTitle(QStringLiteral("Styled controls"));
    panel.setGeometry(40, 200, 420, 260);
    auto* ok = new widgets::TdxButton(&panel);
    ok->setText(QStringLiteral("OK"));
    ok->move(20, 20);
    ok->setDefault(true);
    auto* cancel = new widgets::TdxButton(&panel);
    cancel->setText(QStringLiteral("&Cancel"));
    cancel->move(110, 20);
    auto* off = new widgets::TdxButton(&panel);
    off->setText(QStringLiteral("Disabled"));
    off->move(200, 20);
    off->setEnabled(false);
    auto* withGlyph = new widgets::TdxButton(&panel);
    withGlyph->setText(QStringLiteral("Record"));
    withGlyph->resize(90, 25);
    withGlyph->move(290, 18);
    withGlyph->SetGlyph(skin::skinPicture(QStringLiteral("hint_glyph")));
    auto* edit = new QLineEdit(QStringLiteral("focus here"), &panel);
    edit->setGeometry(20, 52, 150, 22);

    const struct { const char* text; bool checked; widgets::TdxTheme theme; } boxes[] = {
        {"Save recordings as MP3", true, widgets::WindowsXP},
        {"Stop after silence", false, widgets::WindowsXP},
        {"Office look, checked", true, widgets::OfficeXP},
        {"Delete the source file after it has been converted to the chosen format", false, widgets::WindowsXP},
    };
    int y = 84;
    for (const auto& b : boxes) {
        auto* box = new widgets::TdxCheckbox(&panel);
        box->setText(QLatin1String(b.text));
        box->setChecked(b.checked);
        box->DxStyle().SetTheme(b.theme);
        box->move(20, y);
        if (QLatin1String(b.text).size() > 40)
            box->resize(161, 30);
        y += box->height() + 6;
    }
    auto* lined = new widgets::TdxCheckbox(&panel);
    lined->setText(QStringLiteral("With a bottom line"));
    lined->SetBoundLines({widgets::blBottom});
    lined->move(20, y);

    auto* h = new skin::TSlider(&panel);
    h->setGeometry(210, 90, 180, 40);
    h->setValue(30);
    auto* v = new skin::TSlider(&panel);
    v->setOrientation(Qt::Vertical);
    v->setGeometry(210, 140, 40, 110);
    v->setValue(70);
    panel.show();
    edit->setFocus();

    if (showHint)
        QTimer::singleShot(300, [&] {
            auto* rec = face.buttons.value(QStringLiteral("btnrecord"));
            skin::TCorvelHintWindow::shared()->ActivateHint(rec->mapToGlobal(QPoint(4, 24)), rec->toolTip());
        });
    return app.exec();
}
