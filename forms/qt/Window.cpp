// A form's window on Qt: a top-level widget of our own. The close box, Tab and activation go
// to the form, as on every platform of the layer.
#include <QCloseEvent>
#include <QScreen>
#include <QWindow>

#include <cmath>

#include "forms/qt/Native.h"
#include "forms/qt/Widgets.h"

namespace forms::qt {

Window::Window(backend::WindowEvents& events) : QWidget(nullptr, Qt::Window), events_(events) {
    setAutoFillBackground(true);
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

bool Window::event(QEvent* event) {
    // Qt gives the focus back to whichever control had it last; when none has had it yet, the
    // form chooses.
    if (event->type() == QEvent::WindowActivate && !focusWidget()) events_.Activated();
    // On another screen, the form follows that screen's density.
    if (event->type() == QEvent::ScreenChangeInternal) events_.DensityChanged(PixelsPerInch());
    // move() places the frame, so centring waits for the window manager's frame.
    if (centrePending_ && (event->type() == QEvent::WindowActivate || event->type() == QEvent::Move) &&
        !windowHandle()->frameMargins().isNull()) {
        centrePending_ = false;
        Centre();
    }
    return QWidget::event(event);
}

String Window::Caption() const { return FromQString(windowTitle()); }
void Window::SetCaption(const String& caption) { setWindowTitle(ToQString(caption)); }

// onTaskBar asks for nothing here: the window manager gives every top-level window its own
// taskbar entry.
void Window::SetFrame(TFormBorderStyle style, int clientWidth, int clientHeight, bool /*onTaskBar*/) {
    if (style == TFormBorderStyle::bsDialog) {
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

// The screen's logical dots per inch, rounded: what the form scales to. Qt turns them into
// device pixels by a whole ratio (see the platform's Initialize).
int Window::PixelsPerInch() const {
    const QScreen* shownOn = screen();
    return shownOn ? static_cast<int>(std::lround(shownOn->logicalDotsPerInch())) : 96;
}

void Window::Centre() {
    const QScreen* shownOn = screen();
    const QRect desktop = shownOn ? shownOn->virtualGeometry() : QRect();
    const QSize frame = frameGeometry().size();
    move(desktop.x() + (desktop.width() - frame.width()) / 2, desktop.y() + (desktop.height() - frame.height()) / 2);
}

void Window::Show(bool centre) {
    if (centre) {
        winId();  // the native window knows its frame where the platform can tell it early
        Centre();
        // A window manager frames the window only once it is up: centre again then.
        centrePending_ = windowHandle()->frameMargins().isNull();
    }
    show();
    raise();
    activateWindow();
}

backend::Control* Window::FocusedControl() const { return Control::Of(focusWidget()); }

void Window::SetTabOrder(const std::vector<backend::Control*>& order) {
    for (size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(dynamic_cast<Control&>(*order[i - 1]).Widget(), dynamic_cast<Control&>(*order[i]).Widget());
}

QWidget* WindowOf(const TForm& form) { return &dynamic_cast<Window&>(form.Native()); }

}  // namespace forms::qt
