// The application object on the tests' own backend: Run's course and exit code, the main form,
// and a form that cannot be made. Each case runs in a child process of its own, as the
// application is the program's one object and a run ends it.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include "forms/Application.h"
#include "forms/Form.h"
#include "forms/headless/Headless.h"
#include "forms/headless/NativeOf.h"

namespace {

using forms::Application;

headless::Platform& Screen() { return headless::ThePlatform(); }

class TMainForm : public forms::TForm {
public:
    explicit TMainForm(forms::TComponent* Owner) : TForm(Owner, u"TMainForm", {}) {}
};

constexpr char kMainForm[] = "object Main: TMainForm\n  Position = poDesktopCenter\nend\n";

// Ends the child process with Run's exit code, saying on stderr what the run did.
[[noreturn]] void RunAndReport() {
    const int code = Application->Run();
    std::fprintf(stderr, "loops %d, finished %d, forms left %d, errors %zu\n", Screen().loopsRun, Screen().finished,
                 Application->ComponentCount(), Screen().errors.size());
    std::exit(code);
}

// Starts the application with a main form as the program's entry does.
TMainForm* Start() {
    Screen().descriptions[u"TMainForm"] = kMainForm;
    Application->Initialize();
    Application->SetMainFormOnTaskBar(true);
    TMainForm* main = nullptr;
    Application->CreateForm(main);
    return main;
}

TEST(ApplicationDeathTest, RunShowsTheMainFormAndEndsWhenItCloses) {
    EXPECT_EXIT(
        {
            TMainForm* main = Start();
            TMainForm* second = nullptr;
            Application->CreateForm(second);
            if (Application->MainForm() != main || !main || !second) std::exit(10);
            Screen().duringLoop = [main] {
                headless::Window& window = headless::NativeOf(*main);
                if (!window.visible || !window.centred || !window.onTaskBar) std::exit(11);
                window.PressCloseBox();
                if (window.visible || Screen().quitCalls != 1) std::exit(12);
            };
            RunAndReport();
        },
        testing::ExitedWithCode(0), "loops 1, finished 1, forms left 0, errors 0");
}

TEST(ApplicationDeathTest, AMainFormClosedBeforeRunEndsItAtOnce) {
    EXPECT_EXIT(
        {
            TMainForm* main = Start();
            main->Show();
            headless::NativeOf(*main).PressCloseBox();
            RunAndReport();
        },
        testing::ExitedWithCode(0), "loops 0, finished 1, forms left 0, errors 0");
}

TEST(ApplicationDeathTest, AFormThatCannotBeMadeIsShownAndRunEndsWithOne) {
    EXPECT_EXIT(
        {
            Screen().descriptions[u"TMainForm"] = "object Main: TMainForm\n  Colour = 1\nend\n";
            Application->Initialize();
            TMainForm* main = reinterpret_cast<TMainForm*>(1);
            Application->CreateForm(main);
            if (main != nullptr || Application->MainForm() != nullptr) std::exit(10);
            if (Screen().errors.size() != 1 ||
                Screen().errors[0].second != u"form description, line 2: Colour: a TForm has no such property")
                std::exit(11);
            RunAndReport();
        },
        testing::ExitedWithCode(1), "loops 0, finished 1, forms left 0, errors 1");
}

// A handler that ran out of memory: the message box says so in words, and the program goes on.
// When the box cannot be shown either, one line on the error output says it instead.
[[noreturn]] void ShowFailuresThenFailToShowThem() {
    Start();
    Application->HandleException(std::make_exception_ptr(std::bad_alloc()));
    Application->HandleException(std::make_exception_ptr(std::runtime_error("disk on fire")));
    const std::vector<std::pair<rtl::String, rtl::String>> shown{{u"tests", u"Out of memory."},
                                                                 {u"tests", u"disk on fire"}};
    if (Screen().errors != shown) std::exit(10);
    Screen().whileShowingError = [] { throw std::bad_alloc(); };
    Application->HandleException(std::make_exception_ptr(std::bad_alloc()));
    Application->HandleException(std::make_exception_ptr(std::runtime_error("disk on fire")));
    std::exit(Screen().errors.size() == 2 ? 0 : 11);
}

TEST(ApplicationDeathTest, AFailureIsShownInWordsOrElseWrittenInOneLine) {
    EXPECT_EXIT(ShowFailuresThenFailToShowThem(), testing::ExitedWithCode(0), "^Out of memory\\.\ndisk on fire\n$");
}

#ifndef _WIN32  // the address space limited as memory runs out: a POSIX resource limit
// The process's address space now, in bytes.
size_t AddressSpaceInUse() {
    size_t pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    return pages * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// Allocates and touches a block, as a message box would; the compiler may not leave it out.
char* volatile allocated = nullptr;
void Allocate(size_t bytes) {
    allocated = new char[bytes];
    allocated[0] = 1;
    delete[] allocated;
}

// With the address space limited to what the program already holds and a little more, as when
// memory has run out, the message box still finds room to be shown.
[[noreturn]] void RunOutOfMemoryAndShowIt() {
    Start();
    const rlimit limit{AddressSpaceInUse() + (1 << 20), RLIM_INFINITY};
    if (setrlimit(RLIMIT_AS, &limit) != 0) std::exit(10);
    // What a message box allocates, and more than the limit left free.
    Screen().whileShowingError = [] { Allocate(size_t{16} << 20); };
    try {
        Allocate(size_t{16} << 20);
        std::exit(11);  // the limit did not hold
    } catch (const std::bad_alloc&) {
        Application->HandleException(std::current_exception());
    }
    std::exit(Screen().errors.size() == 1 && Screen().errors[0].second == u"Out of memory." ? 0 : 12);
}

TEST(ApplicationDeathTest, AMessageBoxFindsRoomWhenMemoryHasRunOut) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's own mappings do not fit under a limit of the address space";
#endif
    EXPECT_EXIT(RunOutOfMemoryAndShowIt(), testing::ExitedWithCode(0), "");
}
#endif

}  // namespace
