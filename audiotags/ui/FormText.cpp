#include "audiotags/ui/FormText.h"

#include "platform/gui/Canvas.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/core/Helpers.h"

#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLocale>
#include <QVBoxLayout>

namespace audiotags {

bool TagsWritable(QDialog& dialog, const QString& fileName)
{
    QString why;
    QFile file(fileName);
    // A file marked read-only stays untouched, also for a user the system would let write it.
    if (!(QFileInfo(fileName).permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther)) &&
        file.exists())
        why = QObject::tr("the file is read-only");
    else if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        why = file.errorString();
    if (why.isEmpty())
        return true;
    gui::errorBox(QObject::tr("%1 cannot be written: %2.").arg(fileName, why), &dialog);
    return false;
}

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

QHBoxLayout* BuildDialogFrame(QDialog& dialog, const char* name, const QString& caption, TFileNameLabel*& fileName)
{
    dialog.setObjectName(QString::fromLatin1(name));
    dialog.setWindowTitle(caption);
    auto* layout = new QVBoxLayout(&dialog);
    fileName = Named(new TFileNameLabel(&dialog), "fFileName");
    layout->addWidget(fileName);
    auto* columns = new QHBoxLayout;
    layout->addLayout(columns);
    return columns;
}

QGroupBox* BuildInfoGroup(QWidget* parent, const QString& caption, const char* name,
                          std::initializer_list<std::pair<QLabel**, const char*>> labels)
{
    auto* group = Named(new QGroupBox(caption, parent), name);
    auto* layout = new QVBoxLayout(group);
    for (auto [label, labelName] : labels) {
        *label = Named(new QLabel(group), labelName);
        layout->addWidget(*label);
    }
    layout->addStretch();
    return group;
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
