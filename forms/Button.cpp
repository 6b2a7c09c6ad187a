#include "forms/Button.h"

#include "forms/Events.h"

namespace forms {

// Known to the loader by its name in a description.
[[maybe_unused]] static const bool registered = RegisterControlClass(&TButton::ClassInfo);

TButton::TButton(TControlParent& parent)
    : TControl(parent, backend::NewButton(parent.Native(), [this] { Guarded([this] { Click(); }); }), parent.Color()) {}

const TClassInfo& TButton::ClassInfo() {
    static const TClassInfo info{
        "TButton",
        &TControl::ClassInfo(),
        {
            Property<TButton>("Caption", [](TButton& b, const TPropertyValue& v) { b.SetCaption(v.Text()); }),
            Property<TButton>("OnClick", [](TButton& b, const TPropertyValue& v) { b.OnClick = v.Handler(); }),
        },
        MakeControl<TButton>,
    };
    return info;
}

String TButton::Caption() const { return Native().Text(); }

void TButton::SetCaption(const String& caption) { Native().SetText(caption); }

void TButton::Click() {
    if (OnClick) OnClick(this);
}

}  // namespace forms
