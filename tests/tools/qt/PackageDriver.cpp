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

#include "tests/tools/qt/InProcess.h"

#include <cstdio>
#include <cstdlib>

namespace {

void Drive() {
    const auto [window, input, memo, calculate] = inprocess::FindMainControls();

    input->selectAll();
    QTest::keyClicks(input, QString::fromLocal8Bit(qgetenv("CALCPI_DRIVE_PLACES")));
    QTest::mouseClick(calculate, Qt::LeftButton);
    const QByteArray text = memo->toPlainText().toUtf8();
    std::fwrite(text.data(), 1, static_cast<size_t>(text.size()), stdout);
    std::fflush(stdout);
    window->close();
}


void Install() { inprocess::DriveOnFirstShow(Drive); }

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(Install)
