#include "forms/Application.h"

#include <cstdlib>
#include <stdexcept>

namespace forms {

namespace {
TApplication theApplication;

String FailureText(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return FromUtf8(e.what());
    } catch (...) {
        return u"The program met a failure of an unknown kind.";
    }
}
}  // namespace

TApplication* const Application = &theApplication;

TApplication::TApplication() : TComponent(nullptr) {}

// The forms go before the program does, while the platform still serves their windows.
TApplication::~TApplication() { DestroyComponents(); }

void TApplication::Initialize() { backend::ThePlatform().Initialize(); }

String TApplication::Title() const {
    const String name = backend::ThePlatform().ProgramName();
    const size_t dot = name.find_last_of(u'.');
    return dot == String::npos || dot == 0 ? name : name.substr(0, dot);
}

int TApplication::Run() {
    backend::Platform& platform = backend::ThePlatform();
    if (mainForm_ && !createFailed_) {
        mainForm_->SetOnTaskBar(mainFormOnTaskBar_);
        mainForm_->Show();
        if (!terminated_) platform.RunMessageLoop();
    }
    terminated_ = true;
    // The forms go first, then what the platform holds for them.
    mainForm_ = nullptr;
    DestroyComponents();
    platform.Finish();
    return createFailed_ ? EXIT_FAILURE : EXIT_SUCCESS;
}

void TApplication::ProcessMessages() { backend::ThePlatform().ProcessMessages(); }

void TApplication::Terminate() {
    terminated_ = true;
    backend::ThePlatform().Quit();
}

void TApplication::HandleException(std::exception_ptr failure) {
    try {
        const backend::Window* owner = mainForm_ && mainForm_->Visible() ? &mainForm_->Native() : nullptr;
        backend::ThePlatform().ShowError(owner, Title(), FailureText(failure));
    } catch (...) {
        // Showing the failure failed too (out of memory, say): there is no one left to tell.
    }
}

}  // namespace forms
