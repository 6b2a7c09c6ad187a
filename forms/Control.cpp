// TControl: its place, font, colour and focus, kept by the platform's control.
#include "forms/Control.h"

#include <climits>


namespace forms {

TControl::TControl(TControlParent& parent, std::unique_ptr<backend::Control> native, TColor color)
    : TComponent(&parent), native_(std::move(native)), parent_(&parent), font_(parent.Font()), color_(color) {
    native_->SetColor(color_);
    native_->SetFont(font_);
}

// The native control goes with its control, before the form's window does (the form destroys
// its controls first).
TControl::~TControl() = default;

const TClassInfo& TControl::ClassInfo() {
    static const TClassInfo info = [] {
        TClassInfo control{"TControl", nullptr, {}};
        control.properties = {
            ScaledProperty<TControl>("Left", [](TControl& c, const TPropertyValue& v) { c.SetBounds(v.Position(), c.Top(), c.Width(), c.Height()); }),
            ScaledProperty<TControl>("Top", [](TControl& c, const TPropertyValue& v) { c.SetBounds(c.Left(), v.Position(), c.Width(), c.Height()); }),
            ScaledProperty<TControl>("Width", [](TControl& c, const TPropertyValue& v) { c.SetBounds(c.Left(), c.Top(), v.Size(), c.Height()); }),
            ScaledProperty<TControl>("Height", [](TControl& c, const TPropertyValue& v) { c.SetBounds(c.Left(), c.Top(), c.Width(), v.Size()); }),
            Property<TControl>("TabOrder", [](TControl& c, const TPropertyValue& v) {
                if (!c.CanFocus()) v.Fail("a control that takes no focus has no tab order");
                c.SetTabOrder(v.Integer(0, INT32_MAX));
            }),
        };
        for (auto& font : FontProperties<TControl>()) control.properties.push_back(std::move(font));
        return control;
    }();
    return info;
}

int TControl::Left() const { return native_->GetBounds().left; }
int TControl::Top() const { return native_->GetBounds().top; }
int TControl::Width() const { return native_->GetBounds().width; }
int TControl::Height() const { return native_->GetBounds().height; }

void TControl::SetBounds(int left, int top, int width, int height) { native_->SetBounds({left, top, width, height}); }

void TControl::SetFont(const TFont& font) {
    native_->SetFont(font);
    font_ = font;
}

void TControl::SetColor(TColor color) {
    color_ = color;
    native_->SetColor(color);
}

void TControl::SetTabOrder(int order) {
    tabOrder_ = order;
    parent_->TabOrderChanged();
}

bool TControl::Focused() const { return native_->Focused(); }

void TControl::SetFocus() { native_->SetFocus(); }

}  // namespace forms
