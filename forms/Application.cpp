#include "forms/Application.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <stdexcept>

#include "forms/ToApplication.h"
#include "forms/Form.h"

namespace forms {

namespace {
TApplication theApplication;

constexpr char kOutOfMemory[] = "Out of memory.";
constexpr char kUnknownFailure[] = "The program met a failure of an unknown kind.";

// The failure in words, as the message box shows it.
String FailureText(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::bad_alloc&) {
        return FromUtf8(kOutOfMemory);
    } catch (const std::exception& e) {
        return FromUtf8(e.what());
    } catch (...) {
        return FromUtf8(kUnknownFailure);
    }
}

// The failure in one line on the error output, for when not even a message box could show it:
// made of texts that already exist, so that it needs no memory.
void ReportOnErrorOutput(std::exception_ptr failure) noexcept {
    const char* text = kUnknownFailure;
    try {
        std::rethrow_exception(failure);
    } catch (const std::bad_alloc&) {
        text = kOutOfMemory;
    } catch (const std::exception& e) {
        text = e.what();
    } catch (...) {
    }
    std::fputs(text, stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

// The memory kept for showing a failure. A message box needs some (its window, its text, its
// icon), and an allocation that failed may have left none. The block is larger than any size the
// C libraries serve from their own heaps (glibc's largest threshold is 32 MiB, Windows' heap hands
// blocks over 512 KiB to the system), so releasing it gives its address space back to the system,
// where the box's allocations find it. Never touched, it costs address space, not memory.
constexpr size_t kReserveBytes = size_t{33} << 20;
}  // namespace

TApplication* const Application = &theApplication;

TApplication::TApplication() : TComponent(nullptr) {}

// The forms go before the program does, while the platform still serves their windows. A
// program ended from inside the message loop was ended by the platform itself, whose display has
// gone: then the forms are left to the system, as touching their windows would crash.
TApplication::~TApplication() {
    if (inMessageLoop_) AbandonComponents();
    DestroyComponents();
}

void TApplication::Initialize() {
    backend::ThePlatform().Initialize();
    KeepReserve();
}

void TApplication::KeepReserve() noexcept {
    if (!reserve_) reserve_.reset(new (std::nothrow) char[kReserveBytes]);
}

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
        if (!terminated_) {
            inMessageLoop_ = true;
            platform.RunMessageLoop();
            inMessageLoop_ = false;
        }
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

void HandleEventFailure(std::exception_ptr failure) noexcept { Application->HandleException(failure); }

void FormClosed(const TForm& form) {
    if (Application->MainForm() == &form) Application->Terminate();
}

void TApplication::HandleException(std::exception_ptr failure) {
    reserve_.reset();
    try {
        const backend::Window* owner = mainForm_ && mainForm_->Visible() ? &mainForm_->BackendWindow() : nullptr;
        backend::ThePlatform().ShowError(owner, Title(), FailureText(failure));
    } catch (...) {
        ReportOnErrorOutput(failure);
    }
    KeepReserve();
}

}  // namespace forms
