// The native program as the user gets it: started as a process of its own on an X screen with a
// window manager (scripts/lib/with-display.sh), looked at and ended from outside through X, as the
// user's clicks, keys and window manager would.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/window/Design.h"

extern char** environ;

namespace {

// The main window as designed: the program's own form description.
const design::Design& Designed() {
    static const design::Design designed(design::ReadDescriptionFile(CALCPI_MAIN_FORM_DESCRIPTION));
    return designed;
}

// The window's caption as a pattern for xdotool's --name, quoted for the shell.
std::string CaptionPattern() {
    std::string pattern = "'^";
    for (char c : rtl::ToUtf8(design::Text(Designed().Form(), "Caption"))) {
        if (c == '\'') pattern += "'\\''";
        else if (std::string_view(".[]()*+?{}|^$\\").find(c) != std::string_view::npos) pattern += std::string("\\") + c;
        else pattern += c;
    }
    return pattern + "$'";
}

// What a shell command printed; empty when it failed.
std::string Output(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    return pclose(pipe) == 0 ? out : std::string();
}

bool Shell(const std::string& command) { return std::system(command.c_str()) == 0; }

// The program, started with its screen at the design's density and Qt's own scaling as a user
// has it, so that its controls sit, in device pixels, where the form description puts them.
class RunningProgram {
public:
    // At the design's density, or at another one (Qt's scaling then takes whole ratios of 96 and
    // the form the rest), or with a negative one at the screen's own (its Xft.dpi).
    // Its standard streams as the test sets them up (`actions`), or the test's own; its signals
    // at their defaults, whatever the test's are.
    explicit RunningProgram(const std::vector<std::string>& arguments = {}, int pixelsPerInch = 0,
                            const posix_spawn_file_actions_t* actions = nullptr) {
        std::vector<std::string> args{CALCPI_PROGRAM};
        args.insert(args.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (pixelsPerInch < 0)
            unsetenv("QT_FONT_DPI");
        else
            setenv("QT_FONT_DPI", std::to_string(pixelsPerInch ? pixelsPerInch : Designed().PixelsPerInch()).c_str(), 1);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t defaults;
        sigfillset(&defaults);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
        if (posix_spawn(&pid_, CALCPI_PROGRAM, actions, &attributes, argv.data(), environ) != 0) pid_ = 0;
        posix_spawnattr_destroy(&attributes);
        if (pid_ == 0) return;
        // The program's visible top-level window with its caption. Looked for again and again
        // rather than with xdotool's --sync: a search ends with an X error when any window goes
        // away while it runs (the program and the window manager make and drop windows as it
        // starts), and --sync gives up then.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        const std::string search = "xdotool search --onlyvisible --pid " + std::to_string(pid_) + " --name " + CaptionPattern() +
                                   " 2>/dev/null | head -1";
        while (std::chrono::steady_clock::now() < deadline && Running()) {
            const std::string found = Output(search);
            if (!found.empty()) {
                window_ = std::stoul(found);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    ~RunningProgram() {
        if (pid_ && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    unsigned long Window() const { return window_; }
    std::string WindowId() const { return std::to_string(window_); }

    // The exit code, or nothing if the program is still running (or was killed) after the wait.
    std::optional<int> ExitCode(std::chrono::seconds wait = std::chrono::seconds(30)) {
        const auto deadline = std::chrono::steady_clock::now() + wait;
        int status = 0;
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        exited_ = true;
        return WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt;
    }

    // Whether the program has not ended yet. Leaves an ended program unreaped, so that ExitCode
    // still reads how it ended.
    bool Running() const {
        if (!pid_ || exited_) return false;
        siginfo_t info{};
        return waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
    }

    // A left click at a point of the window's client area.
    bool ClickAt(int x, int y) const {
        return Shell("xdotool mousemove --window " + WindowId() + " " + std::to_string(x) + " " + std::to_string(y) +
                   " click 1");
    }
    // A left click on the centre of a control the description names.
    bool Click(std::string_view control) const {
        const auto& designed = Designed().Control(control);
        return ClickAt(design::Integer(designed, "Left") + design::Integer(designed, "Width") / 2,
                       design::Integer(designed, "Top") + design::Integer(designed, "Height") / 2);
    }

private:
    pid_t pid_ = 0;
    bool exited_ = false;
    unsigned long window_ = 0;
};

// The exit button ("退出").
constexpr std::string_view kExit = "Button2";

TEST(ProgramTest, EveryWayOfClosingEndsTheProgramWithExitCodeZero) {
    const struct {
        const char* way;
        bool (*close)(const RunningProgram&);
    } ways[] = {
        {"退出", [](const RunningProgram& p) { return p.Click(kExit); }},
        // The window manager's close, as its close box asks the window (WM_DELETE_WINDOW).
        {"close box", [](const RunningProgram& p) { return Shell("wmctrl -i -c " + p.WindowId()); }},
        {"Alt+F4", [](const RunningProgram& p) { return Shell("xdotool windowactivate --sync " + p.WindowId() + " key alt+F4"); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        RunningProgram program;
        ASSERT_NE(program.Window(), 0u) << "no window";
        ASSERT_TRUE(way.close(program));
        EXPECT_EQ(program.ExitCode(), std::optional<int>(0));
    }
}

TEST(ProgramTest, ArgumentsChangeNothing) {
    // Qt's own options among them: the program must not hand them to Qt, or its window would go
    // to the offscreen platform instead of this screen.
    RunningProgram program({"-platform", "offscreen", "9999", "--places=5"});
    ASSERT_NE(program.Window(), 0u) << "no window on the screen";
    ASSERT_TRUE(program.Click(kExit));
    EXPECT_EQ(program.ExitCode(), std::optional<int>(0));
}

// Started by a launcher that shows startup feedback (the desktop entry says StartupNotify=true),
// the program ends that feedback once its window is up: it sends the "remove" message with the
// startup id it was given, which the launcher waits for.
TEST(ProgramTest, CompletesTheStartupNotificationItWasStartedWith) {
    FILE* listener = popen(CALCPI_STARTUP_INFO " 30", "r");
    ASSERT_NE(listener, nullptr);
    char line[512] = "";
    ASSERT_NE(std::fgets(line, sizeof line, listener), nullptr);
    ASSERT_STREQ(line, "listening\n");
    const std::string id = "calcpi-test-" + std::to_string(getpid()) + "_TIME0";
    setenv("DESKTOP_STARTUP_ID", id.c_str(), 1);
    {
        RunningProgram program;
        unsetenv("DESKTOP_STARTUP_ID");
        ASSERT_NE(program.Window(), 0u) << "no window";
        std::vector<std::string> messages;
        while (std::fgets(line, sizeof line, listener)) messages.emplace_back(line);
        ASSERT_FALSE(messages.empty()) << "no startup notification message in 30 s";
        EXPECT_EQ(messages.back(), "remove: ID=" + id + "\n");
        ASSERT_TRUE(program.Click(kExit));
        EXPECT_EQ(program.ExitCode(), std::optional<int>(0));
    }
    pclose(listener);
}

// The values of an X property, as xprop prints them after '='.
std::string Property(const RunningProgram& program, const std::string& name) {
    const std::string line = Output("xprop -id " + program.WindowId() + " " + name);
    const size_t equals = line.find('=');
    return equals == std::string::npos ? std::string() : line.substr(equals + 1);
}

std::vector<long> Numbers(const std::string& text) {
    std::vector<long> numbers;
    std::regex number("-?[0-9]+");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), number); it != std::sregex_iterator(); ++it)
        numbers.push_back(std::stol(it->str()));
    return numbers;
}

// Lets the window manager settle the window: framed, and no longer moving (a loaded machine is
// slow), for `steadyLooks` looks a fifth of a second apart; at most `tries` looks.
void Settle(const RunningProgram& program, int steadyLooks = 1, int tries = 50) {
    std::string placed;
    for (int steady = 0; tries > 0; --tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const std::string now = Output("xdotool getwindowgeometry " + program.WindowId());
        steady = now == placed && Numbers(Property(program, "_NET_FRAME_EXTENTS")).size() == 4 ? steady + 1 : 0;
        if (steady >= steadyLooks) break;
        placed = now;
    }
}

// The window's client position and size on the screen, in device pixels: x, y, width, height.
std::vector<long> ClientGeometry(const RunningProgram& program) {
    return Numbers(Output("xdotool getwindowgeometry " + program.WindowId() +
                          " | sed -n 's/.*Position: \\([0-9-]*\\),\\([0-9-]*\\).*/\\1 \\2/p; s/.*Geometry: \\([0-9]*\\)x\\([0-9]*\\).*/\\1 \\2/p'"));
}

TEST(ProgramTest, TheWindowManagerGetsAFixedSizeCentredWindowWithTheCloseBoxAlone) {
    RunningProgram program;
    ASSERT_NE(program.Window(), 0u);
    Settle(program);

    const long width = design::Integer(Designed().Form(), "ClientWidth");
    const long height = design::Integer(Designed().Form(), "ClientHeight");
    const std::string size = std::to_string(width) + " by " + std::to_string(height);
    const std::string hints = Output("xprop -id " + program.WindowId() + " WM_NORMAL_HINTS");
    EXPECT_NE(hints.find("minimum size: " + size), std::string::npos) << hints;
    EXPECT_NE(hints.find("maximum size: " + size), std::string::npos) << hints;

    // What the window manager lets the user do with the window, from the window's hints.
    const std::string actions = Property(program, "_NET_WM_ALLOWED_ACTIONS");
    EXPECT_NE(actions.find("_NET_WM_ACTION_CLOSE"), std::string::npos) << actions;
    for (const char* refused : {"_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"})
        EXPECT_EQ(actions.find(refused), std::string::npos) << actions;

    // The frame, centred on the screen.
    const auto screen = Numbers(Output("xdotool getdisplaygeometry"));  // width, height
    ASSERT_EQ(screen.size(), 2u);
    const auto extents = Numbers(Property(program, "_NET_FRAME_EXTENTS"));  // left, right, top, bottom
    ASSERT_EQ(extents.size(), 4u);
    const auto geometry = Numbers(Output("xdotool getwindowgeometry " + program.WindowId() +
                                         " | sed -n 's/.*Position: \\([0-9]*\\),\\([0-9]*\\).*/\\1 \\2/p'"));
    ASSERT_EQ(geometry.size(), 2u);
    const long frameLeft = geometry[0] - extents[0], frameTop = geometry[1] - extents[2];
    // The frame's centre within a pixel of the screen's, in half pixels.
    EXPECT_LE(std::labs(2 * frameLeft + extents[0] + width + extents[1] - screen[0]), 2);
    EXPECT_LE(std::labs(2 * frameTop + extents[2] + height + extents[3] - screen[1]), 2);

    // The frame keeps the size: a drag of its bottom-right corner, a double click on its title.
    const std::string window = program.WindowId();
    const auto Size = [&] { return Output("xdotool getwindowgeometry " + window + " | grep Geometry"); };
    const std::string before = Size();
    const long right = geometry[0] + width + extents[1] / 2, bottom = geometry[1] + height + extents[3] / 2;
    EXPECT_TRUE(Shell("xdotool mousemove " + std::to_string(right) + " " + std::to_string(bottom) +
                      " sleep 0.2 mousedown 1 sleep 0.2 mousemove_relative 60 60 sleep 0.2 mousemove_relative 40 40 sleep 0.2 mouseup 1"));
    EXPECT_TRUE(Shell("xdotool mousemove " + std::to_string(geometry[0] + 200) + " " + std::to_string(geometry[1] - extents[2] / 2) +
                      " click --repeat 2 1 sleep 0.5"));
    EXPECT_EQ(Size(), before);
    EXPECT_EQ(Property(program, "_NET_WM_STATE").find("MAXIMIZED"), std::string::npos);

    // The program's icon, in every size the resources carry.
    const auto icon = Numbers(Output("xprop -id " + program.WindowId() + " -notype 32c _NET_WM_ICON | cut -c1-2000000"));
    std::set<long> sizes;
    for (size_t at = 0; at + 1 < icon.size() && icon[at] > 0; at += 2 + static_cast<size_t>(icon[at] * icon[at + 1])) {
        EXPECT_EQ(icon[at], icon[at + 1]);
        sizes.insert(icon[at]);
    }
    EXPECT_EQ(sizes, (std::set<long>{16, 24, 32, 48, 256}));

    EXPECT_TRUE(program.Click(kExit));
    EXPECT_EQ(program.ExitCode(), std::optional<int>(0));
}

// A child process started with the environment as it is now; 0 when it could not be started.
pid_t Spawn(std::vector<std::string> args, const posix_spawn_file_actions_t* actions = nullptr) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    return posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), environ) == 0 ? pid : 0;
}

void Stop(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// An X screen of the test's own, which the test can take away from under the program: Xvfb on a
// free display, with icewm or without a window manager. Commands and programs the test starts
// meanwhile use it.
class OwnScreen {
public:
    explicit OwnScreen(bool windowManager, int depth = 24) : saved_(std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "") {
        int ends[2];
        if (pipe(ends) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, ends[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        xvfb_ = Spawn({"Xvfb", "-displayfd", std::to_string(ends[1]), "-screen", "0", "1280x1024x" + std::to_string(depth), "-nolisten", "tcp"},
                      &actions);
        posix_spawn_file_actions_destroy(&actions);
        close(ends[1]);
        std::string number;
        char c;
        while (read(ends[0], &c, 1) == 1 && c != '\n') number += c;
        close(ends[0]);
        if (number.empty()) return;
        setenv("DISPLAY", (":" + number).c_str(), 1);
        if (windowManager) {
            icewm_ = Spawn({"icewm"});
            for (int tries = 0; tries < 100 && Output("xprop -root _NET_SUPPORTING_WM_CHECK").find('#') == std::string::npos; ++tries)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        up_ = true;
    }
    ~OwnScreen() {
        Stop(icewm_);
        Stop(xvfb_);
        setenv("DISPLAY", saved_.c_str(), 1);
    }
    OwnScreen(const OwnScreen&) = delete;
    OwnScreen& operator=(const OwnScreen&) = delete;

    bool Up() const { return up_; }
    // The X server goes, as when it crashes or the session's connection is lost.
    void TakeAway() {
        Stop(xvfb_);
        xvfb_ = 0;
    }

private:
    std::string saved_;
    pid_t xvfb_ = 0;
    pid_t icewm_ = 0;
    bool up_ = false;
};

// When its X server goes away, or another X client destroys its window (XDestroyWindow, as
// `xdotool windowclose` does), the program has nothing left to show: it ends with the exit code
// 1, as the platform ends it when the display goes, without a crash and rather than running on
// without a window. Idle or just after a press, with and without a window manager.
TEST(ProgramTest, TheDisplayOrTheWindowGoingAwayEndsTheProgramWithExitCodeOne) {
    enum class Gone { Display, Window };
    const struct {
        Gone gone;
        const char* when;
        bool windowManager;
        bool pressed;
    } cases[] = {
        {Gone::Display, "the display taken away, idle, with a window manager", true, false},
        {Gone::Display, "the display taken away, idle, without a window manager", false, false},
        {Gone::Display, "the display taken away just after a press of 9999, with a window manager", true, true},
        {Gone::Window, "the window destroyed, idle, with a window manager", true, false},
        {Gone::Window, "the window destroyed, idle, without a window manager", false, false},
        {Gone::Window, "the window destroyed just after a press of 9999, with a window manager", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        OwnScreen screen(c.windowManager);
        ASSERT_TRUE(screen.Up());
        RunningProgram program;
        ASSERT_NE(program.Window(), 0u) << "no window";
        if (c.pressed) {
            ASSERT_TRUE(program.Click("NEdit"));
            ASSERT_TRUE(Shell("xdotool key ctrl+a type 9999"));
            ASSERT_TRUE(program.Click("Button1"));
        }
        if (c.gone == Gone::Display) {
            screen.TakeAway();
            EXPECT_EQ(program.ExitCode(), std::optional<int>(1)) << "ended by a signal, or not at all";
        } else {
            ASSERT_TRUE(Shell("xdotool windowclose " + program.WindowId()));
            EXPECT_EQ(program.ExitCode(std::chrono::seconds(15)), std::optional<int>(1))
                << "ended by a signal, or not at all";
        }
    }
}

// On a screen of too few colours for Qt's widgets the program says so in one line and ends with
// the code for a display it cannot use, before anything is painted (Qt's line edit crashes
// painting on 8 bits per pixel); screens of 15 bits and more get the window.
TEST(ProgramTest, AScreenOfTooFewColoursIsRefusedInOneLine) {
    const std::string name = std::string(CALCPI_PROGRAM).substr(std::string(CALCPI_PROGRAM).rfind('/') + 1);
    for (int depth : {8, 15, 16}) {
        SCOPED_TRACE(std::to_string(depth) + " bits per pixel");
        OwnScreen screen(false, depth);
        ASSERT_TRUE(screen.Up());
        if (depth >= 15) {
            RunningProgram program;
            ASSERT_NE(program.Window(), 0u) << "no window";
            std::this_thread::sleep_for(std::chrono::seconds(1));  // painted by now
            EXPECT_TRUE(program.Running()) << "ended after showing its window";
            continue;
        }
        const std::string said = Output("timeout 60 " CALCPI_PROGRAM " 2>&1 >/dev/null; echo \"exit $?\"");
        EXPECT_EQ(said, name + ": the screen has 8 bits per pixel, and the window needs at least 15, so the display cannot be used "
                               "(DISPLAY=" + std::getenv("DISPLAY") + ")\nexit 3\n");
    }
}

TEST(ProgramTest, AnotherClientCannotChangeItsSize) {
    RunningProgram program;
    ASSERT_NE(program.Window(), 0u);
    Settle(program);
    const std::vector<long> designed{design::Integer(Designed().Form(), "ClientWidth"),
                                     design::Integer(Designed().Form(), "ClientHeight")};
    ASSERT_TRUE(Shell("xdotool windowsize " + program.WindowId() + " 400 300"));
    std::vector<long> size;
    for (int tries = 0; tries < 25; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const auto geometry = ClientGeometry(program);
        if (geometry.size() == 4) size.assign(geometry.begin() + 2, geometry.end());
        if (size == designed) break;
    }
    EXPECT_EQ(size, designed);
    EXPECT_TRUE(program.Click(kExit));
    EXPECT_EQ(program.ExitCode(), std::optional<int>(0));
}

// The environment variables the test sets for a while, as they were before it afterwards.
class Environment {
public:
    Environment(std::initializer_list<std::pair<const char*, const char*>> changes) {
        for (const auto& [name, value] : changes) {
            const char* was = std::getenv(name);
            saved_.emplace_back(name, was ? std::optional<std::string>(was) : std::nullopt);
            if (value) setenv(name, value, 1);
            else unsetenv(name);
        }
    }
    ~Environment() {
        for (const auto& [name, was] : saved_) {
            if (was) setenv(name.c_str(), was->c_str(), 1);
            else unsetenv(name.c_str());
        }
    }
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Started with standard error closed, or a pipe nobody reads, and with Qt warning as it starts
// (no runtime folder, a style that does not exist), the program still shows its window and ends
// as it should. With the descriptor closed, the X connection would take it and the warnings go
// into the X protocol; with the pipe, the first warning would end the program by SIGPIPE.
TEST(ProgramTest, StartsWithStandardErrorClosedOrABrokenPipe) {
    const Environment warned({{"XDG_RUNTIME_DIR", nullptr}, {"QT_STYLE_OVERRIDE", "nonsense"}});
    for (const bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "standard error closed" : "standard error a pipe nobody reads");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        int ends[2] = {-1, -1};
        if (closed) {
            posix_spawn_file_actions_addclose(&actions, 2);
        } else {
            ASSERT_EQ(pipe(ends), 0);
            close(ends[0]);  // nobody reads
            posix_spawn_file_actions_adddup2(&actions, ends[1], 2);
            posix_spawn_file_actions_addclose(&actions, ends[1]);
        }
        RunningProgram program({}, 0, &actions);
        posix_spawn_file_actions_destroy(&actions);
        if (ends[1] != -1) close(ends[1]);
        if (program.Window() == 0) {
            ADD_FAILURE() << "no window, and the program " << (program.Running() ? "still runs" : "has ended");
            continue;
        }
        EXPECT_TRUE(Shell("wmctrl -i -c " + program.WindowId()));
        EXPECT_EQ(program.ExitCode(), std::optional<int>(0));
    }
}

// At a density of a few dots per inch (a mistyped QT_FONT_DPI or Xft.dpi) the window is made
// all the same, at the least density the forms go down to, and closes as usual.
TEST(ProgramTest, AnAbsurdlyLowDensityStillMakesTheWindow) {
    constexpr int kLeastPixelsPerInch = 24;
    for (int pixelsPerInch : {1, 4}) {
        SCOPED_TRACE(std::to_string(pixelsPerInch) + " dpi");
        RunningProgram program({}, pixelsPerInch);
        ASSERT_NE(program.Window(), 0u) << "no window";
        // The form's own size at the least density (Qt scales nothing below 96 dpi).
        const auto client = ClientGeometry(program);
        ASSERT_EQ(client.size(), 4u);
        EXPECT_EQ(client[2], Designed().Scaled(design::Integer(Designed().Form(), "ClientWidth"), kLeastPixelsPerInch));
        EXPECT_EQ(client[3], Designed().Scaled(design::Integer(Designed().Form(), "ClientHeight"), kLeastPixelsPerInch));
        EXPECT_TRUE(Shell("wmctrl -i -c " + program.WindowId()));
        EXPECT_EQ(program.ExitCode(), std::optional<int>(0));
    }
}

// The frame on the screen, in device pixels: left, top, width, height, from the client's place and
// the frame's extents the window manager publishes; empty when not measured.
std::vector<long> Frame(const RunningProgram& program) {
    const auto extents = Numbers(Property(program, "_NET_FRAME_EXTENTS"));  // left, right, top, bottom
    const auto client = ClientGeometry(program);
    if (extents.size() != 4 || client.size() != 4) return {};
    return {client[0] - extents[0], client[1] - extents[2], client[2] + extents[0] + extents[1],
            client[3] + extents[2] + extents[3]};
}

std::string Text(const std::vector<long>& numbers) {
    std::string text;
    for (long n : numbers) text += (text.empty() ? "" : " ") + std::to_string(n);
    return text;
}

// A maximise or full-screen request from outside (a window manager's key, a taskbar, a pager)
// and its undoing leave the dialog where it was, at its size: the window manager puts it back,
// and nothing of the program's own moves it from there.
TEST(ProgramTest, MaximiseAndFullScreenRequestsLeaveItWhereItWas) {
    const struct {
        const char* request;
        const char* state;  // as wmctrl names it
    } requests[] = {
        {"maximise", "maximized_vert,maximized_horz"},
        {"full screen", "fullscreen"},
    };
    RunningProgram program;
    ASSERT_NE(program.Window(), 0u);
    Settle(program);
    const auto before = Frame(program);
    ASSERT_EQ(before.size(), 4u);
    const std::vector<long> designed{design::Integer(Designed().Form(), "ClientWidth"),
                                     design::Integer(Designed().Form(), "ClientHeight")};
    for (const auto& r : requests) {
        for (const char* step : {"add", "remove"}) {
            SCOPED_TRACE(std::string(r.request) + ", " + step);
            ASSERT_TRUE(Shell("wmctrl -i -r " + program.WindowId() + " -b " + step + "," + r.state));
            // The window may go into the state and come back; it counts once it has stayed in one
            // place for a second and a half.
            std::vector<long> frame, client;
            std::string states;
            for (int tries = 0, steady = 0; tries < 50 && steady < 8; ++tries) {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                const auto now = Frame(program);
                steady = now == frame ? steady + 1 : 0;
                frame = now;
                client = ClientGeometry(program);
                states = Property(program, "_NET_WM_STATE");
            }
            EXPECT_EQ(Text(frame), Text(before)) << "frame left, top, width, height";
            ASSERT_EQ(client.size(), 4u);
            EXPECT_EQ(std::vector<long>(client.begin() + 2, client.end()), designed);
            EXPECT_EQ(states.find("MAXIMIZED"), std::string::npos) << states;
            EXPECT_EQ(states.find("FULLSCREEN"), std::string::npos) << states;
        }
    }
    EXPECT_TRUE(Shell("wmctrl -i -c " + program.WindowId()));
    EXPECT_EQ(program.ExitCode(), std::optional<int>(0));
}

// Integers of a property of the root window.
std::vector<long> RootProperty(const std::string& name) {
    const std::string line = Output("xprop -root " + name);
    const size_t equals = line.find('=');
    return equals == std::string::npos ? std::vector<long>() : Numbers(line.substr(equals + 1));
}

// Whatever the screen's size and density, the frame stays in the work area with its title bar
// first, and is centred where it fits. The screen's size comes from the virtual screen the test
// runs on (run at several sizes); the densities are the table here.
TEST(ProgramTest, OnScreenWhateverTheDensity) {
    const auto screen = Numbers(Output("xdotool getdisplaygeometry"));  // width, height
    ASSERT_EQ(screen.size(), 2u);
    for (int pixelsPerInch : {96, 120, 144, 192}) {
        SCOPED_TRACE(std::to_string(screen[0]) + "x" + std::to_string(screen[1]) + " at " + std::to_string(pixelsPerInch) + " dpi");
        RunningProgram program({}, pixelsPerInch);
        ASSERT_NE(program.Window(), 0u);
        Settle(program);
        // What is wrong with the frame's place; checked until nothing is, as the window may
        // still be on its way there.
        std::string wrong, where;
        const auto Check = [&] {
            std::ostringstream out;
            const auto work = RootProperty("_NET_WORKAREA");  // x, y, width, height of the first desktop
            const auto extents = Numbers(Property(program, "_NET_FRAME_EXTENTS"));  // left, right, top, bottom
            const auto client = ClientGeometry(program);
            if (work.size() < 4 || extents.size() != 4 || client.size() != 4) return std::string("not measured");
            const long left = client[0] - extents[0], top = client[1] - extents[2];
            const long width = client[2] + extents[0] + extents[1], height = client[3] + extents[2] + extents[3];
            where = "frame at " + std::to_string(left) + "," + std::to_string(top) + ", " + std::to_string(width) + "x" +
                    std::to_string(height) + ", work area " + std::to_string(work[0]) + "," + std::to_string(work[1]) + " " +
                    std::to_string(work[2]) + "x" + std::to_string(work[3]);
            // The top-left corner, with the title bar and the close box, always on the work area.
            if (left < work[0] || top < work[1]) out << "top-left corner off the work area; ";
            // The rest of the frame where it fits.
            if (width <= work[2] && left + width > work[0] + work[2]) out << "right edge off the work area; ";
            if (height <= work[3] && top + height > work[1] + work[3]) out << "bottom edge off the work area; ";
            // Centred on the screen where that keeps it on the work area: within a pixel of Qt's,
            // which may be two of the screen's at twice the density.
            const long centredLeft = (screen[0] - width) / 2, centredTop = (screen[1] - height) / 2;
            const long within = std::max(1, pixelsPerInch / 96);
            if (centredLeft >= work[0] && centredLeft + width <= work[0] + work[2] && std::labs(left - centredLeft) > within)
                out << "not centred across; ";
            if (centredTop >= work[1] && centredTop + height <= work[1] + work[3] && std::labs(top - centredTop) > within)
                out << "not centred down; ";
            return out.str();
        };
        for (int tries = 0; tries < 50 && !(wrong = Check()).empty(); ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        std::printf("%s at %d dpi\n", where.c_str(), pixelsPerInch);
        EXPECT_EQ(wrong, "") << where;
        EXPECT_TRUE(Shell("wmctrl -i -c " + program.WindowId()));
        EXPECT_EQ(program.ExitCode(), std::optional<int>(0));
    }
}

// The window's client area as the X server has it, in a window dump.
void Dump(const RunningProgram& program, const std::string& path) {
    EXPECT_TRUE(Shell("xwd -silent -id " + program.WindowId() + " > " + path));
}

// The screen's Xft.dpi in its X resources, as a desktop sets it, while the value lives; the
// resources as they were afterwards.
class XftDpi {
public:
    explicit XftDpi(int pixelsPerInch) : saved_(Output("xrdb -query")) {
        Shell("echo 'Xft.dpi: " + std::to_string(pixelsPerInch) + "' | xrdb -merge -nocpp");
    }
    ~XftDpi() { Shell(saved_.empty() ? "xrdb -remove" : "printf '%s\\n' '" + saved_ + "' | xrdb -load -nocpp"); }
    XftDpi(const XftDpi&) = delete;
    XftDpi& operator=(const XftDpi&) = delete;

private:
    std::string saved_;
};

// KDE Plasma's global scales on X11, as Plasma exports them: an Xft.dpi of the scale and the
// same scale for the screen in QT_SCREEN_SCALE_FACTORS. The window is the one a start at that
// density alone gives, scaled once: its size, its picture, and its exit button where it is drawn.
TEST(ProgramTest, KdePlasmasX11ScalesScaleTheWindowOnce) {
    const std::string output = Output("xrandr | awk '/ connected/ {printf \"%s\", $1; exit}'");
    ASSERT_FALSE(output.empty()) << "no RandR output named";
    const std::string dumps = testing::TempDir();
    const struct {
        int pixelsPerInch;
        const char* scale;
    } scales[] = {{120, "1.25"}, {144, "1.5"}, {168, "1.75"}, {192, "2"}};
    for (const auto& scale : scales) {
        SCOPED_TRACE(std::string(scale.scale) + " with " + std::to_string(scale.pixelsPerInch) + " dpi");
        const XftDpi dpi(scale.pixelsPerInch);
        std::vector<long> fresh;
        {
            RunningProgram program({}, -1);
            ASSERT_NE(program.Window(), 0u);
            Settle(program);
            fresh = ClientGeometry(program);
            Dump(program, dumps + "/fresh.xwd");
            EXPECT_TRUE(Shell("wmctrl -i -c " + program.WindowId()));
            EXPECT_EQ(program.ExitCode(), std::optional<int>(0));
        }
        const std::string factors = output + "=" + scale.scale + ";";
        const Environment plasma{{"QT_SCREEN_SCALE_FACTORS", factors.c_str()}, {"QT_AUTO_SCREEN_SCALE_FACTOR", "0"}};
        RunningProgram program({}, -1);
        ASSERT_NE(program.Window(), 0u);
        Settle(program);
        const auto scaled = ClientGeometry(program);
        ASSERT_EQ(scaled.size(), 4u);
        ASSERT_EQ(fresh.size(), 4u);
        EXPECT_EQ((std::vector<long>{scaled[2], scaled[3]}), (std::vector<long>{fresh[2], fresh[3]}));
        Dump(program, dumps + "/scaled.xwd");
        // The caret may blink between the two dumps: a few pixels, not a picture at another scale.
        const std::string differing = Output("python3 " CALCPI_XWD_DIFFERENCE " " + dumps + "/fresh.xwd " + dumps + "/scaled.xwd");
        EXPECT_LE(std::atol(differing.c_str()), 100) << differing << " pixels differ";
        const auto& exit = Designed().Control(kExit);
        EXPECT_TRUE(program.ClickAt(
            Designed().Scaled(design::Integer(exit, "Left") + design::Integer(exit, "Width") / 2, scale.pixelsPerInch),
            Designed().Scaled(design::Integer(exit, "Top") + design::Integer(exit, "Height") / 2, scale.pixelsPerInch)));
        EXPECT_EQ(program.ExitCode(), std::optional<int>(0));
    }
}

// A folder of the test's own, gone with what it holds afterwards.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = testing::TempDir() + "calcpi-test-XXXXXX";
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempFolder() {
        if (!path_.empty()) Shell("rm -rf '" + path_ + "'");
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// How many pixels of two window dumps differ by more than anti-aliasing does; -1 when they could
// not be compared (not there, or of different sizes).
long PixelsDiffering(const std::string& first, const std::string& second) {
    const std::string counted = Output("python3 " CALCPI_XWD_DIFFERENCE " " + first + " " + second);
    return !counted.empty() && std::isdigit(static_cast<unsigned char>(counted[0])) ? std::atol(counted.c_str()) : -1;
}

// A density change while the program runs: to `to` dpi, `delay` seconds after its window appears.
struct DensityChange {
    const char* name;
    int to;
    int delay;
};

// The screen's density changed while the program runs, as a desktop's settings daemon changes it
// (XSETTINGS Xft/DPI; GNOME's and Xfce's daemons publish the same setting): the window lays itself
// out again exactly as a fresh start at the new density does. Each case has an X screen of its
// own, all at once, set up by tests/qt/CheckLiveDensity.sh: Xvfb with icewm, and xsettingsd
// publishing 96 dpi from the file CALCPI_XSETTINGS, which the test rewrites and has the daemon
// (CALCPI_XSETTINGSD_PID) read again.
class LiveDensity : public testing::TestWithParam<DensityChange> {
protected:
    // The settings the daemon publishes for a density; the text cursor does not blink, so that two
    // pictures of a focused field can be the same.
    static void Publish(int pixelsPerInch) {
        const char* settings = std::getenv("CALCPI_XSETTINGS");
        const char* daemon = std::getenv("CALCPI_XSETTINGSD_PID");
        ASSERT_TRUE(settings && daemon) << "CALCPI_XSETTINGS and CALCPI_XSETTINGSD_PID unset: run by tests/qt/CheckLiveDensity.sh";
        FILE* file = std::fopen(settings, "w");
        ASSERT_NE(file, nullptr) << settings;
        std::fprintf(file, "Xft/DPI %d\nNet/CursorBlink 0\n", pixelsPerInch * 1024);
        std::fclose(file);
        ASSERT_EQ(kill(std::atoi(daemon), SIGHUP), 0) << "the settings daemon is gone";
    }

    // The centre of a control in the window's pixels at a density: Qt scales by whole ratios of 96
    // (the program asks it to round down), the form the rest.
    static std::pair<int, int> Centre(std::string_view control, int pixelsPerInch) {
        const auto& designed = Designed().Control(control);
        const int ratio = pixelsPerInch / 96, logical = pixelsPerInch / ratio, design = Designed().PixelsPerInch();
        const auto scaled = [&](int length) { return ratio * (length * logical + design / 2) / design; };
        return {scaled(design::Integer(designed, "Left") + design::Integer(designed, "Width") / 2),
                scaled(design::Integer(designed, "Top") + design::Integer(designed, "Height") / 2)};
    }

    // The places typed into the field and 确定 clicked, at the density's places.
    static void Compute(const RunningProgram& program, int pixelsPerInch, int places) {
        const auto [fieldX, fieldY] = Centre("NEdit", pixelsPerInch);
        EXPECT_TRUE(program.ClickAt(fieldX, fieldY));
        EXPECT_TRUE(Shell("xdotool sleep 0.3 key ctrl+a type " + std::to_string(places)));
        const auto [buttonX, buttonY] = Centre("Button1", pixelsPerInch);
        EXPECT_TRUE(program.ClickAt(buttonX, buttonY));
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    }

    // The window's client area, with the pointer away from it.
    static void Picture(const RunningProgram& program, const std::string& path) {
        Shell("xdotool mousemove 0 0");
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        Dump(program, path);
    }

    // 退出 clicked where it is drawn at the density: the program ends with 0.
    static void Exit(RunningProgram& program, int pixelsPerInch) {
        const auto [x, y] = Centre(kExit, pixelsPerInch);
        EXPECT_TRUE(program.ClickAt(x, y));
        EXPECT_EQ(program.ExitCode(std::chrono::seconds(10)), std::optional<int>(0)) << "退出 at " << pixelsPerInch << " dpi";
    }
};

// What a run saw once settled at the new density: its client area's place and size on the screen,
// the frame's extents.
struct Settled {
    std::vector<long> client;
    std::string extents;
};

// Started at 96 dpi and changed one second after the window appears (while the program still
// watches for the window manager's frame) or fifteen seconds after, the late ones with 50 places
// computed before the change, to be kept. Then a fresh start at the new density on the same
// screen. The changed window must be at the fresh one's size, its client where the fresh one's is,
// showing the same pictures (within anti-aliasing), and take clicks at the new places: 50 places,
// then 7, computed by a click on 确定, and 退出 ending it with code 0.
TEST_P(LiveDensity, LaysTheWindowOutAsAFreshStartDoes) {
    const DensityChange change = GetParam();
    const bool late = change.delay > 5;
    const Environment unscaled({{"QT_SCALE_FACTOR", nullptr}, {"QT_SCREEN_SCALE_FACTORS", nullptr}, {"QT_ENABLE_HIGHDPI_SCALING", nullptr}});
    const TempFolder pictures;
    ASSERT_FALSE(pictures.Path().empty());
    const auto picture = [&](const char* run, const char* shot) { return pictures.Path() + "/" + run + "-" + shot + ".xwd"; };
    Settled live, fresh;
    {
        SCOPED_TRACE("started at 96 dpi, changed to " + std::to_string(change.to) + " after " + std::to_string(change.delay) + " s");
        RunningProgram program({}, -1);
        ASSERT_NE(program.Window(), 0u) << "no window";
        const auto shown = std::chrono::steady_clock::now();
        if (late) {
            Settle(program, 5, 75);
            Compute(program, 96, 50);
        }
        std::this_thread::sleep_until(shown + std::chrono::seconds(change.delay));
        const auto before = ClientGeometry(program);
        Publish(change.to);
        // The window changes size (at most 10 s, after which it is judged as it is).
        for (int tries = 0; tries < 50 && ClientGeometry(program) == before; ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        Settle(program, 5, 75);
        live = {ClientGeometry(program), Property(program, "_NET_FRAME_EXTENTS")};
        Picture(program, picture("live", "shown"));
        // The late ones show their 50 places already.
        if (!late) Compute(program, change.to, 50);
        Picture(program, picture("live", "fifty"));
        Compute(program, change.to, 7);
        Picture(program, picture("live", "seven"));
        Exit(program, change.to);
    }
    {
        SCOPED_TRACE("a fresh start at " + std::to_string(change.to) + " dpi");
        RunningProgram program({}, -1);
        ASSERT_NE(program.Window(), 0u) << "no window";
        Settle(program, 5, 75);
        fresh = {ClientGeometry(program), Property(program, "_NET_FRAME_EXTENTS")};
        Picture(program, picture("fresh", "shown"));
        Compute(program, change.to, 50);
        Picture(program, picture("fresh", "fifty"));
        Compute(program, change.to, 7);
        Picture(program, picture("fresh", "seven"));
        Exit(program, change.to);
    }
    // Pixels that may differ between two pictures of the same window: a few glyphs' anti-aliasing.
    constexpr long kAllowed = 200;
    // The clicks did something: the memo changed.
    const long computed = PixelsDiffering(picture("fresh", "fifty"), picture("fresh", "seven"));
    EXPECT_GT(computed, kAllowed) << "computing 7 places after 50 changed " << computed << " pixels of a fresh start's";

    std::printf("client at %s (fresh start: %s); frame %s (fresh: %s)\n", Text(live.client).c_str(), Text(fresh.client).c_str(),
                Text(Numbers(live.extents)).c_str(), Text(Numbers(fresh.extents)).c_str());
    ASSERT_EQ(live.client.size(), 4u);
    ASSERT_EQ(fresh.client.size(), 4u);
    EXPECT_EQ(Text({live.client[2], live.client[3]}), Text({fresh.client[2], fresh.client[3]})) << "client width, height";
    // Centred as a fresh start is, within the two pixels Qt may round to at twice the density.
    EXPECT_LE(std::labs(live.client[0] - fresh.client[0]), 2) << "client left";
    EXPECT_LE(std::labs(live.client[1] - fresh.client[1]), 2) << "client top";
    for (const char* shot : {"shown", "fifty", "seven"}) {
        if (late && std::string_view(shot) == "shown") continue;  // the late ones had computed already
        const long differing = PixelsDiffering(picture("live", shot), picture("fresh", shot));
        EXPECT_TRUE(differing >= 0 && differing <= kAllowed) << "picture '" << shot << "' differs from a fresh start's: " << differing
                                                             << " pixels (-1: not compared)";
        if (const char* keep = std::getenv("CALCPI_KEEP_PICTURES"))
            Shell(std::string("mkdir -p '") + keep + "' && cp " + picture("live", shot) + " '" + keep + "/" + change.name + "-" + shot +
                  ".xwd' && cp " + picture("fresh", shot) + " '" + keep + "/" + change.name + "-fresh-" + shot + ".xwd'");
    }
}

INSTANTIATE_TEST_SUITE_P(LiveDensity, LiveDensity,
                         testing::Values(DensityChange{"early144", 144, 1}, DensityChange{"early192", 192, 1},
                                         DensityChange{"late144", 144, 15}, DensityChange{"late192", 192, 15}),
                         [](const testing::TestParamInfo<DensityChange>& tested) { return std::string(tested.param.name); });

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (!std::getenv("DISPLAY") && !GTEST_FLAG_GET(list_tests)) {
        std::fprintf(stderr, "program_tests need an X screen with a window manager: run them through scripts/lib/with-display.sh\n");
        return 1;
    }
    return RUN_ALL_TESTS();
}
