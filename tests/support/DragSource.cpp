// A small drag source for tests on an X server: a window that drags what its command line names,
// prints "action NAME" whenever the target's answer changes during the drag (so a test can
// wait for it before it drops) and the action the target chose when the drag ends ("copy",
// "move", "link" or "ignore"). It stays up, since the target fetches the data from it after
// the drop, and prints "finished" once the target says it is done with it (XdndFinished).
//
//   drag-source [--actions copy,move,link] [--default copy] [--text TEXT] [--url URL]... [FILE]...
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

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

// Qt reads the target's XdndFinished itself and tells the application nothing.
class FinishedWatch final : public QAbstractNativeEventFilter {
public:
    explicit FinishedWatch(xcb_atom_t finished) : FFinished(finished) {}
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE
            && static_cast<const xcb_client_message_event_t*>(message)->type == FFinished) {
            std::printf("finished\n");
            std::fflush(stdout);
        }
        return false;
    }

private:
    xcb_atom_t FFinished;
};

xcb_atom_t atomNamed(xcb_connection_t* connection, const char* name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, std::strlen(name), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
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
    auto* x11 = app.nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return 2;
    FinishedWatch watch(atomNamed(x11->connection(), "XdndFinished"));
    app.installNativeEventFilter(&watch);
    Source source(urls, text, actions, proposed);
    source.move(0, 0);
    source.show();
    return app.exec();
}
