#pragma once
// A CalcPI.exe started as a process of its own, for the tests and timings that need the real
// program: its main window found, its focus and exit code read from outside.

#include <windows.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "tests/win32/Probe.h"
#include "tests/window/Design.h"

namespace probe {

// CalcPI.exe sits in the build tree beside this program's folder: ../../ui/CalcPI.exe.
inline std::wstring ProgramPath() {
    std::wstring self(MAX_PATH, L'\0');
    self.resize(GetModuleFileNameW(nullptr, self.data(), MAX_PATH));
    std::wstring dir = self.substr(0, self.find_last_of(L"\\/"));    // tests/win32
    dir = dir.substr(0, dir.find_last_of(L"\\/"));                    // tests
    return dir.substr(0, dir.find_last_of(L"\\/")) + L"\\ui\\CalcPI.exe";
}

// The main window as designed: the form description in CalcPI.exe's resources.
inline const design::Design& ProgramDesign() {
    static const design::Design designed([] {
        std::string text;
        HMODULE module = LoadLibraryExW(ProgramPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        if (!module) return text;
        if (HRSRC found = FindResourceW(module, L"TCalcPIForm", MAKEINTRESOURCEW(10) /* RT_RCDATA */))
            text.assign(static_cast<const char*>(LockResource(LoadResource(module, found))), SizeofResource(module, found));
        FreeLibrary(module);
        return text;
    }());
    return designed;
}

// A text the description gives the form or a control, as Win32 spells it.
inline std::wstring Designed(const forms::FormObject& object, std::string_view property) {
    const rtl::String text = design::Text(object, property);
    return std::wstring(text.begin(), text.end());
}
inline std::wstring DesignedCaption() { return Designed(ProgramDesign().Form(), "Caption"); }

struct WindowSearch {
    DWORD process;
    HWND found = nullptr;
};

inline BOOL CALLBACK FindMainWindow(HWND window, LPARAM lParam) {
    auto* search = reinterpret_cast<WindowSearch*>(lParam);
    static const std::wstring caption = DesignedCaption();
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != search->process || !IsWindowVisible(window) || probe::Text(window) != caption) return TRUE;
    search->found = window;
    return FALSE;
}

// A running CalcPI.exe, the build tree's unless another is named; ended at the latest when this
// goes out of scope.
class RunningProgram {
public:
    explicit RunningProgram(const std::wstring& arguments = L"", const std::wstring& program = ProgramPath()) {
        std::wstring commandLine = L"\"" + program + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        const auto started = std::chrono::steady_clock::now();
        if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info_))
            return;
        WindowSearch search{info_.dwProcessId};
        for (int tries = 0; tries < 600 && !search.found; ++tries) {
            EnumWindows(FindMainWindow, reinterpret_cast<LPARAM>(&search));
            if (!search.found) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        window_ = search.found;
        startToWindow_ = std::chrono::steady_clock::now() - started;
    }
    ~RunningProgram() {
        if (!info_.hProcess) return;
        if (WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(info_.hProcess, 99);
        CloseHandle(info_.hProcess);
        CloseHandle(info_.hThread);
    }
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    HWND Window() const { return window_; }
    HWND Child(const std::wstring& text) const { return probe::ChildWithText(window_, text); }
    // The multi-line edit that shows the digits.
    HWND Memo() const {
        for (HWND child = GetWindow(window_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            if (probe::Style(child) & ES_MULTILINE) return child;
        return nullptr;
    }
    HWND Focus() const { return GuiThread().hwndFocus; }
    // What the program's thread is doing, in GUITHREADINFO's flags: in a menu (GUI_INMENUMODE),
    // moving or sizing a window (GUI_INMOVESIZE), ...
    DWORD ThreadFlags() const { return GuiThread().flags; }
    double SecondsToWindow() const { return std::chrono::duration<double>(startToWindow_).count(); }

    // A rectangle copied into the program's memory, for a message whose lParam points at one
    // that the system does not carry from process to process (WM_DPICHANGED's). The copy lives
    // until the next one, or the program's end.
    LPARAM InProgram(const RECT& rect) {
        if (!remote_) remote_ = VirtualAllocEx(info_.hProcess, nullptr, sizeof rect, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
        if (!remote_ || !WriteProcessMemory(info_.hProcess, remote_, &rect, sizeof rect, nullptr)) return 0;
        return reinterpret_cast<LPARAM>(remote_);
    }

    // The exit code, or nothing if the program is still running after the wait.
    std::optional<DWORD> ExitCode(DWORD waitMilliseconds = 30000) const {
        if (WaitForSingleObject(info_.hProcess, waitMilliseconds) != WAIT_OBJECT_0) return std::nullopt;
        DWORD code = 0;
        GetExitCodeProcess(info_.hProcess, &code);
        return code;
    }

private:
    GUITHREADINFO GuiThread() const {
        GUITHREADINFO gui{};
        gui.cbSize = sizeof gui;
        GetGUIThreadInfo(info_.dwThreadId, &gui);
        return gui;
    }

    PROCESS_INFORMATION info_{};
    HWND window_ = nullptr;
    void* remote_ = nullptr;  // in the program's memory
    std::chrono::steady_clock::duration startToWindow_{};
};

}  // namespace probe
