// TEdit on Qt: a line edit. Its maximum length holds for typing and pasting alike.
#include "forms/Edit.h"

#include <QLineEdit>

#include "forms/qt/Native.h"

namespace forms {

namespace {
QLineEdit* EditOf(const TControl& control) { return static_cast<QLineEdit*>(control.Native().Widget()); }

// What QLineEdit admits when nothing limits it; 0 would admit nothing at all.
constexpr int kNoLimit = 32767;
}  // namespace

TEdit::TEdit(TForm& parent) : TControl(parent, TColor::clWindow) {
    impl_->Adopt(*this, new QLineEdit, QPalette::Base, QPalette::Text);
    SetColor(Color());
}

String TEdit::Text() const { return qt::FromQString(EditOf(*this)->text()); }

void TEdit::SetText(const String& text) { EditOf(*this)->setText(qt::ToQString(text)); }

void TEdit::SetMaxLength(int maxLength) {
    maxLength_ = maxLength;
    EditOf(*this)->setMaxLength(maxLength > 0 ? maxLength : kNoLimit);
}

}  // namespace forms
