// Times the native program's window as a user meets it: from a click on "确定" with 9999 in the
// input to the digits in the memo, painted and on the X screen. Prints every run and the
// medians. Not a test: timings never decide a pass or a fail. Run by scripts/docs/measure.sh linux.
//
//   window_timings [RUNS]
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "forms/Application.h"
#include "forms/qt/Shared.h"
#include "forms/qt/NativeOf.h"
#include "tests/tools/Stopwatch.h"
#include "ui/CalcPIForm.h"

namespace {

// Whether a picture holds dark pixels (text) anywhere.
bool HasText(const QImage& picture) {
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qGray(picture.pixel(x, y)) < 96) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    forms::Application->Initialize();
    std::vector<double> toHandled, toPainted;
    for (int run = 1; run <= runs; ++run) {
        TCalcPIForm form(nullptr);
        form.Show();
        QWidget* window = forms::qt::NativeOf(form);
        auto* edit = qobject_cast<QLineEdit*>(forms::qt::NativeOf(*form.NEdit));
        auto* calculate = qobject_cast<QPushButton*>(forms::qt::NativeOf(*form.Button1));
        auto* memo = qobject_cast<QPlainTextEdit*>(forms::qt::NativeOf(*form.PiOutMemo));
        if (!QTest::qWaitForWindowExposed(window)) {
            std::fprintf(stderr, "run %d: no window\n", run);
            return 1;
        }
        QTest::qWait(200);
        edit->setText("9999");

        const auto clicked = std::chrono::steady_clock::now();
        QTest::mouseClick(calculate, Qt::LeftButton);  // returns when the click's handler has
        const double handled = SecondsSince(clicked);
        memo->viewport()->repaint();
        // Read back from the X server: the digits are on the screen once the picture shows them.
        const QPoint at = memo->viewport()->mapTo(window, QPoint(0, 0));
        const QImage shown = window->screen()
                                 ->grabWindow(window->winId(), at.x(), at.y(), memo->viewport()->width(), memo->viewport()->height())
                                 .toImage();
        const double painted = SecondsSince(clicked);

        if (memo->toPlainText().size() != 3 + 10001 + 1 || !HasText(shown)) {
            std::fprintf(stderr, "run %d: the memo does not show the digits\n", run);
            return 1;
        }
        std::printf("run %d: click to result %.3f s (painted %.3f s)\n", run, handled, painted);
        toHandled.push_back(handled);
        toPainted.push_back(painted);
    }
    std::printf("median of %d: click to result %.3f s (painted %.3f s)\n", runs, Median(toHandled), Median(toPainted));
    std::printf("click to painted: least %.4f s, most %.4f s\n", *std::min_element(toPainted.begin(), toPainted.end()),
                *std::max_element(toPainted.begin(), toPainted.end()));
    return 0;
}
