// Drives a CalcPI.exe from outside, for a copy that is not the build tree's: the program as the
// Windows download holds it. Starts the program named on the command line, types the number of
// places into its input field as characters, clicks "确定", writes the memo's text to standard
// output (UTF-8, line ends as the memo has them) and closes the window; exits with the program's
// exit code, or 2 when the window is not as expected.
//
//   driver.exe PROGRAM.exe PLACES
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>

#include "tests/win32/Probe.h"
#include "tests/win32/RunningProgram.h"

namespace {

int Fail(const char* why) {
    std::fprintf(stderr, "driver: %s\n", why);
    return 2;
}

std::wstring Wide(const char* text) {
    std::wstring wide(MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), static_cast<int>(wide.size()));
    wide.pop_back();  // the terminating zero
    return wide;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return Fail("usage: driver.exe PROGRAM.exe PLACES");
    probe::RunningProgram program(L"", Wide(argv[1]));
    if (!program.Window()) return Fail("the program showed no window named Valdrix");

    HWND input = nullptr, memo = nullptr;
    for (HWND child = GetWindow(program.Window(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t kind[16] = {};
        GetClassNameW(child, kind, 16);
        if (lstrcmpiW(kind, L"Edit") == 0) (probe::Style(child) & ES_MULTILINE ? memo : input) = child;
    }
    HWND calculate = program.Child(L"确定");
    if (!input || !memo || !calculate) return Fail("the window lacks its input field, its memo or its button 确定");

    const std::wstring before = probe::Text(memo);
    SendMessageW(input, EM_SETSEL, 0, -1);
    for (const char* c = argv[2]; *c; ++c) SendMessageW(input, WM_CHAR, static_cast<WPARAM>(*c), 1);
    SendMessageW(calculate, BM_CLICK, 0, 0);
    // The click's handler has run when BM_CLICK returns; the wait is for a slow machine only.
    std::wstring text = probe::Text(memo);
    for (int tries = 0; tries < 600 && text == before; ++tries) {
        Sleep(100);
        text = probe::Text(memo);
    }
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
    _setmode(_fileno(stdout), _O_BINARY);
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fflush(stdout);

    PostMessageW(program.Window(), WM_CLOSE, 0, 0);
    const auto code = program.ExitCode();
    return code ? static_cast<int>(*code) : Fail("the program did not end when its window was closed");
}
