// A small widget window whose accessibility tree the walker tests read. It
// prints "ready <pid>" once shown, "clicked" when its button is pressed, and
// quits when its standard input closes.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QSlider>
#include <QSocketNotifier>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <unistd.h>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Probe Target"));
    auto *content = new QWidget;
    window.setCentralWidget(content);
    auto *layout = new QVBoxLayout(content);
    auto *button = new QPushButton(QStringLiteral("Press Me"));
    auto *field = new QLineEdit(QString(250, QLatin1Char('x')));
    field->setAccessibleName(QStringLiteral("Long Field"));
    auto *slider = new QSlider(Qt::Horizontal);
    slider->setAccessibleName(QStringLiteral("Level"));
    slider->setValue(40);
    layout->addWidget(button);
    layout->addWidget(field);
    layout->addWidget(slider);
    QObject::connect(button, &QPushButton::clicked, [] {
        std::printf("clicked\n");
        std::fflush(stdout);
    });
    window.resize(300, 200);
    window.show();

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[64];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            app.quit();
    });
    QTimer::singleShot(500, [] {
        std::printf("ready %lld\n", static_cast<long long>(QCoreApplication::applicationPid()));
        std::fflush(stdout);
    });
    // Never outlives a test run that forgot it.
    QTimer::singleShot(120000, &app, &QApplication::quit);
    return app.exec();
}
