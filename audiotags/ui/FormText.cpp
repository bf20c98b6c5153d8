#include "audiotags/ui/FormText.h"

#include "platform/gui/Canvas.h"
#include "platform/gui/core/Helpers.h"

#include <QLocale>

namespace audiotags {

QString GroupedNumber(std::int64_t value)
{
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale.toString(qlonglong(value));
}

QString LengthText(double seconds)
{
    QString text = gui::DurationText(seconds);
    if (text.startsWith(QLatin1Char('0')))
        text.remove(0, 1);
    return QStringLiteral("Length: ") + text;
}

std::uint32_t TrackOf(const QString& text, std::uint32_t limit)
{
    const int value = gui::StrToIntDef(text, 0);
    return value > 0 && std::uint32_t(value) <= limit ? std::uint32_t(value) : 0;
}

void SetControlsEnabled(const QList<QWidget*>& controls, bool enabled)
{
    for (QWidget* control : controls)
        control->setEnabled(enabled);
}

TFileNameLabel::TFileNameLabel(QWidget* parent) : QLabel(parent)
{
    setMinimumWidth(1);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void TFileNameLabel::SetFileName(const QString& fileName)
{
    FFileName = fileName;
    setToolTip(fileName);
    shorten();
}

void TFileNameLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    shorten();
}

void TFileNameLabel::shorten()
{
    setText(gui::MinimizeName(FFileName, fontMetrics(), contentsRect().width()));
}

} // namespace audiotags
