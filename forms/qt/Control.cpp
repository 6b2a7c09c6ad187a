// The base of the Qt controls: a widget on the form's window, with what every kind does alike.
#include <QVariant>

#include "forms/qt/NativeOf.h"
#include "forms/qt/Shared.h"

namespace forms::qt {

namespace {
// Where a widget keeps the control it belongs to.
constexpr char kControlProperty[] = "forms.control";
}  // namespace

Control::Control(backend::Window& form, QWidget* widget, QPalette::ColorRole background, QPalette::ColorRole text)
    : widget_(widget), backgroundRole_(background), textRole_(text) {
    widget->setParent(&dynamic_cast<Window&>(form));
    widget->setBackgroundRole(background);
    widget->setForegroundRole(text);
    widget->setProperty(kControlProperty, QVariant::fromValue(static_cast<void*>(this)));
    // Empty until its description places it, as a Windows control is made: shown with no size
    // of its own, Qt would size it to its contents in the default font, loading that font only
    // for a size the description then replaces.
    widget->setGeometry(0, 0, 0, 0);
    widget->show();
}

Control* ControlOf(const QWidget* widget) {
    return widget ? static_cast<Control*>(widget->property(kControlProperty).value<void*>()) : nullptr;
}

backend::Bounds Control::GetBounds() const {
    const QRect geometry = widget_->geometry();
    return {geometry.x(), geometry.y(), geometry.width(), geometry.height()};
}

void Control::SetBounds(const backend::Bounds& b) { widget_->setGeometry(b.left, b.top, b.width, b.height); }

void Control::SetFont(const TFont& font) {
    widget_->setFont(MakeFont(font));
    QPalette palette = widget_->palette();
    palette.setColor(textRole_, SystemColor(font.Color));
    widget_->setPalette(palette);
}

void Control::SetColor(TColor color) {
    QPalette palette = widget_->palette();
    palette.setColor(backgroundRole_, SystemColor(color));
    widget_->setPalette(palette);
}

bool Control::Focused() const { return widget_->hasFocus(); }

void Control::SetFocus() { widget_->setFocus(Qt::TabFocusReason); }

void Control::SetAccessibleName(const String& name) { widget_->setAccessibleName(ToQString(name)); }

QWidget* NativeOf(const TControl& control) { return dynamic_cast<const Control&>(control.BackendControl()).Widget(); }

}  // namespace forms::qt
