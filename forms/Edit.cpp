/*
 * Presents the platform's single-line edit as a control that a form description can create by
 * class name. The text is kept only in the platform's control, whereas the length limit is also
 * stored here for MaxLength to return.
 */
#include "forms/Edit.h"

#include <climits>


namespace forms {

// Known to the loader by its name in a description.
[[maybe_unused]] static const bool registered = RegisterControlClass(&TEdit::ClassInfo);

TEdit::TEdit(TControlParent& parent) : TControl(parent, backend::NewEdit(parent.BackendWindow()), TColor::clWindow) {}

const TClassInfo& TEdit::ClassInfo() {
    static const TClassInfo info{
        "TEdit",
        &TControl::ClassInfo(),
        {
            Property<TEdit>("Text", [](TEdit& e, const TPropertyValue& v) { e.SetText(v.Text()); }),
            Property<TEdit>("MaxLength", [](TEdit& e, const TPropertyValue& v) { e.SetMaxLength(v.Integer(0, INT32_MAX)); }),
        },
        MakeControl<TEdit>,
    };
    return info;
}

String TEdit::Text() const { return BackendControl().Text(); }

void TEdit::SetText(const String& text) { BackendControl().SetText(text); }

void TEdit::SetMaxLength(int maxLength) {
    maxLength_ = maxLength;
    // The limit belongs to the edit kind alone, so the general control is cast to it first.
    BackendControlAs<backend::Edit>().SetMaxLength(maxLength);
}

}  // namespace forms
