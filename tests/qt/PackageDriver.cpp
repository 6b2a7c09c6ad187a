// Drives the native program from inside its own process, for a build that carries no test code:
// the program as the Debian package installs it. Loaded with LD_PRELOAD, it waits for the main
// window to be shown, types the number of places from CALCPI_DRIVE_PLACES into the input field
// as key presses, clicks "确定", writes the memo's text to standard output and closes the window
// as its close box would; the program then ends as it always does.
//
//   LD_PRELOAD=libcalcpi_driver.so CALCPI_DRIVE_PLACES=12 QT_QPA_PLATFORM=offscreen calcpi
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <cstdio>
#include <cstdlib>

namespace {

QWidget* MainWindow() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->windowTitle() == QStringLiteral("Valdrix")) return window;
    return nullptr;
}

[[noreturn]] void Fail(const char* why) {
    std::fprintf(stderr, "calcpi_driver: %s\n", why);
    std::_Exit(2);
}

void Drive() {
    QWidget* window = MainWindow();
    if (!window) Fail("no window named Valdrix is shown");
    auto* input = window->findChild<QLineEdit*>();
    auto* memo = window->findChild<QPlainTextEdit*>();
    QPushButton* calculate = nullptr;
    for (auto* button : window->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("确定")) calculate = button;
    if (!input || !memo || !calculate) Fail("the window lacks its input field, its memo or its button 确定");

    input->selectAll();
    QTest::keyClicks(input, QString::fromLocal8Bit(qgetenv("CALCPI_DRIVE_PLACES")));
    QTest::mouseClick(calculate, Qt::LeftButton);
    const QByteArray text = memo->toPlainText().toUtf8();
    std::fwrite(text.data(), 1, static_cast<size_t>(text.size()), stdout);
    std::fflush(stdout);
    window->close();
}

// Sees every event of the application; the first time the main window is shown, drives it once
// the event loop runs.
class OnFirstShow final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!started_ && event->type() == QEvent::Show && watched == MainWindow()) {
            started_ = true;
            QMetaObject::invokeMethod(qApp, Drive, Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool started_ = false;
};

void Install() { QCoreApplication::instance()->installEventFilter(new OnFirstShow); }

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(Install)
