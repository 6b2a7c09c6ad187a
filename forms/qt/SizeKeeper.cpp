// A dialog's size kept its own: through maximise and full-screen requests, whoever makes them, and
// another client's resizes.
#include <QGuiApplication>
#include <QTimer>
#include <QTimerEvent>
#include <QWindow>

#include <utility>

#include "forms/qt/Shared.h"

namespace forms::qt {

namespace {

// The states in which the window has the state's size, not its own.
constexpr Qt::WindowStates kSized = Qt::WindowMaximized | Qt::WindowFullScreen;

}  // namespace

SizeKeeper::SizeKeeper(QWidget& window) : window_(window) {}

bool SizeKeeper::Fixed() const { return window_.minimumSize() == window_.maximumSize(); }

// A dialog is not maximised, whoever asks. On X11 the window manager offers no maximise box; a
// request from elsewhere is undone at once. On Wayland, Qt's own title bar offers one, and a
// compositor that grants it demands the maximised size on the next frame: the dialog yields its
// fixed size for that frame, and asks to be restored as soon as the state is granted.
void SizeKeeper::Watch(QWindow* handle) {
    connect(handle, &QWindow::windowStateChanged, this, [this](Qt::WindowState state) {
        if (!Fixed() || (state != Qt::WindowMaximized && state != Qt::WindowFullScreen)) return;
        if (QGuiApplication::platformName() != QStringLiteral("wayland")) {
            // The window manager puts it back, at its place before and, by its fixed size, at
            // that size; until then the dialog leaves its size alone. (Qt reports the state
            // asked for here at once, before the window manager has done anything.) One that
            // leaves the size to the client has had time when the wait is over.
            leavingState_ = true;
            window_.windowHandle()->setWindowStates(Qt::WindowNoState);
            QTimer::singleShot(kYieldWait, this, [this] { SizeBackAfterState(); });
            return;
        }
        yieldedSize_ = window_.size();
        leaveAsks_ = 0;
        window_.setMinimumSize(0, 0);
        window_.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        // A compositor that refuses the request never answers it: the size is fixed again.
        QTimer::singleShot(kYieldWait, this, [this, yielded = yieldedSize_] {
            // One that has granted it after all leaves the size to ReclaimSize: a fixed size
            // now would not match the state confirmed.
            if (yieldedSize_ != yielded || (window_.windowState() & kSized)) return;
            window_.setFixedSize(std::exchange(yieldedSize_, QSize()));
            window_.windowHandle()->setWindowStates(Qt::WindowNoState);
        });
    });
}

void SizeKeeper::Event(QEvent::Type type) {
    // A dialog's size is its own: when another client resizes it, it takes its size back.
    if (type == QEvent::Resize || type == QEvent::WindowStateChange) ReclaimSize();
    if (type != QEvent::Resize) return;
    const QSize size = window_.size(), own = window_.minimumSize();
    // Not while an X window manager holds it maximised or full screen, nor while it puts it back
    // from there: a resize of ours carries the position Qt last heard of, the one of that state,
    // and would take the window away from where the window manager puts it back.
    // A window manager tells the state a moment after the size, so the dialog gives it that
    // moment before it takes its size back.
    if (Fixed() && size != own && restores_ < kMaxRestores && !leavingState_) {
        ++restores_;
        if (sizeWait_) killTimer(sizeWait_);
        sizeWait_ = startTimer(kSizeWait);
    } else if (size == own) {
        restores_ = 0;
        // Back at its size from the state's: put back.
        if (std::exchange(sizedByState_, false) && window_.windowHandle() &&
            window_.windowHandle()->windowStates() == Qt::WindowNoState)
            leavingState_ = false;
    }
    if (leavingState_ && size != own) sizedByState_ = true;
}

void SizeKeeper::SizeBackAfterState() {
    if (!leavingState_ || !window_.windowHandle() || window_.windowHandle()->windowStates() != Qt::WindowNoState) return;
    leavingState_ = sizedByState_ = false;
    if (Fixed() && window_.size() != window_.minimumSize()) window_.resize(window_.minimumSize());
}

void SizeKeeper::timerEvent(QTimerEvent* event) {
    if (event->timerId() != sizeWait_) return QObject::timerEvent(event);
    killTimer(std::exchange(sizeWait_, 0));
    if (Fixed() && !leavingState_ && window_.size() != window_.minimumSize()) window_.resize(window_.minimumSize());
}

// While the dialog has yielded its size to a maximised state: once the compositor has granted
// that state (the window takes its size), ask to leave it; once it has left it, fix the size again.
// The window's states are those last asked for, the widget's those the compositor last confirmed:
// until it has confirmed the state left, every frame must still have the state's size, however
// long its answer takes (a busy compositor takes its time, and ends a client that breaks the rule).
void SizeKeeper::ReclaimSize() {
    QWindow* handle = window_.windowHandle();
    if (!yieldedSize_.isValid() || !handle) return;
    if (handle->windowStates() & kSized) {
        if (window_.size() != yieldedSize_) QMetaObject::invokeMethod(this, [this] { AskOutOfState(); }, Qt::QueuedConnection);
    } else if (window_.windowState() & kSized) {
        // Asked out, not yet confirmed: the confirmation comes as a state change, and brings it back.
        WatchLeaving();
    } else if (window_.size() == yieldedSize_) {
        window_.setFixedSize(std::exchange(yieldedSize_, QSize()));
    } else {
        // Out of the maximised state, and not yet back at its size: the compositor may still send
        // the size (one set before it would be undone), or it may leave the size to the client.
        // Once it has had time, the dialog takes its own.
        QTimer::singleShot(kLeaveWait, this, [this, yielded = yieldedSize_] {
            if (yieldedSize_ != yielded || !window_.windowHandle() || (window_.windowHandle()->windowStates() & kSized) ||
                (window_.windowState() & kSized))
                return;
            window_.setFixedSize(std::exchange(yieldedSize_, QSize()));
        });
    }
}

void SizeKeeper::AskOutOfState() {
    if (!yieldedSize_.isValid() || !window_.windowHandle()) return;
    window_.windowHandle()->setWindowStates(Qt::WindowNoState);
    WatchLeaving();
}

// A compositor may drop a request out of the state unanswered: weston does when it comes between
// the acknowledgement of the state and the first frame at its size, the state not yet the
// window's then. So while it has not confirmed, the request goes again, now and then. (Qt sends
// it again, as what it asks for still differs from the state the compositor last gave.)
void SizeKeeper::WatchLeaving() {
    if (leaveWatched_) return;
    leaveWatched_ = true;
    QTimer::singleShot(kLeaveWait, this, [this] {
        leaveWatched_ = false;
        if (!yieldedSize_.isValid() || !window_.windowHandle()) {
            leaveAsks_ = 0;
            return;
        }
        if (!(window_.windowState() & kSized) || window_.windowHandle()->windowStates() != Qt::WindowNoState ||
            ++leaveAsks_ > kLeaveAsks)
            return;
        window_.windowHandle()->setWindowStates(Qt::WindowNoState);
        WatchLeaving();
    });
}

}  // namespace forms::qt
