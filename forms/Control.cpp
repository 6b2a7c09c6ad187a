// TControl: its place and focus, which its native object keeps, and its font, colour, tab order
// and accessible name, which it keeps itself (the rule: forms/backend/Backend.h).
#include "forms/Control.h"

#include <climits>


namespace forms {

TControl::TControl(TControlParent& parent, std::unique_ptr<backend::Control> backend, TColor color)
    : TComponent(&parent), backend_(std::move(backend)), parent_(&parent), font_(parent.Font()), color_(color) {
    backend_->SetColor(color_);
    // One its parent's description makes gets its font when its own load ends (Loaded), as
    // every control does; the platform's control would lay out its text for this one first.
    if (!parent.Loading()) backend_->SetFont(font_);
}

// The backend control goes with its control, before the form's window does (the form destroys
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
            Property<TControl>("AccessibleName", [](TControl& c, const TPropertyValue& v) { c.SetAccessibleName(v.Text()); }),
        };
        for (auto& font : FontProperties<TControl>()) control.properties.push_back(std::move(font));
        return control;
    }();
    return info;
}

int TControl::Left() const { return backend_->GetBounds().left; }
int TControl::Top() const { return backend_->GetBounds().top; }
int TControl::Width() const { return backend_->GetBounds().width; }
int TControl::Height() const { return backend_->GetBounds().height; }

void TControl::SetBounds(int left, int top, int width, int height) { backend_->SetBounds({left, top, width, height}); }

// A description sets a font one part at a time (name, height, colour, style): the platform's
// control, which lays its text out again for each, gets the whole font once, when loading ends.
void TControl::SetFont(const TFont& font) {
    if (!Loading()) backend_->SetFont(font);
    font_ = font;
}

void TControl::Loaded() { backend_->SetFont(font_); }

void TControl::SetColor(TColor color) {
    color_ = color;
    backend_->SetColor(color);
}

void TControl::SetTabOrder(int order) {
    // Stored before the parent is told, because the form sorts its controls anew by TabOrder().
    // Other controls keep their numbers, so two may share one.
    tabOrder_ = order;
    parent_->TabOrderChanged();
}

bool TControl::Focused() const { return backend_->Focused(); }

void TControl::SetFocus() { backend_->SetFocus(); }

void TControl::SetAccessibleName(const String& name) {
    accessibleName_ = name;
    backend_->SetAccessibleName(name);
}

}  // namespace forms
