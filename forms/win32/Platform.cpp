// The Win32 platform: the message loop, the program's resources, the screen and message boxes.
#include "forms/win32/Shared.h"

#include <commctrl.h>

namespace forms::win32 {

namespace {

// Per-monitor density awareness (version 2), on systems that have it (Windows 10 1703 on).
bool SetDpiAwareness() {
    const auto set = User32<BOOL(WINAPI*)(HANDLE)>("SetProcessDpiAwarenessContext");
    const auto perMonitorV2 = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4));  // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2
    return set && set(perMonitorV2);
}

class Platform final : public backend::Platform {
public:
    void Initialize() override {
        // The forms scale themselves to the density of the screen they are on; the system must
        // not scale them again. The manifest says so; where it was not read, say it here.
        if (!SetDpiAwareness()) SetProcessDPIAware();
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&controls);
    }

    void Finish() override {}

    String ProgramName() const override {
        std::wstring path(MAX_PATH, L'\0');
        DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        path.resize(length);
        const size_t nameStart = path.find_last_of(L"\\/") + 1;  // npos + 1 == 0 for a bare name
        return String(path.begin() + static_cast<std::ptrdiff_t>(nameStart), path.end());
    }

    // Stored as RCDATA under the class's name.
    std::optional<std::string> FormDescription(const String& className) const override {
        HMODULE module = GetModuleHandleW(nullptr);
        const std::wstring name = Wide(className);
        HRSRC found = FindResourceW(module, name.c_str(), MAKEINTRESOURCEW(10) /* RT_RCDATA */);
        HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
        const void* data = loaded ? LockResource(loaded) : nullptr;
        if (!data) return std::nullopt;
        return std::string(static_cast<const char*>(data), SizeofResource(module, found));
    }

    std::unique_ptr<backend::Window> NewWindow(backend::WindowEvents& events) override {
        return std::make_unique<Window>(events);
    }

    // The loop ends once Quit was called, whether or not its WM_QUIT arrives: a modal loop the
    // system runs inside a message (a move or size by the caption, a menu) may take the WM_QUIT
    // posted while it ran and not post it again, and the program would run on with no window.
    // So the end is checked after each message, and a WM_QUIT still waiting is taken away.
    void RunMessageLoop() override {
        MSG message{};
        while (!quit_ && GetMessageW(&message, nullptr, 0, 0) > 0) Dispatch(message);
        quit_ = false;
        PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    }

    void ProcessMessages() override {
        MSG message{};
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                quit_ = true;  // for the loop this was called from
                return;
            }
            Dispatch(message);
        }
    }

    void Quit() override {
        quit_ = true;
        // A menu's loop (the system menu, a control's context menu) runs on after the window has
        // closed, its menu on the screen, and takes the WM_QUIT for itself: it is ended first.
        EndMenu();
        PostQuitMessage(0);  // wakes the loop, and ends a move or size loop that is running
    }

    void ShowError(const backend::Window* owner, const String& title, const String& text) override {
        HWND ownerHandle = owner ? dynamic_cast<const Window&>(*owner).Handle() : nullptr;
        MessageBoxW(ownerHandle, Wide(text).c_str(), Wide(title).c_str(), MB_OK | MB_ICONERROR);
    }

private:
    static void Dispatch(const MSG& message) {
        if (PreTranslateMessage(message)) return;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }

    bool quit_ = false;  // Quit was called, or a WM_QUIT was taken by ProcessMessages
};

}  // namespace

}  // namespace forms::win32

forms::backend::Platform& forms::backend::ThePlatform() {
    static forms::win32::Platform platform;
    return platform;
}
