// A form's window on Qt: a top-level widget of our own. The close box, Tab and activation go
// to the form, as on every platform of the layer.
#include <QAbstractNativeEventFilter>
#include <QAccessibleWidget>
#include <QApplication>
#include <QBackingStore>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "forms/qt/Shared.h"
#include "forms/qt/NativeOf.h"

namespace forms::qt {

namespace {

// X11, where the client places its windows and hears of them destroyed; on Wayland the compositor
// places them and draws their frames.
bool OnX11() { return QGuiApplication::platformName() == QStringLiteral("xcb"); }

// The exit code of a program whose window another X client destroyed, as of one whose display
// went away (Qt's X11 platform ends the program with it then).
constexpr int kWindowDestroyedExitCode = 1;

// Watches X11 for a form's window destroyed by another client (XDestroyWindow, as
// `xdotool windowclose` does). Qt takes no notice, and the program would run on with nothing to
// show and no way for the user to end it; so it ends, as when its display goes away. Qt destroys
// a native window of its own only after the widget has let go of it (the widget then holds a new
// one, or none), so a window Qt destroys itself is never taken for one destroyed from outside.
class DestroyedWindowWatch final : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t" || !message) return false;
        // The X protocol's DestroyNotify, as the X connection delivers it: its code, without the
        // bit of an event another client sent (which destroys nothing), then the window's id.
        struct DestroyNotify {
            std::uint8_t code;
            std::uint8_t unused;
            std::uint16_t sequence;
            std::uint32_t event;
            std::uint32_t window;
        };
        constexpr std::uint8_t kDestroyNotify = 17;
        const auto* notify = static_cast<const DestroyNotify*>(message);
        if (notify->code != kDestroyNotify) return false;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (!dynamic_cast<Window*>(widget) || widget->internalWinId() != notify->window) continue;
            const QByteArray name = QCoreApplication::applicationName().toLocal8Bit();
            std::fprintf(stderr, "%s: another program destroyed the window\n", name.constData());
            std::fflush(stderr);
            std::exit(kWindowDestroyedExitCode);
        }
        return false;
    }
};

// What assistive technology sees of a form's window: a dialog, with its caption as its name, when
// the form has a dialog's frame; a frame otherwise. (Qt's own interface for a top-level widget of
// no kind of its own says "filler", so a screen reader would neither call it a dialog nor read its
// title when asked for it.)
class WindowAccessible final : public QAccessibleWidget {
public:
    explicit WindowAccessible(Window* window) : QAccessibleWidget(window, QAccessible::Window), window_(window) {}

    QAccessible::Role role() const override { return window_->IsDialog() ? QAccessible::Dialog : QAccessible::Window; }

private:
    Window* window_;
};

QAccessibleInterface* AccessibleWindow(const QString&, QObject* object) {
    auto* window = dynamic_cast<Window*>(object);
    return window ? new WindowAccessible(window) : nullptr;
}

void WatchForDestroyedWindows() {
    // Once for each application (a test may make another after the first): it lives as long.
    static const QCoreApplication* watched = nullptr;
    if (!qApp || watched == qApp || !OnX11()) return;
    watched = qApp;
    qApp->installNativeEventFilter(new DestroyedWindowWatch);
}

}  // namespace

Window::Window(backend::WindowEvents& events)
    : QWidget(nullptr, Qt::Window),
      events_(events),
      frame_(*this, [this] { return ClientSize(); }, [this] { return InOwnFrame(); }),
      size_(*this) {
    static const bool accessible = (QAccessible::installFactory(AccessibleWindow), true);
    (void)accessible;
    setAutoFillBackground(true);
    WatchForDestroyedWindows();
    // A form is laid out as designed, left to right, in every language: its controls have their
    // places, and a language written right to left would otherwise mirror what Qt lays out itself
    // (a memo's scroll bar to its left, a label's text to its right). Qt's own windows, such as
    // the text fields' context menus, follow the language.
    setLayoutDirection(Qt::LeftToRight);
    WatchScreen();
    // A screen taken away (an output unplugged) may leave the frame hanging off the others.
    connect(qApp, &QGuiApplication::screenRemoved, this, &Window::ScreensChanged);
}

void Window::WatchScreen() {
    for (QMetaObject::Connection& watch : screenWatch_) disconnect(watch);
    QScreen* shownOn = screen();
    if (!shownOn) return;
    // At once, while the window still has the place and size of the old density.
    screenWatch_[0] = connect(shownOn, &QScreen::logicalDotsPerInchChanged, this, &Window::DensityChanging);
    screenWatch_[1] = connect(shownOn, &QScreen::geometryChanged, this, &Window::ScreensChanged);
    screenWatch_[2] = connect(shownOn, &QScreen::availableGeometryChanged, this, &Window::ScreensChanged);
}

// Qt tells of a new density (Xft/DPI from the X settings) after it has changed its own scale
// factor and before the window has moved: the frame read now in Qt's pixels, times the new ratio,
// is where it is in the screen's pixels. Several changes at once are followed once, from the
// first place.
void Window::DensityChanging() {
    // Elsewhere (Wayland) Qt scales and paints a window at its output's scale itself, and places
    // nothing: the form alone follows the density.
    if (!OnX11()) {
        events_.DensityChanged(PixelsPerInch());
        return;
    }
    if (densityPending_) return;
    densityPending_ = true;
    frame_.NoteCentre();
    QMetaObject::invokeMethod(this, &Window::FollowDensity, Qt::QueuedConnection);
}

void Window::FollowDensity() {
    densityPending_ = false;
    if (!windowHandle()) {
        events_.DensityChanged(PixelsPerInch());
        return;
    }
    // Qt resizes the native window to a new whole ratio by itself, but leaves the buffer it paints
    // in at the old one, and its widgets unaware: the buffer is made anew at the new ratio (Qt
    // remakes it only when the window's size in its own pixels changes), and the widgets are told
    // as when the window moves to a screen of another density, which also paints the window
    // anew. The form hears it too (event) and lays itself out at the new density.
    shownRatio_ = windowHandle()->devicePixelRatio();
    // The window at its size at the new ratio, where Qt has not resized it itself (or, on Qt 6.8,
    // has shrunk the widget to the native window's old size in Qt's new pixels).
    const QSize client = ClientSize();
    resize(client);
    windowHandle()->resize(client);
    if (QBackingStore* buffer = backingStore()) buffer->resize(client);
    emit windowHandle()->screenChanged(windowHandle()->screen());
    frame_.PlaceAroundCentre();
}

void Window::ScreensChanged() {
    // The frame is moved only where a client places its windows (X11): on Wayland the compositor
    // does, and a move asked there would commit the window's size in the middle of a state the
    // compositor sets.
    if (!OnX11()) {
        QMetaObject::invokeMethod(this, &Window::FollowOutputScale, Qt::QueuedConnection);
        return;
    }
    frame_.ScreensChanged();
}

// On Wayland, an output's scale changed under the window (the user's display settings): Qt 6.4
// takes the new scale for its screen but leaves the window's surface at the old one, its
// buffers drawn at one scale and shown at another (doubled, or blurred), until the window enters
// another output. A native window made anew takes the output's scale, as at a start: the
// window is shown again in one, with everything in it as it was.
//
// Qt 6.8 follows a change itself, and where the compositor offers the output's fractional scale
// (1.5 on an output whose whole scale is 2) the window rightly has a ratio of its own, not the
// screen's: so the window is made anew only when the output's scale has changed since it was
// made and, a moment after, the window's ratio still has not.
void Window::FollowOutputScale() {
    if (!isVisible() || !windowHandle() || !screen()) return;
    const qreal scale = screen()->devicePixelRatio();
    const qreal ratio = windowHandle()->devicePixelRatio();
    if (scale == scaleSeen_.output) return;
    if (ratio == scale || ratio != scaleSeen_.window) {
        scaleSeen_ = {scale, ratio};
        return;
    }
    QTimer::singleShot(kScaleWait, this, [this, scale, ratio] {
        if (!isVisible() || !windowHandle() || !screen() || screen()->devicePixelRatio() != scale ||
            windowHandle()->devicePixelRatio() != ratio || scaleSeen_.output == scale)
            return;
        RemakeAtScale(scale);
    });
}

void Window::RemakeAtScale(qreal scale) {
    // Once for each scale: a native window that still will not take it is left as it is.
    if (scale == remadeAtScale_) return;
    remadeAtScale_ = scale;
    hide();
    destroy();
    stateWatched_ = false;  // the new native window is watched as the first was
    Show(false);
}

void Window::closeEvent(QCloseEvent* event) {
    // The form decides: Close hides it, and ends the program when it is the main form.
    event->ignore();
    events_.CloseRequested();
}

bool Window::focusNextPrevChild(bool next) {
    events_.TabPressed(next);
    return true;
}

bool Window::eventFilter(QObject* watched, QEvent* event) {
    if (watched == windowHandle() && event->type() == QEvent::Expose && !OnX11())
        QMetaObject::invokeMethod(this, &Window::FollowOutputScale, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

bool Window::event(QEvent* event) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    // Where Qt keeps the density it reports and changes only its own ratio (96 to 192 dpi on Qt
    // 6.8), the window hears of the new ratio alone.
    if (event->type() == QEvent::DevicePixelRatioChange && windowHandle() && windowHandle()->devicePixelRatio() != shownRatio_)
        DensityChanging();
#endif
    // Qt gives the focus back to whichever control had it last; when none has had it yet, the
    // form chooses.
    if (event->type() == QEvent::WindowActivate && !focusWidget()) events_.Activated();
    // On another screen, the form follows that screen's density, and the window that screen.
    if (event->type() == QEvent::ScreenChangeInternal) {
        WatchScreen();
        events_.DensityChanged(PixelsPerInch());
        ScreensChanged();
    }
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::Move) frame_.CentreOnceFramed();
    size_.Event(event->type());
    return QWidget::event(event);
}

bool Window::Fixed() const { return minimumSize() == maximumSize(); }

QSize Window::ClientSize() const { return Fixed() ? minimumSize() : size(); }

// Maximised or full screen, or on the way out of it, the frame is the state's, not the window's.
bool Window::InOwnFrame() const { return windowHandle()->windowStates() == Qt::WindowNoState && !size_.Leaving(); }

String Window::Caption() const { return FromQString(windowTitle()); }
void Window::SetCaption(const String& caption) { setWindowTitle(ToQString(caption)); }

// onTaskBar asks for nothing here: the window manager gives every top-level window its own
// taskbar entry.
void Window::SetFrame(TFormBorderStyle style, int clientWidth, int clientHeight, bool /*onTaskBar*/) {
    dialog_ = style == TFormBorderStyle::bsDialog;
    if (dialog_) {
        // A title, the close box and nothing else; and a size the frame cannot change.
        setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                       Qt::WindowCloseButtonHint);
        setFixedSize(clientWidth, clientHeight);
    } else {
        setWindowFlags(Qt::Window);
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        resize(clientWidth, clientHeight);
    }
}

void Window::SetColor(TColor color) {
    QPalette colours = palette();
    colours.setColor(QPalette::Window, SystemColor(color));
    setPalette(colours);
}

// The density the form scales itself to, in Qt's logical pixels, which Qt turns into device
// pixels by a whole ratio: the ratio Qt takes from the screen's dots per inch (Xft.dpi, XSETTINGS),
// the rest in its logical dots per inch (see the platform's Initialize): 144 dpi is a ratio of 1
// and 144 logical dpi, 192 a ratio of 2 and 96. Where the desktop also gave the screen a scale
// in QT_SCREEN_SCALE_FACTORS, Qt took its whole part, and the rest comes here, once: at 150 %,
// with KDE Plasma's Xft.dpi of 144 beside it, a ratio of 1 and 144, as at 144 dpi alone. A dpi
// above the scale (a larger font density) still counts.
int Window::PixelsPerInch() const {
    const QScreen* shownOn = screen();
    if (!shownOn) return kReferencePixelsPerInch;
    const double logical = shownOn->logicalDotsPerInch() * DesktopFontDensityRest();
    const double factor = DesktopScreenFactor(*shownOn);
    if (factor <= 0) return static_cast<int>(std::lround(logical));
    const double rest = factor / std::max(1.0, std::floor(factor));
    return static_cast<int>(std::lround(std::max(logical, kReferencePixelsPerInch * rest)));
}

void Window::Show(bool centre) {
    if (centre) {
        winId();  // the native window knows its frame where the platform can tell it early
        frame_.CentreOnShow();
    }
    show();
    shownRatio_ = windowHandle()->devicePixelRatio();
    if (screen()) scaleSeen_ = {screen()->devicePixelRatio(), shownRatio_};
    raise();
    activateWindow();
    if (!stateWatched_ && windowHandle()) {
        stateWatched_ = true;
        // A compositor that keeps an output's size when it changes its scale (mutter, whose
        // monitors are laid out in device pixels) tells the window by configuring it anew: Qt
        // exposes it again.
        windowHandle()->installEventFilter(this);
        size_.Watch(windowHandle());
    }
}

backend::Control* Window::FocusedControl() const { return ControlOf(focusWidget()); }

void Window::SetTabOrder(const std::vector<backend::Control*>& order) {
    for (size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(dynamic_cast<Control&>(*order[i - 1]).Widget(), dynamic_cast<Control&>(*order[i]).Widget());
}

QWidget* NativeOf(const TForm& form) { return &dynamic_cast<Window&>(form.BackendWindow()); }

}  // namespace forms::qt
