// Where a form's window's frame goes, and keeps going: centred with the window manager's real
// frame, around the same centre after a density change, back onto the screens when they change.
#include <QGuiApplication>
#include <QScreen>
#include <QTimerEvent>
#include <QWindow>

#include <cstdlib>
#include <utility>
#include <vector>

#include "forms/Placement.h"
#include "forms/qt/Shared.h"

namespace forms::qt {

namespace {

// X11, where the client places its windows; on Wayland the compositor does.
bool OnX11() { return QGuiApplication::platformName() == QStringLiteral("xcb"); }

bool Negative(const QMargins& margins) {
    return margins.left() < 0 || margins.top() < 0 || margins.right() < 0 || margins.bottom() < 0;
}

}  // namespace

FrameKeeper::FrameKeeper(QWidget& window, std::function<QSize()> clientSize, std::function<bool()> inOwnFrame)
    : window_(window), clientSize_(std::move(clientSize)), inOwnFrame_(std::move(inOwnFrame)) {}

QWindow* FrameKeeper::Handle() const { return window_.windowHandle(); }

void FrameKeeper::CentreOnShow() {
    Centre();
    // A window manager frames the window only once it is up, and may frame it anew: centre
    // again then. (A platform that knows the frame already draws it itself.)
    centredWith_ = QMargins();
    centrePending_ = Handle()->frameMargins().isNull();
    if (centrePending_ && !frameWatch_) {
        frameWatchTicks_ = 0;
        frameWatch_ = startTimer(kFrameWatchInterval);
    }
}

// The frame is placed, so centring waits for the window manager's frame and its first placing of
// the window. Qt learns the frame from the window manager at a moment no event marks, so the
// watch also looks at a steady pace. Until the window manager has published its frame, Qt
// guesses it from the window the client sits in, which may not have its size yet (one pixel
// square, the client hanging out of it: margins below zero); and a window manager may change the
// frame once more after framing. So on X11 the window is centred with each frame that holds the
// client, as it comes, for as long as the watch lasts; a frame like the one it was centred with
// leaves it where it is, wherever the user has put it since.
void FrameKeeper::CentreOnceFramed() {
    if (!centrePending_ || !Handle() || !Handle()->isExposed()) return;
    if (!inOwnFrame_()) return;
    const QMargins margins = Handle()->frameMargins();
    if (margins.isNull() || Negative(margins) || margins == centredWith_) return;
    centredWith_ = margins;
    Centre();
    // A platform that draws the frame itself (Wayland) knows it once and for all.
    if (!OnX11()) {
        centrePending_ = false;
        if (frameWatch_) killTimer(std::exchange(frameWatch_, 0));
    }
}

// Qt tells of a new density after it has changed its own scale factor and before the window has
// moved: the frame read now in Qt's pixels, times the new ratio, is where it is in the screen's
// pixels.
void FrameKeeper::NoteCentre() {
    if (Handle()) densityCentre_ = QRectF(Handle()->frameGeometry()).center() * Handle()->devicePixelRatio();
}

void FrameKeeper::PlaceAroundCentre() {
    densityTicks_ = 0;
    densityPlacedWith_.reset();
    if (!densityWatch_) densityWatch_ = startTimer(kFrameWatchInterval);
    PlaceAfterDensity();
}

// The frame keeps its centre, so a centred window stays centred, and stays where it can be
// reached. Qt resizes the native window to a new ratio a moment later, with the place it had
// before, so the frame is placed once the window has its size. A window manager that draws its
// frames at the desktop's scale (mutter) frames the window anew for it, at a moment of its own,
// often after the program has placed it (mutter keeps the client where it is and grows the frame
// around it): so for a while after placing, the frame is watched, and each new frame is placed
// around the same centre again.
void FrameKeeper::PlaceAfterDensity() {
    const bool last = ++densityTicks_ >= kDensityTicks;
    if (densityWatch_ && (last || !window_.isVisible())) killTimer(std::exchange(densityWatch_, 0));
    if (!window_.isVisible() || !Handle() || !inOwnFrame_()) return;
    const QMargins margins = Handle()->frameMargins();
    QRect frame(QPoint(), clientSize_().grownBy(margins));
    const bool sized = Handle()->frameGeometry().size() == frame.size();
    if (!sized && !last) return;
    // Placed already with this frame (or one the window manager has yet to finish: margins below
    // zero), it stays where it is.
    if (densityPlacedWith_ == margins || Negative(margins)) return;
    // The watch goes on for as long again from the first placing.
    if (!densityPlacedWith_) {
        densityTicks_ = 0;
        if (!densityWatch_) densityWatch_ = startTimer(kFrameWatchInterval);
    }
    densityPlacedWith_ = margins;
    frame.moveCenter((densityCentre_ / Handle()->devicePixelRatio()).toPoint());
    // Centred before, within the pixels the centre's rounding and the frame's margins in Qt's
    // pixels may take: centred as at the start.
    const QRect centred = Centred(frame.size());
    if (std::abs(frame.x() - centred.x()) <= 2 && std::abs(frame.y() - centred.y()) <= 2) frame = centred;
    Handle()->setFramePosition(OnScreen(frame, margins.top()).topLeft());
}

// A window manager may move its windows onto a smaller screen itself: the window gives it a
// moment, and follows only the last of several changes.
void FrameKeeper::ScreensChanged() {
    if (screenWait_) killTimer(screenWait_);
    screenWait_ = startTimer(kScreenWait);
}

// As on Windows: once the screens have changed under it, the frame is moved back onto them.
void FrameKeeper::KeepOnScreen() {
    if (!window_.isVisible() || !Handle() || !inOwnFrame_()) return;
    const QRect frame = Handle()->frameGeometry();
    const QRect placed = OnScreen(frame, Handle()->frameMargins().top());
    if (placed != frame) Handle()->setFramePosition(placed.topLeft());
}

void FrameKeeper::timerEvent(QTimerEvent* event) {
    if (event->timerId() == densityWatch_) {
        PlaceAfterDensity();
        return;
    }
    if (event->timerId() == screenWait_) {
        killTimer(std::exchange(screenWait_, 0));
        KeepOnScreen();
        return;
    }
    if (event->timerId() != frameWatch_) return QObject::timerEvent(event);
    CentreOnceFramed();
    // A screen without a window manager frames nothing: the window stays as centred.
    if (frameWatch_ && (++frameWatchTicks_ >= kFrameWatchTicks || !window_.isVisible())) {
        killTimer(std::exchange(frameWatch_, 0));
        centrePending_ = false;
    }
}

QRect FrameKeeper::Centred(const QSize& size) const {
    const QScreen* shownOn = window_.screen();
    const QRect desktop = shownOn ? shownOn->virtualGeometry() : QRect();
    return QRect(QPoint(desktop.x() + (desktop.width() - size.width()) / 2, desktop.y() + (desktop.height() - size.height()) / 2),
                 size);
}

void FrameKeeper::Centre() {
    // The window's own idea of its frame: the widget's copy of it may date from before the frame.
    const QRect centred = Centred(Handle()->frameGeometry().size());
    const int titleHeight = Handle()->frameMargins().top();
    // Where the frame goes, even if Qt believes it is there already: the window manager may have
    // put it elsewhere before Qt heard.
    Handle()->setFramePosition(OnScreen(centred, titleHeight).topLeft());
}

// The placing rule over the work areas of Qt's screens, the primary one first (Qt lists it first).
QRect FrameKeeper::OnScreen(const QRect& frame, int titleHeight) {
    std::vector<backend::Bounds> workAreas;
    for (const QScreen* monitor : QGuiApplication::screens()) {
        const QRect area = monitor->availableGeometry();
        workAreas.push_back({area.x(), area.y(), area.width(), area.height()});
    }
    const backend::Bounds placed =
        backend::PlaceOnScreen({frame.x(), frame.y(), frame.width(), frame.height()}, titleHeight, workAreas);
    return QRect(placed.left, placed.top, placed.width, placed.height);
}

}  // namespace forms::qt
