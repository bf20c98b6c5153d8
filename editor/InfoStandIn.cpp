#include "editor/InfoStandIn.h"

#include "audiotags/MPEGaudio.h"
#include "audiotags/OggVorbis.h"
#include "audiotags/WMAfile.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QVBoxLayout>

namespace editor {

namespace {

QString Seconds(double seconds)
{
    const qint64 s = qint64(seconds);
    return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

TInfoStandIn::TInfoStandIn(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("InfoStandIn"));
    auto* layout = new QVBoxLayout(this);
    linfo = new QLabel(this);
    linfo->setObjectName(QStringLiteral("linfo"));
    linfo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(linfo);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

void TInfoStandIn::Show(const QString& caption, const QString& path, const QStringList& lines)
{
    setWindowTitle(caption);
    QStringList all{QFileInfo(path).fileName(), path};
    all << lines;
    linfo->setText(all.join(u'\n'));
}

void TInfoStandIn::SetSource(const QString& path, const audiotags::TMPEGaudio& r)
{
    Show(tr("MPEG Info"), path,
         {tr("Length: %1").arg(Seconds(r.Duration())), tr("Bitrate: %1 kbps").arg(r.BitRate()),
          tr("Sample rate: %1 Hz").arg(r.SampleRate()), tr("Channels: %1").arg(r.ChannelModeName()),
          tr("Encoder: %1").arg(r.EncoderName())});
}

void TInfoStandIn::SetSource(const QString& path, const audiotags::TOggVorbis& r)
{
    Show(tr("OGG Vorbis Info"), path,
         {tr("Length: %1").arg(Seconds(r.Duration())), tr("Bitrate: %1 kbps").arg(r.BitRate()),
          tr("Sample rate: %1 Hz").arg(r.SampleRate()), tr("Channels: %1").arg(r.ChannelModeName())});
}

void TInfoStandIn::SetSource(const QString& path, const audiotags::TWMAfile& r)
{
    Show(tr("WMA Info"), path,
         {tr("Length: %1").arg(Seconds(r.Duration())), tr("Bitrate: %1 kbps").arg(r.BitRate() / 1000),
          tr("Sample rate: %1 Hz").arg(r.SampleRate()), tr("Channels: %1").arg(r.ChannelModeName()),
          tr("Title: %1").arg(r.Title()), tr("Artist: %1").arg(r.Artist())});
}

} // namespace editor
