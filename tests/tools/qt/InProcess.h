#pragma once
// What the drivers loaded into the native program (LD_PRELOAD) share: the main window and its
// controls found as the user sees them, a failure said in one line, and the start of their work
// once the main window is first shown and the event loop runs.

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace inprocess {

// The shown top-level window that holds the memo.
inline QWidget* MainWindow() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->findChild<QPlainTextEdit*>()) return window;
    return nullptr;
}

// Ends the program at once, saying why on stderr, with an exit code no run of it ends with.
[[noreturn]] inline void Fail(const char* why) {
    std::fprintf(stderr, "driver: %s\n", why);
    std::_Exit(2);
}

// The main window's input field, memo and calculate button ("确定"), or a failure.
struct MainControls {
    QWidget* window = nullptr;
    QLineEdit* input = nullptr;
    QPlainTextEdit* memo = nullptr;
    QPushButton* calculate = nullptr;
};
inline MainControls FindMainControls() {
    MainControls found;
    found.window = MainWindow();
    if (!found.window) Fail("no main window is shown");
    found.input = found.window->findChild<QLineEdit*>();
    found.memo = found.window->findChild<QPlainTextEdit*>();
    for (auto* button : found.window->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("确定")) found.calculate = button;
    if (!found.input || !found.memo || !found.calculate) Fail("the window lacks its input field, its memo or its button 确定");
    return found;
}

// Runs `drive` from the event loop once the main window has first been shown.
inline void DriveOnFirstShow(void (*drive)()) {
    class OnFirstShow final : public QObject {
    public:
        explicit OnFirstShow(void (*drive)()) : drive_(drive) {}
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (drive_ && event->type() == QEvent::Show && watched->isWidgetType() && watched == MainWindow())
                QMetaObject::invokeMethod(qApp, std::exchange(drive_, nullptr), Qt::QueuedConnection);
            return false;
        }

    private:
        void (*drive_)();
    };
    QCoreApplication::instance()->installEventFilter(new OnFirstShow(drive));
}

}  // namespace inprocess
