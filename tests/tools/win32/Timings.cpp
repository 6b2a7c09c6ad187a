// Times CalcPI.exe under Wine, as a user meets it: from the start of its process to its window
// shown, and from a click on "确定" with 9999 in the input to the digits in the memo, painted.
// Prints every run and the medians. Not a test: timings never decide a pass or a fail.
//
//   window_timings [RUNS]
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "tests/tools/Stopwatch.h"
#include "tests/win32/Probe.h"
#include "tests/win32/RunningProgram.h"

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::vector<double> toWindow, toHandled, toPainted;
    for (int run = 1; run <= runs; ++run) {
        probe::RunningProgram program;
        if (!program.Window()) {
            std::fprintf(stderr, "run %d: no window\n", run);
            return 1;
        }
        HWND edit = program.Child(probe::Designed(probe::ProgramDesign().Control("NEdit"), "Text"));
        HWND calculate = program.Child(probe::Designed(probe::ProgramDesign().Control("Button1"), "Caption"));
        HWND memo = nullptr;
        for (HWND child = GetWindow(program.Window(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            if (probe::Style(child) & ES_MULTILINE) memo = child;
        if (!edit || !calculate || !memo) {
            std::fprintf(stderr, "run %d: controls not found\n", run);
            return 1;
        }
        SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"9999"));

        const auto clicked = std::chrono::steady_clock::now();
        SendMessageW(calculate, BM_CLICK, 0, 0);  // returns when the click's handler has
        const double handled = SecondsSince(clicked);
        RedrawWindow(memo, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        SendMessageW(program.Window(), WM_NULL, 0, 0);
        const double painted = SecondsSince(clicked);

        const size_t shown = probe::Text(memo).size();
        if (shown != 4 + 10001 + 2) {
            std::fprintf(stderr, "run %d: the memo holds %zu characters\n", run, shown);
            return 1;
        }
        std::printf("run %d: start to window %.2f s, click to result %.3f s (painted %.3f s)\n", run,
                    program.SecondsToWindow(), handled, painted);
        toWindow.push_back(program.SecondsToWindow());
        toHandled.push_back(handled);
        toPainted.push_back(painted);
        PostMessageW(program.Window(), WM_CLOSE, 0, 0);
        program.ExitCode();
    }
    std::printf("median of %d: start to window %.2f s, click to result %.3f s (painted %.3f s)\n", runs,
                Median(toWindow), Median(toHandled), Median(toPainted));
    return 0;
}
