// Another program on the same display: pastes the system clipboard's sound into an editor and
// writes its samples (32-bit floats, interleaved) to the file named on the command line.
#include "audioeditor/ui/TAudioEditor2.h"

#include <QApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: clipboard_peer OUT\n");
        return 2;
    }
    try {
        audioeditor::TAudioEditor2 editor;
        editor.NewFile(44100, 2);
        editor.PasteFromClipboard();
        const auto doc = editor.document();
        std::vector<float> samples(std::size_t(doc->frames() * doc->channels()));
        doc->readInterleaved(0, doc->frames(), samples.data());
        QFile out(QString::fromLocal8Bit(argv[1]));
        if (!out.open(QIODevice::WriteOnly))
            return 3;
        out.write(reinterpret_cast<const char*>(samples.data()), qint64(samples.size() * sizeof(float)));
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
