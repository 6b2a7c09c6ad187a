// TForm on Qt: a top-level widget of our own. The close box, Tab and activation go through the
// form (Close, SelectNext, ActiveControl), as on every platform of the layer.
#include "forms/Form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QLineEdit>
#include <QScreen>
#include <QWindow>

#include <stdexcept>
#include <string>

#include "forms/Application.h"
#include "forms/FormLoader.h"
#include "forms/qt/Native.h"

namespace forms {

namespace qt {

FormWindow::FormWindow(TForm& form) : QWidget(nullptr, Qt::Window), form_(form) {
    setAutoFillBackground(true);
}

void FormWindow::closeEvent(QCloseEvent* event) {
    // The form decides: Close hides it, and ends the program when it is the main form.
    event->ignore();
    Guarded([this] { form_.Close(); });
}

bool FormWindow::focusNextPrevChild(bool next) {
    form_.SelectNext(next);
    return true;
}

bool FormWindow::event(QEvent* event) {
    // When the window becomes active and none of its controls has had the focus yet, the first
    // in tab order gets it. (Qt then gives the focus back to whichever control had it last.)
    if (event->type() == QEvent::WindowActivate && !focusWidget())
        if (TControl* control = form_.ActiveControl()) form_.Native().FocusControl(*control);
    // move() places the frame, so centring waits for the window manager's frame.
    TForm::Impl& native = form_.Native();
    if (native.centrePending && (event->type() == QEvent::WindowActivate || event->type() == QEvent::Move) &&
        !windowHandle()->frameMargins().isNull()) {
        native.centrePending = false;
        native.Centre();
    }
    return QWidget::event(event);
}

}  // namespace qt

namespace {

std::string DescriptionResource(const String& className) {
    QFile resource(":/forms/" + qt::ToQString(className));
    if (!resource.open(QIODevice::ReadOnly))
        throw FormDescriptionError(0, "the program holds no form description named " + ToUtf8(className));
    return resource.readAll().toStdString();
}

}  // namespace

void TForm::Impl::ApplyFrame(TForm& form) {
    QWidget* native = Window();
    if (form.BorderStyle() == TFormBorderStyle::bsDialog) {
        // A title, the close box and nothing else; and a size the frame cannot change.
        native->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                               Qt::WindowCloseButtonHint);
        native->setFixedSize(clientWidth, clientHeight);
    } else {
        native->setWindowFlags(Qt::Window);
        native->setMinimumSize(0, 0);
        native->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        native->resize(clientWidth, clientHeight);
    }
}

void TForm::Impl::Centre() {
    QWidget* native = Window();
    const QScreen* screen = native->screen();
    const QRect desktop = screen ? screen->virtualGeometry() : QRect();
    const QSize frame = native->frameGeometry().size();
    native->move(desktop.x() + (desktop.width() - frame.width()) / 2, desktop.y() + (desktop.height() - frame.height()) / 2);
}

void TForm::Impl::ApplyTabOrder(const TForm& form) {
    const auto order = form.TabOrderList();
    for (size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1]->Native().Widget(), order[i]->Native().Widget());
}

void TForm::Impl::FocusControl(TControl& control) {
    QWidget* widget = control.Native().Widget();
    widget->setFocus(Qt::TabFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) edit->selectAll();
}

namespace {
int CheckedScreenPixelsPerInch() {
    if (!qApp) throw std::logic_error("a form needs the application: call Application->Initialize() first");
    return qt::ScreenPixelsPerInch();
}
}  // namespace

TForm::TForm(TComponent* Owner, const String& className, const TEventHandlers& handlers)
    : TComponent(Owner), impl_(std::make_unique<Impl>()), pixelsPerInch_(CheckedScreenPixelsPerInch()) {
    impl_->window = std::make_unique<qt::FormWindow>(*this);
    try {
        LoadForm(*this, ParseFormDescription(DescriptionResource(className)), className, handlers);
    } catch (...) {
        DestroyComponents();  // while their parent window still exists
        throw;
    }
}

TForm::~TForm() { DestroyComponents(); }

String TForm::Caption() const { return qt::FromQString(impl_->Window()->windowTitle()); }
void TForm::SetCaption(const String& caption) { impl_->Window()->setWindowTitle(qt::ToQString(caption)); }

void TForm::SetBorderStyle(TFormBorderStyle style) {
    borderStyle_ = style;
    impl_->ApplyFrame(*this);
}

int TForm::ClientWidth() const { return impl_->Window()->width(); }
int TForm::ClientHeight() const { return impl_->Window()->height(); }

void TForm::SetClientSize(int width, int height) {
    impl_->clientWidth = width;
    impl_->clientHeight = height;
    impl_->ApplyFrame(*this);
}

void TForm::SetColor(TColor color) {
    color_ = color;
    QPalette palette = impl_->Window()->palette();
    palette.setColor(QPalette::Window, qt::SystemColor(color));
    impl_->Window()->setPalette(palette);
}

void TForm::SetFont(const TFont& font) { font_ = font; }

bool TForm::Visible() const { return impl_->Window()->isVisible(); }

void TForm::Show() {
    QWidget* native = impl_->Window();
    if (!impl_->shown && position_ == TPosition::poDesktopCenter) {
        native->winId();  // the native window knows its frame where the platform can tell it early
        impl_->Centre();
        // A window manager frames the window only once it is up: centre again then.
        impl_->centrePending = native->windowHandle()->frameMargins().isNull();
    }
    impl_->shown = true;
    native->show();
    native->raise();
    native->activateWindow();
}

void TForm::Close() {
    impl_->Window()->hide();
    if (Application->MainForm() == this) Application->Terminate();
}

TControl* TForm::ActiveControl() const {
    if (TControl* control = qt::ControlOf(*this, impl_->Window()->focusWidget())) return control;
    auto order = TabOrderList();
    return order.empty() ? nullptr : order.front();
}

}  // namespace forms
