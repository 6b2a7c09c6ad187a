// TLabel on Qt: plain text on the form's colour, measured in its font to size itself.
#include "forms/Label.h"

#include <QFontMetrics>
#include <QLabel>

#include "forms/Form.h"
#include "forms/qt/Native.h"

namespace forms {

namespace {
QLabel* LabelOf(const TControl& control) { return static_cast<QLabel*>(control.Native().Widget()); }
}  // namespace

TLabel::TLabel(TForm& parent) : TControl(parent, parent.Color()) {
    auto* label = new QLabel;
    // By default QLabel guesses the format, so "<b>x</b>" would show as a bold x while AdjustSize
    // measures all eight characters.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A child widget leaves its Window role unpainted unless told to fill it.
    label->setAutoFillBackground(true);
    impl_->Adopt(*this, label, QPalette::Window, QPalette::WindowText);
    SetColor(Color());
}

String TLabel::Caption() const { return qt::FromQString(LabelOf(*this)->text()); }

void TLabel::SetCaption(const String& caption) {
    // The text goes in first, because AdjustSize measures what the label holds.
    LabelOf(*this)->setText(qt::ToQString(caption));
    AdjustSize();
}

void TLabel::AdjustSize() {
    if (!autoSize_) return;
    QLabel* label = LabelOf(*this);
    const QFontMetrics metrics(label->font());
    // The top left corner stays put; an empty caption gives width 0 but still one line's height.
    TControl::SetBounds(Left(), Top(), metrics.horizontalAdvance(label->text()), metrics.height());
}

}  // namespace forms
