// The application object on the tests' own backend: Run's course and exit code, the main form,
// and a form that cannot be made. Each case runs in a child process of its own, as the
// application is the program's one object and a run ends it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "forms/Application.h"
#include "forms/Form.h"
#include "tests/headless/Headless.h"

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
                headless::Window& window = headless::WindowOf(*main);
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
            headless::WindowOf(*main).PressCloseBox();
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

}  // namespace
