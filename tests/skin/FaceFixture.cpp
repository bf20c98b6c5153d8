#include "tests/skin/FaceFixture.h"

#include "platform/gui/Fonts.h"
#include "skin/KeyedBitmap.h"
#include "skin/SkinArt.h"

#include <QPainter>

namespace skintest {
namespace {

using skin::skinPicture;

// A picture control (the decorations round the editor button).
class Picture : public QWidget {
public:
    Picture(QWidget* parent, const QImage& image) : QWidget(parent), FImage(image) { resize(image.size()); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        skin::DrawKeyedBitmap(p, 0, 0, skin::GlyphKeyColor(FImage), FImage);
    }

private:
    QImage FImage;
};

struct ButtonPlace {
    const char* name;
    const char* art;
    int top, left;
    const char* hint;
};

const ButtonPlace kButtons[] = {
    {"btnnew", "btnnew", 76, 20, "Create New Recording Work"},
    {"btnrecord", "btnrecord", 76, 39, "Record"},
    {"btnstop", "btnstop", 76, 59, "Stop Recording/Playing"},
    {"btnpause", "btnpause", 76, 78, "Pause Recording/Playing"},
    {"btnplay", "btnplay", 76, 97, "Play Recording's File"},
    {"btnoption", "btnoption", 76, 117, "Settings"},
    {"btnschedule", "btnschedule", 76, 137, "Recording Schedule"},
    {"btneditor", "btneditor", 36, 260, "Sound Editor"},
    {"CorvelButton13", "btnabout", 6, 268, "About Miravel Recorder XP"},
    {"CorvelButton15", "btnhelp", 6, 282, "Open Help Document"},
    {"btnmini", "btnmini", 7, 297, "Minimize"},
    {"btnclose", "btnclose", 8, 310, "Exit"},
    {"btnoutput", "btnoutput", 9, 360, "Record Histroy List"},
    {"btnwiz", "btnwiz", 35, 344, "Recording Wizard"},
    {"btnvup", "btnvup", 71, 344, "Volume UP"},
    {"btnsource", "btnsource", 87, 345, "Change Recording Sound Source"},
    {"btnvdown", "btnvdown", 100, 343, "Volume Down"},
};

struct LabelPlace {
    const char* name;
    const char* text;
    int top, left, height, width;
};

const LabelPlace kLabels[] = {
    {"lsize", "0 Bytes", 37, 125, 13, 42},       {"ltime", "00:00:00", 37, 171, 13, 45},
    {"lname", "rectest.mp3", 51, 66, 12, 159},   {"linfo", "MP3 CBR:128 kbps 44100Hz ", 62, 66, 12, 159},
    {"lstatus", "", 94, 24, 12, 137},            {"Label3", "Off", 84, 157, 13, 14},
    {"Label4", "On", 84, 213, 13, 14},
};

} // namespace

Face::Face()
{
    form.setWindowTitle(QStringLiteral("Miravel Recorder XP"));
    form.resize(377, 131);
    skin = new skin::TCorvelForm(&form);
    skin->BeginLoading();
    skin->SetMaskBitmap(skinPicture(QStringLiteral("face")));
    skin->ReadRgnData(skin::faceRgnData());
    skin->Loaded();

    for (const ButtonPlace& b : kButtons) {
        auto* btn = new skin::TCorvelButton(&form);
        btn->setObjectName(QLatin1String(b.name));
        const QString art = QLatin1String(b.art);
        btn->SetUpGlyph(skinPicture(art + QStringLiteral("_up")));
        btn->SetActiveGlyph(skinPicture(art + QStringLiteral("_active")));
        btn->SetDownGlyph(skinPicture(art + QStringLiteral("_down")));
        btn->SetUnEnGlyph(skinPicture(art + QStringLiteral("_disabled")));
        btn->move(b.left, b.top);
        btn->setToolTip(QLatin1String(b.hint));
        buttons.insert(QLatin1String(b.name), btn);
    }
    for (const char* off : {"btnstop", "btnpause", "btnplay"})
        buttons.value(QLatin1String(off))->setEnabled(false);

    soundcheck = new skin::TCorvelSwitch(&form);
    soundcheck->SetOnGlyph(skinPicture(QStringLiteral("soundcheck_on")));
    soundcheck->SetOffGlyph(skinPicture(QStringLiteral("soundcheck_off")));
    soundcheck->SetUnEnGlyph(skinPicture(QStringLiteral("soundcheck_disabled")));
    soundcheck->setGeometry(169, 74, 44, 31);
    soundcheck->setToolTip(QStringLiteral("Sound Data Active Recording Mode"));
    soundcheck->SetState(skin::sOff);

    sourcevoluem = new skin::TCorvelGauge(&form);
    sourcevoluem->SetProgressGlyph(skinPicture(QStringLiteral("gauge_tile")));
    sourcevoluem->SetKind(skin::gkVerticalBar);
    sourcevoluem->setGeometry(365, 24, 10, 89);
    sourcevoluem->SetProgress(50);
    sourcevoluem->setToolTip(QStringLiteral("50"));

    playvol = new skin::TSlider(&form);
    playvol->BeginLoading();
    playvol->SetImageHThumb(skinPicture(QStringLiteral("playvol_thumb")));
    playvol->SetImageHRuler(skinPicture(QStringLiteral("playvol_ruler")));
    playvol->setGeometry(16, 105, 215, 9);
    playvol->SetOptions({skin::soSmooth});
    playvol->Loaded();
    playvol->setEnabled(false);

    const struct { const char* art; int top, left; } pictures[] = {
        {"image2", 19, 285}, {"image3", 57, 324}, {"image5", 95, 285}, {"image4", 57, 245}};
    for (const auto& p : pictures)
        (new Picture(&form, skinPicture(QLatin1String(p.art))))->move(p.left, p.top);

    const QFont small = gui::partFont(QStringLiteral("MS Sans Serif"), 8);
    for (const LabelPlace& l : kLabels) {
        auto* label = new QLabel(QLatin1String(l.text), &form);
        label->setObjectName(QLatin1String(l.name));
        label->setGeometry(l.left, l.top, l.width, l.height);
        label->setFont(small);
        const bool onDisplay = l.top < 74;
        label->setStyleSheet(onDisplay ? QStringLiteral("color: #8ff0e6; background: transparent")
                                       : QStringLiteral("color: #b8c2d2; background: transparent"));
        labels.insert(QLatin1String(l.name), label);
    }
    labels.value(QStringLiteral("Label3"))->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

} // namespace skintest
