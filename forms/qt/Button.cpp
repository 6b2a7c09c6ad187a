// TButton on Qt: a push button that is never a default button, so Enter elsewhere on the form
// does not press it.
#include "forms/Button.h"

#include <QPushButton>

#include "forms/Form.h"
#include "forms/qt/Native.h"

namespace forms {

namespace {
QPushButton* ButtonOf(const TControl& control) { return static_cast<QPushButton*>(control.Native().Widget()); }
}  // namespace

TButton::TButton(TForm& parent) : TControl(parent, parent.Color()) {
    auto* button = new QPushButton;
    button->setAutoDefault(false);
    button->setDefault(false);
    impl_->Adopt(*this, button, QPalette::Button, QPalette::ButtonText);
    QObject::connect(button, &QPushButton::clicked, [this] { qt::Guarded([this] { Click(); }); });
    SetColor(Color());
}

String TButton::Caption() const { return qt::FromQString(ButtonOf(*this)->text()); }

void TButton::SetCaption(const String& caption) { ButtonOf(*this)->setText(qt::ToQString(caption)); }

void TButton::Click() {
    if (OnClick) OnClick(this);
}

}  // namespace forms
