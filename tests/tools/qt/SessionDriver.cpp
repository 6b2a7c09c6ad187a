// Drives the native program from inside its own process on whatever platform it chose, as a
// compositor's user would: loaded with LD_PRELOAD, it waits for the main window, then prints
// what the window is and what became of it after each request, one line each:
//
//   platform NAME               the platform Qt runs the program on
//   shown W H RATIO             the client size in Qt's pixels, and device pixels per Qt pixel
//   buffer W H                  the size in device pixels of the buffer the window is painted in
//   maximise W H STATE          after a maximise request as the title bar's button sends it
//   minimise W H                after a minimise request as the title bar's button sends it
//   memo TEXT                   the memo after typing CALCPI_DRIVE_PLACES and pressing "确定"
//
// and closes the window as its close box does. The program then ends as it always does.
//
// With CALCPI_DRIVE_QUICK_RESTORE=1 the maximise request is followed by a restore the moment the
// compositor grants it, before the window has drawn itself at the maximised size (as when the
// title bar's button is pressed twice in a row), and "maximise" tells what became of both.
//
// With CALCPI_DRIVE_RESCALE=1 it waits instead, after "buffer", for the screen's scale to change
// (up to 30 s: the compositor's output scale, changed from outside), and prints "shown" and
// "buffer" once more, for the window as it is after the change; then the memo as above.
//
// With CALCPI_DRIVE_HOLD=PATH it prints "hold" after the last "buffer" and waits until PATH
// exists (30 s at most), so that the window can be photographed as it is; then it computes and
// closes without the maximise and minimise requests.
#include <QApplication>
#include <QBackingStore>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "tests/tools/qt/InProcess.h"
#include <QScreen>
#include <QWindow>

#include <cstdio>
#include <cstdlib>

namespace {

// Asks the window out of the maximised state the moment the compositor grants it: the widget's
// states are those the compositor has confirmed, the window's those last asked for.
class QuickRestore : public QObject {
public:
    QWindow* handle = nullptr;
    bool done = false;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!done && event->type() == QEvent::WindowStateChange &&
            (static_cast<QWidget*>(watched)->windowState() & Qt::WindowMaximized)) {
            done = true;
            handle->setWindowStates(Qt::WindowNoState);
        }
        return false;
    }
};

// Types CALCPI_DRIVE_PLACES, presses "确定" and prints the memo.
void Calculate(QLineEdit* input, QPlainTextEdit* memo, QPushButton* calculate) {
    input->selectAll();
    // Put in as a paste would: a compositor without a keyboard gives Qt's input method nothing
    // to type with.
    input->insert(QString::fromLocal8Bit(qgetenv("CALCPI_DRIVE_PLACES")));
    QTest::mouseClick(calculate, Qt::LeftButton);
    std::printf("memo %s\n", memo->toPlainText().simplified().toUtf8().constData());
    std::fflush(stdout);
}

// Lets the compositor answer: events for a while, with round trips to the display meanwhile.
void Settle(int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) {
        QApplication::sync();
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qWait(20);
    }
}

void SayShown(QWidget* window) {
    std::printf("shown %d %d %g\n", window->width(), window->height(), window->windowHandle()->devicePixelRatio());
    const QPaintDevice* buffer = window->backingStore() ? window->backingStore()->paintDevice() : nullptr;
    std::printf("buffer %d %d\n", buffer ? buffer->width() : 0, buffer ? buffer->height() : 0);
    std::fflush(stdout);
}

// Until the screen the window is on has another scale than `ratio`, and the window has followed it
// or a while has passed.
void AwaitRescale(QWidget* window, qreal ratio) {
    for (int waited = 0; waited < 30000 && window->screen()->devicePixelRatio() == ratio; waited += 100) Settle(100);
    for (int waited = 0; waited < 5000 && (!window->windowHandle() || window->windowHandle()->devicePixelRatio() == ratio);
         waited += 100)
        Settle(100);
    Settle(500);
}

void Drive() {
    const auto [window, input, memo, calculate] = inprocess::FindMainControls();
    if (!window->windowHandle()) inprocess::Fail("the main window has no native window");
    QWindow* handle = window->windowHandle();
    Settle(500);
    std::printf("platform %s\n", qPrintable(QGuiApplication::platformName()));
    SayShown(window);
    const bool rescale = qEnvironmentVariableIntValue("CALCPI_DRIVE_RESCALE") == 1;
    const QString hold = qEnvironmentVariable("CALCPI_DRIVE_HOLD");
    if (rescale || !hold.isEmpty()) {
        if (rescale) {
            AwaitRescale(window, handle->devicePixelRatio());
            SayShown(window);
        }
        if (!hold.isEmpty()) {
            std::printf("hold\n");
            std::fflush(stdout);
            for (int waited = 0; waited < 30000 && !QFile::exists(hold); waited += 100) Settle(100);
        }
        Calculate(input, memo, calculate);
        window->windowHandle()->close();
        return;
    }

    static QuickRestore restore;
    const bool quickRestore = qEnvironmentVariableIntValue("CALCPI_DRIVE_QUICK_RESTORE") == 1;
    if (quickRestore) {
        restore.handle = handle;
        window->installEventFilter(&restore);
    }

    // What Qt's own title bar does on a click of its maximise box, then of its minimise box.
    const QSize shown = window->size();
    handle->setWindowStates(handle->windowStates() ^ Qt::WindowMaximized);
    // The compositor's answers take a while: until the window is back at its size and out of the
    // state, or 5 s. (On a busy machine the size may come back a moment before the state goes.)
    Settle(500);
    for (int waited = 0; waited < 5000 && (window->size() != shown || handle->windowStates() != Qt::WindowNoState);
         waited += 100)
        Settle(100);
    if (quickRestore && !restore.done) inprocess::Fail("the compositor never granted the maximised state");
    std::printf("maximise %d %d %d\n", window->width(), window->height(), int(handle->windowStates()));
    std::fflush(stdout);
    handle->setWindowState(Qt::WindowMinimized);
    Settle(1000);
    std::printf("minimise %d %d\n", window->width(), window->height());
    std::fflush(stdout);

    Calculate(input, memo, calculate);
    // The close box's way: a close event from the platform to the window.
    handle->close();
}


void Install() { inprocess::DriveOnFirstShow(Drive); }

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(Install)
