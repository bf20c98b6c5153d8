#pragma once
// Shows what the stream readers found in a file, until the tag dialogs take its place.
#include <QDialog>

class QLabel;

namespace audiotags {
class TMPEGaudio;
class TOggVorbis;
class TWMAfile;
} // namespace audiotags

namespace editor {

class TInfoStandIn final : public QDialog {
public:
    explicit TInfoStandIn(QWidget* parent = nullptr);

    void SetSource(const QString& path, const audiotags::TMPEGaudio& reader);
    void SetSource(const QString& path, const audiotags::TOggVorbis& reader);
    void SetSource(const QString& path, const audiotags::TWMAfile& reader);

    QLabel* linfo = nullptr;

private:
    void Show(const QString& caption, const QString& path, const QStringList& lines);
};

} // namespace editor
