// A small window that drags the files named on its command line, as a file manager would,
// and prints the drop action the target chose when the drag ends. It runs until it is ended.
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>

#include <cstdio>

namespace {

class Source final : public QWidget {
public:
    explicit Source(QList<QUrl> urls) : FUrls(std::move(urls))
    {
        setWindowTitle(QStringLiteral("drag source"));
        resize(200, 150);
    }

protected:
    void mousePressEvent(QMouseEvent* e) override { FPressed = e->button() == Qt::LeftButton; }
    void mouseMoveEvent(QMouseEvent*) override
    {
        if (!FPressed || FDragging)
            return;
        FDragging = true;
        auto* drag = new QDrag(this);
        auto* mime = new QMimeData;
        mime->setUrls(FUrls);
        drag->setMimeData(mime);
        const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::LinkAction, Qt::CopyAction);
        // Stays up: the target fetches the dropped data from us after the drop.
        std::printf("%d\n", int(action));
        std::fflush(stdout);
    }

private:
    QList<QUrl> FUrls;
    bool FPressed = false;
    bool FDragging = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QList<QUrl> urls;
    for (int i = 1; i < argc; ++i)
        urls << QUrl::fromLocalFile(QString::fromLocal8Bit(argv[i]));
    Source source(urls);
    source.move(0, 0);
    source.show();
    return app.exec();
}
