// The Qt platform: a QApplication of the layer's own making, its event loop, the program's
// resources, the screen, the faces the forms name, and message boxes.
#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPixmap>
#include <QResource>
#include <QRegularExpression>
#include <QScreen>
#include <QSemaphore>
#include <QThreadPool>
#include <QTranslator>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "forms/qt/Shared.h"

namespace forms::qt {

namespace {

std::string ExecutableName() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string("program") : self.filename().string();
}

// The program's icon as the resources carry it: under :/icons/MAINICON, one SIZE.bgra a size,
// stored uncompressed, its pixels in the form X11 takes a window's icon in (_NET_WM_ICON: 32-bit
// ARGB, not premultiplied; as bytes, blue, green, red, alpha, rows top down). On a little-endian
// CPU the image is the resource's own bytes: nothing is decoded, unpacked, copied or converted,
// and no image plugin is loaded, to show it.
QIcon MainIcon() {
    QIcon icon;
    for (QDirIterator images(QStringLiteral(":/icons/MAINICON"), QDir::Files); images.hasNext();) {
        const QResource resource(images.next());
        const int size = QFileInfo(resource.fileName()).baseName().toInt();
        if (!resource.fileName().endsWith(QLatin1String(".bgra")) || size <= 0) continue;
        // Held for as long as the image is: the resource's own bytes where it is stored as it is.
        auto* pixels = new QByteArray(resource.uncompressedData());
        if (pixels->size() != qsizetype(size) * size * 4) {
            delete pixels;
            continue;
        }
        QImage image(reinterpret_cast<const uchar*>(pixels->constData()), size, size, size * 4, QImage::Format_ARGB32,
                     [](void* held) { delete static_cast<QByteArray*>(held); }, pixels);
#if Q_BYTE_ORDER == Q_BIG_ENDIAN
        // The same bytes read in order, red and blue swapped, then packed as this CPU's words.
        image = image.reinterpretAsFormat(QImage::Format_RGBA8888).rgbSwapped().convertToFormat(QImage::Format_ARGB32);
#endif
        icon.addPixmap(QPixmap::fromImage(image, Qt::NoFormatConversion));
    }
    return icon;
}

// The display Qt was asked to open, in words, for the one line said when it cannot.
std::string DisplayInWords() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (platform && *platform) return std::string("the platform \"") + platform + "\"";
    if (display && *display) return std::string("DISPLAY=") + display;
    if (wayland && *wayland) return std::string("WAYLAND_DISPLAY=") + wayland;
    return "neither DISPLAY nor WAYLAND_DISPLAY is set";
}

// The exit code of a program that found no display to open its window on.
constexpr int kNoDisplayExitCode = 3;

// While Qt opens the display: its warnings wait, and if it cannot open one, the program says so
// in one line and ends, rather than aborting with advice to reinstall it.
QStringList startupWarnings;

// The platform plugin Qt was asked for and could not find, as its warning names it; empty when
// none was missing.
QString MissingPlugin() {
    static const QRegularExpression notFound(QStringLiteral("Could not find the Qt platform plugin \"([^\"]*)\""));
    for (const QString& warning : startupWarnings)
        if (const QRegularExpressionMatch found = notFound.match(warning); found.hasMatch()) return found.captured(1);
    return {};
}

// The Debian package that brings a platform plugin, where it is not Qt's own GUI library.
const char* PackageOfPlugin(const QString& plugin) {
    return plugin.startsWith(QStringLiteral("wayland")) ? "qt6-wayland" : nullptr;
}

void StartupMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtFatalMsg) {
        startupWarnings << message;
        return;
    }
    std::string line = ExecutableName() + ": ";
    if (const QString plugin = MissingPlugin(); !plugin.isEmpty()) {
        // The display may well be there: what is missing is Qt's way of talking to it.
        line += "Qt's platform plugin \"" + plugin.toStdString() + "\" is not installed";
        if (const char* package = PackageOfPlugin(plugin)) line += std::string(" (it comes with the package ") + package + ")";
        line += ", so the display cannot be used (" + DisplayInWords() + ")";
    } else {
        line += "no display could be opened (" + DisplayInWords() + ")";
    }
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    std::_Exit(kNoDisplayExitCode);
}

// Standard input, output and error, where the program was started with one of them closed (as
// `program 2>&-`, or by a launcher that closes them): each is opened on /dev/null. Otherwise the
// next file the process opens takes the descriptor, and what is written to standard error goes
// there: into the X connection, where it would stall the program before its window appears.
void OpenClosedStandardStreams() {
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
        const int opened = open("/dev/null", O_RDWR);
        if (opened != -1 && opened != descriptor) {
            dup2(opened, descriptor);
            close(opened);
        }
    }
}

// The fewest bits per pixel a screen the window goes on must have. Qt's widgets crash painting on
// a screen of 256 colours or fewer (an 8-bit X screen); 15 and more work.
constexpr int kLeastScreenDepth = 15;

// A screen with fewer bits per pixel: the program says so in one line and ends with the code for
// a display it cannot use, before anything is painted.
void RefuseScreensTooFewColours() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || screen->depth() >= kLeastScreenDepth) return;
    const std::string line = ExecutableName() + ": the screen has " + std::to_string(screen->depth()) +
                             " bits per pixel, and the window needs at least " + std::to_string(kLeastScreenDepth) +
                             ", so the display cannot be used (" + DisplayInWords() + ")";
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    std::_Exit(kNoDisplayExitCode);
}

// Qt's own texts in the windows (the context menus of the text fields: copy, select all, ...) in
// the user's language, from Qt's translations where they are installed (Debian's
// qt6-translations-l10n); without them, or for English, they stay Qt's English.
void TranslateQtsOwnTexts() {
    auto* translator = new QTranslator(qApp);
    if (translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
    else
        delete translator;
}

// Qt's raster painting, image conversion and smooth scaling split a large piece of work over a
// thread pool and wait for the parts. Where the pool has to start a thread for a part and cannot
// (no room left for its stack: out of memory), that part never runs and the window waits for
// ever, on a machine with many CPUs sooner than on two, since the pool's size is the number of
// CPUs. So the window's painting never waits on a thread that is yet to start:
// - Qt 6.8 paints through a pool of its own, which QT_NO_GUI_THREADPOOL turns off before its
//   first use: every part is then painted on the window's thread, to the same pixels.
// - Earlier Qt paints through the global pool, which cannot be turned off: there its threads
//   are all started now, while there is room, and kept for the program's life, so that no part
//   ever needs a new one. Four are plenty for a window this size, whatever the CPUs.
constexpr int kPaintThreads = 4;
void PaintOnlyOnThreadsAlreadyRunning() {
    qputenv("QT_NO_GUI_THREADPOOL", "1");
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setExpiryTimeout(-1);
    pool->setMaxThreadCount(std::min(pool->maxThreadCount(), kPaintThreads));
    // Each task holds its thread until every one has been handed to the pool, so that the pool
    // starts a thread of its own for each: a task given to a busy pool below its maximum goes to
    // a new thread at once (QThread::start, in this thread). Nothing here waits for the threads
    // to run, which on a busy machine takes a millisecond of the window's start; where one could
    // not be started, its task never runs and the pool stays as Qt makes it. The semaphore is
    // shared with the tasks, which may take it after this returns.
    const auto release = std::make_shared<QSemaphore>();
    const int threads = pool->maxThreadCount();
    for (int i = 0; i < threads; ++i) pool->start([release] { release->acquire(); });
    release->release(threads);
#endif
}

class Platform final : public backend::Platform {
public:
    void Initialize() override {
        if (application_) return;
        OpenClosedStandardStreams();
        // A message to standard error when it is a pipe nobody reads any more fails; it does not
        // end the program.
        std::signal(SIGPIPE, SIG_IGN);
        // Qt reads its own options from the command line; this program takes none, so Qt sees the
        // program's name alone, which also names its windows to the window manager.
        static std::string name = ExecutableName();
        static int argc = 1;
        static char* argv[] = {name.data(), nullptr, nullptr, nullptr};
        // A session that offers both X11 (through XWayland) and Wayland gets the window on X11:
        // there the window manager frames a dialog as one, with no maximise or minimise box, and
        // centres it where it is asked to; on Wayland no client places its windows. Under mutter
        // and KWin X11 windows are as sharp as Wayland ones at any whole scale: XWayland gives
        // them the screen's own pixels, and the desktop's Xft.dpi the scale. Under sway, X11 is
        // worth nothing and costs sharpness: sway frames and places every window by its own
        // rule, and draws X11 windows at one pixel a point, enlarged by the output's scale, so
        // there (SWAYSOCK tells it) the window goes on Wayland first. A Wayland session without
        // X11 gets Wayland. The user's own QT_QPA_PLATFORM chooses otherwise.
        static char platformOption[] = "-platform", x11First[] = "xcb;wayland", waylandFirst[] = "wayland;xcb",
                    waylandOnly[] = "wayland";
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
            argv[1] = platformOption;
            argv[2] = qEnvironmentVariableIsEmpty("DISPLAY")        ? waylandOnly
                      : qEnvironmentVariableIsEmpty("SWAYSOCK") ? x11First
                                                                : waylandFirst;
            argc = 3;
        }
        // The forms scale themselves, once, from their design density to the screen's. Qt scales
        // by whole ratios only: a fractional one (1.25 at 120 dpi) would round every length twice.
        // On Wayland the output's scale is the compositor's, and no density to scale by: where it
        // offers a fractional one (1.25, 1.5) for the window to draw at, Qt (6.5 on) takes it only
        // when it leaves ratios unrounded; rounded, the window would draw at the whole scale above
        // and the compositor shrink that, blurred. The density a user sets for Qt stays whole there.
        const QByteArray chosen = qgetenv("QT_QPA_PLATFORM");
        const bool onWayland = chosen.isEmpty() ? argc == 3 && argv[2] != x11First : chosen.startsWith("wayland");
        QGuiApplication::setHighDpiScaleFactorRoundingPolicy(onWayland ? Qt::HighDpiScaleFactorRoundingPolicy::PassThrough
                                                                       : Qt::HighDpiScaleFactorRoundingPolicy::Floor);
        if (onWayland) TakeWholeFontDensity();
        TakeWholeScreenFactors();
        PaintOnlyOnThreadsAlreadyRunning();
        const QtMessageHandler previous = qInstallMessageHandler(StartupMessages);
        application_ = new QApplication(argc, argv);
        qInstallMessageHandler(previous);
        for (const QString& warning : std::exchange(startupWarnings, {})) qWarning("%s", qPrintable(warning));
        RefuseScreensTooFewColours();
        TranslateQtsOwnTexts();
        // Only closing the main form ends Run, as it does on every platform of the layer.
        QApplication::setQuitOnLastWindowClosed(false);
        QApplication::setWindowIcon(MainIcon());
        InstallFaces();
    }

    // The application goes after the forms and before the static objects of Qt go. A test that
    // never runs leaves it to the end of the process.
    void Finish() override {
        delete application_;
        application_ = nullptr;
    }

    String ProgramName() const override { return FromUtf8(ExecutableName()); }

    // Stored as a Qt resource under :/forms/, named after the class.
    std::optional<std::string> FormDescription(const String& className) const override {
        QFile resource(":/forms/" + ToQString(className));
        if (!resource.open(QIODevice::ReadOnly)) return std::nullopt;
        return resource.readAll().toStdString();
    }

    std::unique_ptr<backend::Window> NewWindow(backend::WindowEvents& events) override {
        if (!qApp) throw std::logic_error("a form needs the application: call Application->Initialize() first");
        return std::make_unique<Window>(events);
    }

    void RunMessageLoop() override { QApplication::exec(); }
    void ProcessMessages() override { QApplication::processEvents(); }
    void Quit() override { QApplication::exit(0); }

    void ShowError(const backend::Window* owner, const String& title, const String& text) override {
        QWidget* parent = owner ? const_cast<Window*>(&dynamic_cast<const Window&>(*owner)) : nullptr;
        QMessageBox box(QMessageBox::Critical, ToQString(title), ToQString(text), QMessageBox::Ok, parent);
        box.exec();
    }

private:
    QApplication* application_ = nullptr;
};

}  // namespace

}  // namespace forms::qt

namespace forms::backend {

Platform& ThePlatform() {
    static qt::Platform platform;
    return platform;
}

}  // namespace forms::backend
