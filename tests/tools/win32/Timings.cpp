// Times CalcPI.exe under Wine, as a user meets it: from the start of its process to its window
// shown, from a click on "确定" with 9999 in the input to the digits in the memo, painted, and
// with them shown, the window's handling of a move to a screen of 144 dpi and back (WM_DPICHANGED,
// as the system sends it, the frame suggested in proportion).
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

// The seconds the window takes to handle the system's word that its density is now `dpi`.
double DensityChange(probe::RunningProgram& program, int from, int dpi) {
    RECT frame{};
    GetWindowRect(program.Window(), &frame);
    const RECT suggested{frame.left, frame.top, frame.left + MulDiv(frame.right - frame.left, dpi, from),
                         frame.top + MulDiv(frame.bottom - frame.top, dpi, from)};
    const LPARAM suggestedThere = program.InProgram(suggested);
    const auto sent = std::chrono::steady_clock::now();
    SendMessageW(program.Window(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), suggestedThere);
    return SecondsSince(sent);
}

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::vector<double> toWindow, toHandled, toPainted, toDense, back;
    for (int run = 1; run <= runs; ++run) {
        probe::RunningProgram program;
        if (!program.Window()) {
            std::fprintf(stderr, "run %d: no window\n", run);
            return 1;
        }
        HWND edit = program.Child(probe::Designed(probe::ProgramDesign().Control("NEdit"), "Text"));
        HWND calculate = program.Child(probe::Designed(probe::ProgramDesign().Control("Button1"), "Caption"));
        HWND memo = program.Memo();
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
        const int screenDpi = probe::ScreenDpi();
        toDense.push_back(DensityChange(program, screenDpi, 144));
        back.push_back(DensityChange(program, 144, screenDpi));
        std::printf("run %d: start to window %.2f s, click to result %.3f s (painted %.3f s)\n", run,
                    program.SecondsToWindow(), handled, painted);
        std::printf("run %d: density %d to 144 dpi %.3f s, back %.3f s\n", run, screenDpi, toDense.back(), back.back());
        toWindow.push_back(program.SecondsToWindow());
        toHandled.push_back(handled);
        toPainted.push_back(painted);
        PostMessageW(program.Window(), WM_CLOSE, 0, 0);
        program.ExitCode();
    }
    std::printf("median of %d: start to window %.2f s, click to result %.3f s (painted %.3f s)\n", runs,
                Median(toWindow), Median(toHandled), Median(toPainted));
    std::printf("median of %d: density to 144 dpi %.3f s, back %.3f s\n", runs, Median(toDense), Median(back));
    return 0;
}
