// Runs the native program out of memory from inside its own process. Loaded with LD_PRELOAD, it
// waits for the main window, types 9999, limits the process's address space to what it holds
// now and CALCPI_DRIVE_HEADROOM_KB more, as when memory runs out, and clicks "确定". It writes
// what the message box said and what the memo held after it, then types 12 and clicks again,
// writes the memo, and closes the window; the program then ends as it always does.
//
//   LD_PRELOAD=libcalcpi_oom_driver.so CALCPI_DRIVE_HEADROOM_KB=512 calcpi
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace {

QWidget* MainWindow() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->windowTitle() == QStringLiteral("Valdrix")) return window;
    return nullptr;
}

[[noreturn]] void Fail(const char* why) {
    std::fprintf(stderr, "calcpi_oom_driver: %s\n", why);
    std::_Exit(2);
}

// A text on one line: its line breaks as "|", and of a long one its start and its length.
void Say(const char* what, const QString& text) {
    QString line = text.size() > 40 ? text.left(20) + QStringLiteral("... (%1 characters)").arg(text.size()) : text;
    line.replace(QLatin1Char('\n'), QLatin1Char('|'));
    std::printf("%s: [%s]\n", what, line.toUtf8().constData());
    std::fflush(stdout);
}

// Closes the first message box shown, once it is up, and says what it showed.
void CloseMessageBoxWhenShown() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(window);
        if (box && box->isVisible()) {
            Say("box", box->text());
            box->accept();
            return;
        }
    }
    QTimer::singleShot(50, CloseMessageBoxWhenShown);
}

void LimitAddressSpace() {
    size_t pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const rlim_t headroom = std::strtoul(std::getenv("CALCPI_DRIVE_HEADROOM_KB"), nullptr, 10) * 1024;
    const rlimit limit{pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + headroom, RLIM_INFINITY};
    if (setrlimit(RLIMIT_AS, &limit) != 0) Fail("the address space could not be limited");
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
    QTest::keyClicks(input, QStringLiteral("9999"));
    QTimer::singleShot(50, CloseMessageBoxWhenShown);
    LimitAddressSpace();
    QTest::mouseClick(calculate, Qt::LeftButton);  // returns once the message box is closed
    Say("memo", memo->toPlainText());

    input->selectAll();
    QTest::keyClicks(input, QStringLiteral("12"));
    QTest::mouseClick(calculate, Qt::LeftButton);
    Say("then", memo->toPlainText());
    window->close();
}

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
