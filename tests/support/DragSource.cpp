// A small drag source for tests on an X server: a window that drags what its command line names,
// prints "action NAME" whenever the target's answer changes during the drag (so a test can
// wait for it before it drops) and the action the target chose when the drag ends ("copy",
// "move", "link" or "ignore"). It stays up, since the target fetches the data from it after
// the drop.
//
//   drag-source [--actions copy,move,link] [--default copy] [--text TEXT] [--url URL]... [FILE]...
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>

#include <cstdio>

namespace {

Qt::DropAction actionNamed(const QString& name)
{
    if (name == QLatin1String("move"))
        return Qt::MoveAction;
    if (name == QLatin1String("link"))
        return Qt::LinkAction;
    return Qt::CopyAction;
}

const char* nameOf(Qt::DropAction action)
{
    switch (action) {
    case Qt::CopyAction:
        return "copy";
    case Qt::MoveAction:
    case Qt::TargetMoveAction:
        return "move";
    case Qt::LinkAction:
        return "link";
    default:
        return "ignore";
    }
}

class Source final : public QWidget {
public:
    Source(QList<QUrl> urls, QString text, Qt::DropActions actions, Qt::DropAction proposed)
        : FUrls(std::move(urls)), FText(std::move(text)), FActions(actions), FDefault(proposed)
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
        // Made with new: a QDrag on the stack hands the target empty data.
        auto* drag = new QDrag(this);
        auto* mime = new QMimeData;
        if (!FUrls.isEmpty())
            mime->setUrls(FUrls);
        if (!FText.isNull())
            mime->setText(FText);
        drag->setMimeData(mime);
        QObject::connect(drag, &QDrag::actionChanged, [](Qt::DropAction action) {
            std::printf("action %s\n", nameOf(action));
            std::fflush(stdout);
        });
        const Qt::DropAction action = drag->exec(FActions, FDefault);
        std::printf("%s\n", nameOf(action));
        std::fflush(stdout);
    }

private:
    QList<QUrl> FUrls;
    QString FText;
    Qt::DropActions FActions;
    Qt::DropAction FDefault;
    bool FPressed = false;
    bool FDragging = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QList<QUrl> urls;
    QString text;
    Qt::DropActions actions = Qt::CopyAction | Qt::LinkAction;
    Qt::DropAction proposed = Qt::CopyAction;
    const QStringList args = QCoreApplication::arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == QLatin1String("--actions") && hasValue) {
            actions = {};
            for (const QString& name : args[++i].split(u','))
                actions |= actionNamed(name);
        } else if (arg == QLatin1String("--default") && hasValue) {
            proposed = actionNamed(args[++i]);
        } else if (arg == QLatin1String("--text") && hasValue) {
            text = args[++i];
        } else if (arg == QLatin1String("--url") && hasValue) {
            urls << QUrl(args[++i]);
        } else {
            urls << QUrl::fromLocalFile(arg);
        }
    }
    Source source(urls, text, actions, proposed);
    source.move(0, 0);
    source.show();
    return app.exec();
}
