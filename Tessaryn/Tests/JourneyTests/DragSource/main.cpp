// Another program to drag files from, as a file manager would: a small window at the
// place given on the command line that, when pressed, starts a drag carrying the given
// files as URLs. It prints "shown" once its window is on the screen and, after each
// drag, "dropped" or "refused" with what the target answered.
//
//   journey-drag-source X Y FILE…

#include <QApplication>
#include <QDrag>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextStream>
#include <QTimer>
#include <QUrl>

namespace {

void say(const QString &line)
{
    QTextStream out(stdout);
    out << line << Qt::endl;
}

class DragSource : public QLabel {
public:
    explicit DragSource(QList<QUrl> files)
        : QLabel(QStringLiteral("Drag me"))
        , m_files(std::move(files))
    {
        setAlignment(Qt::AlignCenter);
        setAutoFillBackground(true);
        setStyleSheet(QStringLiteral("background: #2a6; color: white; font-weight: bold;"));
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        auto *data = new QMimeData;
        data->setUrls(m_files);
        // On the heap: the target may ask for the data after exec() has returned, and the
        // window system integration deletes the drag once the target is done with it.
        auto *drag = new QDrag(this);
        drag->setMimeData(data);
        const Qt::DropAction action = drag->exec(Qt::CopyAction);
        say(action == Qt::IgnoreAction ? QStringLiteral("refused") : QStringLiteral("dropped"));
    }

    void showEvent(QShowEvent *event) override
    {
        QLabel::showEvent(event);
        // Once the window system has mapped it.
        QTimer::singleShot(0, this, [] { say(QStringLiteral("shown")); });
    }

private:
    QList<QUrl> m_files;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 4)
        return 2;
    QList<QUrl> files;
    for (qsizetype i = 3; i < arguments.size(); ++i)
        files << QUrl::fromLocalFile(arguments.at(i));
    DragSource window(files);
    window.setWindowFlag(Qt::WindowStaysOnTopHint);
    window.setGeometry(arguments.at(1).toInt(), arguments.at(2).toInt(), 120, 60);
    window.show();
    return app.exec();
}
