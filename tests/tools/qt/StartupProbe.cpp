// Times a Qt program's start, from inside it. Loaded with LD_PRELOAD into the program, with
// CALCPI_STARTED_NS set to the time (CLOCK_REALTIME, in nanoseconds) at which the launcher
// started it: once the first top-level window has painted and the event loop has come round, it
// prints the milliseconds since then and the resident memory, and ends the program. Not a test:
// run by scripts/docs/measure.sh linux, on the program and on the minimal window beside it.
//
//   CALCPI_STARTED_NS=$(date +%s%N) LD_PRELOAD=libcalcpi_startup_probe.so PROGRAM
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

long ResidentKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

void Report() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const double started = std::strtod(std::getenv("CALCPI_STARTED_NS"), nullptr);
    const double ms = (double(now.tv_sec) * 1e9 + double(now.tv_nsec) - started) / 1e6;
    std::printf("started to painted %.1f ms, resident %ld kB\n", ms, ResidentKb());
    std::fflush(stdout);
    std::_Exit(0);
}

// The first paint of a widget in a shown top-level window: the report comes after the paints of
// that round and the backing store's flush to the screen, which follow it in the same turn.
class OnFirstPaint final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!reported_ && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window()->isVisible()) {
            reported_ = true;
            QTimer::singleShot(0, Report);
        }
        return false;
    }

private:
    bool reported_ = false;
};

void Install() {
    if (!std::getenv("CALCPI_STARTED_NS")) return;
    QCoreApplication::instance()->installEventFilter(new OnFirstPaint);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(Install)
