// TControl on Qt: each control is a child widget of its form's window.
#include "forms/Control.h"

#include "forms/Form.h"
#include "forms/qt/Native.h"

namespace forms {

// Runs from the derived constructor's body, as in TButton, after the base constructor has set the
// parent this reads; the widget accessors below need it done first.
void TControl::Impl::Adopt(TControl& control, QWidget* native, QPalette::ColorRole background, QPalette::ColorRole text) {
    widget.reset(native);
    backgroundRole = background;
    textRole = text;
    native->setParent(control.Parent()->Native().Window());
    native->setBackgroundRole(background);
    native->setForegroundRole(text);
    // Qt hides a widget when its parent changes, so it must be shown again explicitly.
    native->show();
}

// Only records the form's font and the given colour; no widget exists yet to take them, so TButton
// calls SetColor(Color()) after Adopt.
TControl::TControl(TForm& parent, TColor color)
    : TComponent(&parent), impl_(std::make_unique<Impl>()), parent_(&parent), font_(parent.Font()), color_(color) {}

// The widget goes with its control, before the form's window does (the form destroys its
// controls first).
TControl::~TControl() = default;

int TControl::Left() const { return impl_->Widget()->x(); }
int TControl::Top() const { return impl_->Widget()->y(); }
int TControl::Width() const { return impl_->Widget()->width(); }
int TControl::Height() const { return impl_->Widget()->height(); }

// Coordinates are relative to the form's window. No copy is kept: Left to Height read the widget's
// geometry back.
void TControl::SetBounds(int left, int top, int width, int height) {
    impl_->Widget()->setGeometry(left, top, width, height);
}

void TControl::SetFont(const TFont& font) {
    QWidget* widget = impl_->Widget();
    widget->setFont(qt::MakeFont(font));
    QPalette palette = widget->palette();
    // A QFont carries no colour, so it goes into the palette under the role given to Adopt,
    // ButtonText for a TButton.
    palette.setColor(impl_->textRole, qt::SystemColor(font.Color));
    widget->setPalette(palette);
    font_ = font;
}

void TControl::SetColor(TColor color) {
    color_ = color;
    QWidget* widget = impl_->Widget();
    QPalette palette = widget->palette();
    palette.setColor(impl_->backgroundRole, qt::SystemColor(color));
    widget->setPalette(palette);
}

void TControl::SetTabOrder(int order) {
    // Stored before the call below, which passes the form and not the new number.
    tabOrder_ = order;
    parent_->Native().ApplyTabOrder(*parent_);
}

bool TControl::Focused() const { return impl_->Widget()->hasFocus(); }

void TControl::SetFocus() { parent_->Native().FocusControl(*this); }

}  // namespace forms
