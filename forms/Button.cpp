/*
 * Presents the platform's push button as a control that a form description can create by class
 * name. Clicks come from the platform's callback through Guarded into Click, which raises OnClick,
 * while the caption is kept only in the platform's control.
 */
#include "forms/Button.h"

#include "forms/ToApplication.h"

namespace forms {

// Known to the loader by its name in a description.
[[maybe_unused]] static const bool registered = RegisterControlClass(&TButton::ClassInfo);

TButton::TButton(TControlParent& parent)
    : TControl(parent, backend::NewButton(parent.BackendWindow(), [this] { Guarded([this] { Click(); }); }), parent.Color()) {}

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

String TButton::Caption() const { return BackendControl().Text(); }

void TButton::SetCaption(const String& caption) { BackendControl().SetText(caption); }

void TButton::Click() {
    // With no handler set, a click does nothing.
    if (OnClick) OnClick(this);
}

}  // namespace forms
