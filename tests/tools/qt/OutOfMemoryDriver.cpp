// Runs the native program out of memory from inside its own process. Loaded with LD_PRELOAD, it
// waits for the main window, types 9999, limits the process's address space to what it holds
// now and CALCPI_DRIVE_HEADROOM_KB more, as when memory runs out, and clicks "确定". It writes
// what the message box said and what the memo held after it, then types 12 and clicks again,
// writes the memo, and closes the window; the program then ends as it always does. It also tells
// the program that the machine has many CPUs, whatever this one has.
//
//   LD_PRELOAD=libcalcpi_oom_driver.so CALCPI_DRIVE_HEADROOM_KB=512 calcpi
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "tests/tools/qt/InProcess.h"
#include <QTimer>

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

// The CPUs the process may run on, as Qt asks for them to size its thread pools: many, so that
// the program runs out of memory as it would on a large machine, where a pool has more threads
// to start than it started before memory ran out. On two CPUs, without this, a pool that waits
// for a thread that cannot start would pass unseen.
constexpr int kClaimedCpus = 64;
extern "C" int sched_getaffinity(pid_t, size_t size, cpu_set_t* set) noexcept {
    CPU_ZERO_S(size, set);
    for (int cpu = 0; cpu < kClaimedCpus && static_cast<size_t>(cpu) < size * 8; ++cpu) CPU_SET_S(cpu, size, set);
    return 0;
}

namespace {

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
    if (setrlimit(RLIMIT_AS, &limit) != 0) inprocess::Fail("the address space could not be limited");
}

void Drive() {
    const auto [window, input, memo, calculate] = inprocess::FindMainControls();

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


void Install() { inprocess::DriveOnFirstShow(Drive); }

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(Install)
