// The main window's face: its controls, menus and tray icon, and where each sits.
#include "recorder/frmmain.h"

#include "platform/gui/Fonts.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/TimedFrames.h"
#include "platform/gui/core/Keys.h"
#include "platform/shell/HotKeys.h"
#include "skin/BarPopupMenu.h"
#include "skin/CorvelControls.h"
#include "skin/CorvelForm.h"
#include "skin/KeyedBitmap.h"
#include "skin/SkinArt.h"
#include "skin/Slider.h"
#include "skin/SysTrayIcon.h"

#include <QAction>
#include <QLabel>
#include <QPainter>
#include <QPaintEvent>
#include <QStyle>

#include <initializer_list>

namespace recorder {

// ---- the spectrum's paint box -----------------------------------------------------------------

TGaugePaintBox::TGaugePaintBox(const Spectrum& spectrum, std::mutex& lock, QWidget* parent)
    : QWidget(parent), FSpectrum(spectrum), FLock(lock)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TGaugePaintBox::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    const QRect r = event->rect();
    std::lock_guard guard(FLock);
    p.drawImage(r.topLeft(), FSpectrum.picture(), r);
}

// ---- the labels that count -----------------------------------------------------------------

void TFaceLabel::SetBackdrop(const QPixmap& backdrop)
{
    FBackdrop = backdrop;
    setAttribute(Qt::WA_OpaquePaintEvent, !FBackdrop.isNull());
    update();
}

void TFaceLabel::DrawText(QPainter& painter, QPoint at, const QString& text) const
{
    // As the label draws a plain text of its own: its style's item text in its whole rectangle.
    painter.save();
    painter.translate(at);
    painter.setFont(font());
    const Qt::LayoutDirection direction = text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    const int flags = int(QStyle::visualAlignment(direction, alignment()))
                      | (direction == Qt::LeftToRight ? Qt::TextForceLeftToRight : Qt::TextForceRightToLeft);
    style()->drawItemText(&painter, contentsRect(), flags, palette(), isEnabled(), text, foregroundRole());
    painter.restore();
}

void TFaceLabel::paintEvent(QPaintEvent* event)
{
    if (!FBackdrop.isNull()) {
        QPainter p(this);
        p.drawPixmap(0, 0, FBackdrop);
    }
    QLabel::paintEvent(event);
    if (OnPainted)
        OnPainted();
}

void Tfrmmain::BuildForm()
{
    BuildFace();
    BuildButtons();
    BuildLabels();
    BuildSwitchAndSliders();
    BuildPictures();
    BuildMenus();
    BuildTray();
    // The engine's clocks drive the spectrum (display clock) and the playback position (record clock).
    FEngine = std::make_unique<TRecorderEngine>(FSettings, *this, FClock);
    FEngine->SetDisplayShown(false);  // until the window is on the screen

    FHotKeys = new shell::HotKeys(this);
    connect(FHotKeys, &shell::HotKeys::hotKey, this, [this](int id) { WMHotKey(id); });
    ApplyLayout();
}

void Tfrmmain::BuildFace()
{
    setObjectName(QStringLiteral("frmmain"));
    setWindowTitle(gui::applicationTitle());
    setFixedSize(377, 131);
    setWindowIcon(QIcon(QPixmap::fromImage(skin::skinPicture(QStringLiteral("mureld_32")))));

    CorvelForm1 = new skin::TCorvelForm(this);
    CorvelForm1->setObjectName(QStringLiteral("CorvelForm1"));
    CorvelForm1->BeginLoading();
    CorvelForm1->SetMaskBitmap(skin::skinPicture(QStringLiteral("face")));
    CorvelForm1->ReadRgnData(skin::faceRgnData());
    CorvelForm1->Loaded();
}

void Tfrmmain::BuildButtons()
{
    auto button = [this](const char* name, const char* art, const QString& hint) {
        auto* b = new skin::TCorvelButton(this);
        b->setObjectName(QLatin1String(name));
        const QString base = QLatin1String(art);
        b->SetUpGlyph(skin::skinPicture(base + QStringLiteral("_up")));
        b->SetDownGlyph(skin::skinPicture(base + QStringLiteral("_down")));
        b->SetActiveGlyph(skin::skinPicture(base + QStringLiteral("_active")));
        b->SetUnEnGlyph(skin::skinPicture(base + QStringLiteral("_disabled")));
        b->setToolTip(hint);
        b->setAccessibleName(hint);
        return b;
    };
    btnnew = button("btnnew", "btnnew", tr("Create New Recording Work"));
    btnrecord = button("btnrecord", "btnrecord", tr("Record"));
    btnstop = button("btnstop", "btnstop", tr("Stop Recording/Playing"));
    btnpause = button("btnpause", "btnpause", tr("Pause Recording/Playing"));
    btnplay = button("btnplay", "btnplay", tr("Play Recording's File"));
    btnoption = button("btnoption", "btnoption", tr("Settings"));
    btnschedule = button("btnschedule", "btnschedule", tr("Recording Schedule"));
    btnwiz = button("btnwiz", "btnwiz", tr("Recording Wizard"));
    btnoutput = button("btnoutput", "btnoutput", tr("Record Histroy List"));
    btneditor = button("btneditor", "btneditor", tr("Sound Editor"));
    btnvup = button("btnvup", "btnvup", tr("Volume UP"));
    btnvdown = button("btnvdown", "btnvdown", tr("Volume Down"));
    btnsource = button("btnsource", "btnsource", tr("Change Recording Sound Source"));
    CorvelButton13 = button("CorvelButton13", "btnabout", tr("About Miravel Recorder XP"));
    CorvelButton15 = button("CorvelButton15", "btnhelp", tr("Open Help Document"));
    btnmini = button("btnmini", "btnmini", tr("Minimize"));
    btnclose = button("btnclose", "btnclose", tr("Exit"));
    btnstop->setEnabled(false);
    btnpause->setEnabled(false);
    btnplay->setEnabled(false);

    btnnew->OnClick = [this](QWidget*) { btnnewClick(); };
    btnrecord->OnClick = [this](QWidget*) { btnrecordClick(); };
    btnstop->OnClick = [this](QWidget*) { btnstopClick(); };
    btnpause->OnClick = [this](QWidget*) { btnpauseClick(); };
    btnplay->OnClick = [this](QWidget*) { btnplayClick(); };
    btnoption->OnClick = [this](QWidget*) { btnoptionClick(); };
    btnschedule->OnClick = [this](QWidget*) { btnscheduleClick(); };
    btnwiz->OnClick = [this](QWidget*) { btnwizClick(); };
    btnoutput->OnClick = [this](QWidget*) { btnoutputClick(); };
    btneditor->OnClick = [this](QWidget*) { btneditorClick(); };
    btnvup->OnClick = [this](QWidget*) { btnvupClick(); };
    btnvdown->OnClick = [this](QWidget*) { btnvdownClick(); };
    btnsource->OnClick = [this](QWidget*) { btnsourceClick(); };
    CorvelButton13->OnClick = [this](QWidget*) { btnaboutClick(); };
    CorvelButton15->OnClick = [this](QWidget*) { btnhelpClick(); };
    btnmini->OnClick = [this](QWidget*) { btnminiClick(); };
    btnclose->OnClick = [this](QWidget*) { btncloseClick(); };
}

void Tfrmmain::BuildLabels()
{
    auto label = [](auto* l, const char* name) {
        l->setObjectName(QLatin1String(name));
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, QColor(150, 232, 214));
        l->setPalette(pal);
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        return l;
    };
    lsize = label(new TFaceLabel(tr("0 Bytes"), this), "lsize");
    ltime = label(new TFaceLabel(tr("00:00:00"), this), "ltime");
    lname = label(new QLabel(tr("rectest.mp3"), this), "lname");
    linfo = label(new QLabel(tr("MP3 CBR:128 kbps 44100Hz "), this), "linfo");
    lstatus = label(new QLabel(QString(), this), "lstatus");
    Label3 = label(new QLabel(tr("Off"), this), "Label3");
    Label4 = label(new QLabel(tr("On"), this), "Label4");
}

void Tfrmmain::BuildSwitchAndSliders()
{
    soundcheck = new skin::TCorvelSwitch(this);
    soundcheck->setObjectName(QStringLiteral("soundcheck"));
    soundcheck->SetOnGlyph(skin::skinPicture(QStringLiteral("soundcheck_on")));
    soundcheck->SetOffGlyph(skin::skinPicture(QStringLiteral("soundcheck_off")));
    soundcheck->SetUnEnGlyph(skin::skinPicture(QStringLiteral("soundcheck_disabled")));
    soundcheck->SetState(skin::sOff);
    soundcheck->setToolTip(tr("Sound Data Active Recording Mode"));
    soundcheck->OnOn = [this](QWidget*) { soundcheckOn(); };
    soundcheck->OnOff = [this](QWidget*) { soundcheckOff(); };

    sourcevoluem = new skin::TCorvelGauge(this);
    sourcevoluem->setObjectName(QStringLiteral("sourcevoluem"));
    sourcevoluem->SetKind(skin::gkVerticalBar);
    sourcevoluem->SetProgressGlyph(skin::skinPicture(QStringLiteral("gauge_tile")));
    sourcevoluem->SetProgress(50);
    sourcevoluem->setToolTip(QStringLiteral("50"));

    playvol = new skin::TSlider(this);
    playvol->setObjectName(QStringLiteral("playvol"));
    playvol->BeginLoading();
    playvol->SetImageHRuler(skin::skinPicture(QStringLiteral("playvol_ruler")));
    playvol->SetImageHThumb(skin::skinPicture(QStringLiteral("playvol_thumb")));
    playvol->SetMinValue(0);
    playvol->SetMaxValue(100);
    playvol->Loaded();
    playvol->setEnabled(false);
    playvol->OnStartTracking = [this](QWidget*) { playvolStartTracking(); };
    playvol->OnStopTracking = [this](QWidget*) { playvolStopTracking(); };
}

void Tfrmmain::BuildPictures()
{
    for (const char* name : {"image2", "image3", "image4", "image5"}) {
        auto* image = new QLabel(this);
        image->setObjectName(QLatin1String(name).toString().replace(0, 1, QLatin1Char('I')));
        const QImage art = skin::skinPicture(QLatin1String(name));
        image->setPixmap(QPixmap::fromImage(skin::keyToAlpha(art, skin::GlyphKeyColor(art))));
        image->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    GaugePaintBox = new TGaugePaintBox(FSpectrum, FSpectrumLock, this);
    GaugePaintBox->setObjectName(QStringLiteral("GaugePaintBox"));
    // The whole window: the face's time and size go among the spectrum's frames.
    FFrames = std::make_unique<gui::TimedFrames>(this);
}

void Tfrmmain::BuildMenus()
{
    BarPopupMenu1 = new skin::TBarPopupMenu(this);
    BarPopupMenu1->setObjectName(QStringLiteral("BarPopupMenu1"));
    BarPopupMenu1->SetVerticalText(tr("Miravel Recorder XP"));
    auto item = [this](const char* name, const QString& caption, auto handler) {
        QAction* a = BarPopupMenu1->addAction(caption);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    btnnew1 = item("btnnew1", tr("New File"), [this] { btnnewClick(); });
    btnwiz1 = item("btnwiz1", tr("Wizard"), [this] { btnwizClick(); });
    Schedule1 = item("Schedule1", tr("Schedule"), [this] { btnscheduleClick(); });
    SoundEditor1 = item("SoundEditor1", tr("Sound Editor"), [this] { TBItem1Click(); });
    BarPopupMenu1->addSeparator();
    btnrecord1 = item("btnrecord1", tr("Record"), [this] { btnrecordClick(); });
    btnpause1 = item("btnpause1", tr("Pause"), [this] { btnpauseClick(); });
    btnstop1 = item("btnstop1", tr("Stop"), [this] { btnstopClick(); });
    btnpause1->setEnabled(false);
    btnstop1->setEnabled(false);
    BarPopupMenu1->addSeparator();
    btnoption1 = item("btnoption1", tr("Settings"), [this] { btnoptionClick(); });
    BarPopupMenu1->addSeparator();
    Help1 = item("Help1", tr("Help"), [this] { btnhelpClick(); });
    About1 = item("About1", tr("About"), [this] { btnaboutClick(); });
    BarPopupMenu1->addSeparator();
    Minimize1 = item("Minimize1", tr("Minimize"), [this] { btnminiClick(); });
    Hidetotrayicon1 = item("Hidetotrayicon1", tr("Hide to tray icon"), [this] { TBItem11Click(); });
    Restoryfromtrayicon1 = item("Restoryfromtrayicon1", tr("Restory from tray icon"), [this] { btnrestoryClick(); });
    Exit1 = item("Exit1", tr("Exit"), [this] { btncloseClick(); });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { BarPopupMenu1->Popup(mapToGlobal(at).x(), mapToGlobal(at).y()); });

    sourcepopmenu = new skin::TBarPopupMenu(this);
    sourcepopmenu->setObjectName(QStringLiteral("sourcepopmenu"));
    sourcepopmenu->SetVerticalText(tr("Sound Source"));
}

void Tfrmmain::BuildTray()
{
    SysTrayIcon1 = new skin::TSysTrayIcon(this);
    SysTrayIcon1->setObjectName(QStringLiteral("SysTrayIcon1"));
    SysTrayIcon1->SetPopupMenu(BarPopupMenu1);
    SysTrayIcon1->SetIcon(windowIcon());
    SysTrayIcon1->OnClick = [this](QObject*) { SysTrayIcon1Click(); };
    SysTrayIcon1->OnDblClick = [this](QObject*) { btnrestoryClick(); };
}

void Tfrmmain::ApplyLayout()
{
    struct Place {
        QWidget* w;
        int top, left, height, width;
    };
    const Place places[] = {
        {CorvelForm1, 0, 0, 131, 377},
        {GaugePaintBox, 26, 18, Spectrum::Height, Spectrum::Width},
        {lsize, 37, 125, 13, 42},
        {ltime, 37, 171, 13, 45},
        {lname, 51, 66, 12, 159},
        {linfo, 62, 66, 12, 159},
        {lstatus, 94, 24, 12, 137},
        {Label3, 84, 157, 13, 14},
        {Label4, 84, 213, 13, 14},
        {playvol, 105, 16, 9, 215},
        {soundcheck, 74, 169, 31, 44},
        {btnschedule, 76, 137, 22, 22},
        {btnrecord, 76, 39, 22, 22},
        {btnstop, 76, 59, 22, 22},
        {btnpause, 76, 78, 22, 22},
        {btnplay, 76, 97, 22, 22},
        {btnoption, 76, 117, 22, 22},
        {btnnew, 76, 20, 22, 22},
        {btneditor, 36, 260, 54, 54},
        {CorvelButton13, 6, 268, 15, 14},
        {CorvelButton15, 6, 282, 14, 10},
        {btnmini, 7, 297, 10, 10},
        {btnclose, 8, 310, 10, 10},
        {btnoutput, 9, 360, 10, 12},
        {btnwiz, 35, 344, 22, 18},
        {btnvup, 71, 344, 15, 17},
        {btnsource, 87, 345, 13, 15},
        {btnvdown, 100, 343, 15, 18},
        {sourcevoluem, 24, 365, 89, 10},
        {findChild<QLabel*>(QStringLiteral("Image2")), 19, 285, 13, 8},
        {findChild<QLabel*>(QStringLiteral("Image3")), 57, 324, 13, 8},
        {findChild<QLabel*>(QStringLiteral("Image5")), 95, 285, 13, 8},
        {findChild<QLabel*>(QStringLiteral("Image4")), 57, 245, 13, 8},
    };
    for (const Place& p : places)
        if (p.w)
            p.w->setGeometry(p.left, p.top, p.width, p.height);
    // Our face is wider than the one the layout was measured with: one point less keeps it.
    const QFont small = gui::partFont(QStringLiteral("MS Sans Serif"), 7);
    for (QLabel* l : std::initializer_list<QLabel*>{lsize, ltime, lname, linfo, lstatus, Label3, Label4})
        l->setFont(small);
    // Our font is wider than the one the face was measured for: the switch's two words keep
    // their place but take the width they need.
    for (QLabel* l : {Label3, Label4})
        l->resize(std::max(l->width(), l->sizeHint().width()), l->height());
    CorvelForm1->lower();
    for (TFaceLabel* l : {lsize, ltime}) {
        // Digits and units need no shaping, and their pixels are the same without it; left
        // out, the new text each second costs the paint less.
        QFont font = small;
        font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
        l->setFont(font);
        l->setFixedSize(l->size());
        l->SetBackdrop(CorvelForm1->grab(l->geometry()));
        l->OnPainted = [this] { FaceLabelsPainted(); };
    }
    FGaugeAt = GaugePaintBox->pos();
    FFaceRect = lsize->geometry() | ltime->geometry();
    // At the window's resolution, so the text takes the same pixels as on the labels.
    FFaceBackdrop = CorvelForm1->grab(FFaceRect).toImage().convertToFormat(QImage::Format_RGB32);
    FFaceBackdrop.setDotsPerMeterX(qRound(logicalDpiX() / 0.0254));
    FFaceBackdrop.setDotsPerMeterY(qRound(logicalDpiY() / 0.0254));
}

QImage Tfrmmain::FaceImage(const QString& size, const QString& time) const
{
    QImage image = FFaceBackdrop.copy();
    QPainter p(&image);
    lsize->DrawText(p, lsize->pos() - FFaceRect.topLeft(), size);
    ltime->DrawText(p, ltime->pos() - FFaceRect.topLeft(), time);
    return image;
}

} // namespace recorder
