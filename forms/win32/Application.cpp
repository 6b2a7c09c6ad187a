// TApplication on Win32: the message loop, and message boxes for failures in event handlers.
#include "forms/Application.h"

#include <cstdlib>
#include <string>

#include "forms/win32/Native.h"

#include <commctrl.h>

namespace forms {

namespace {
TApplication theApplication;
}  // namespace

TApplication* const Application = &theApplication;

TApplication::TApplication() : TComponent(nullptr) {}

// The forms go before the program does, while the system still serves their windows.
TApplication::~TApplication() { DestroyComponents(); }

void TApplication::Initialize() {
    // The forms scale themselves to the screen's density; the system must not scale them again.
    SetProcessDPIAware();
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
}

String TApplication::Title() const {
    std::wstring path(MAX_PATH, L'\0');
    DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    path.resize(length);
    size_t nameStart = path.find_last_of(L"\\/") + 1;  // npos + 1 == 0 for a bare name
    size_t dot = path.find_last_of(L'.');
    if (dot == std::wstring::npos || dot < nameStart) dot = path.size();
    return String(path.begin() + static_cast<std::ptrdiff_t>(nameStart), path.begin() + static_cast<std::ptrdiff_t>(dot));
}

void TApplication::Run() {
    if (createFailed_) std::exit(EXIT_FAILURE);
    if (!mainForm_) return;
    auto& main = mainForm_->Native();
    main.onTaskBar = mainFormOnTaskBar_;
    main.ApplyFrame(*mainForm_);
    mainForm_->Show();

    MSG message{};
    while (!terminated_ && GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (win32::PreTranslateMessage(message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    terminated_ = true;
    mainForm_ = nullptr;
    DestroyComponents();
}

void TApplication::ProcessMessages() {
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            terminated_ = true;
            return;
        }
        if (win32::PreTranslateMessage(message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void TApplication::Terminate() {
    PostQuitMessage(0);
}

void TApplication::HandleException(const std::exception& e) {
    HWND owner = mainForm_ && mainForm_->Visible() ? mainForm_->Native().Handle() : nullptr;
    const std::wstring text = win32::Wide(FromUtf8(e.what()));
    const std::wstring title = win32::Wide(Title());
    MessageBoxW(owner, text.c_str(), title.c_str(), MB_OK | MB_ICONERROR);
}

}  // namespace forms
