#pragma once
// A push button. A click, by mouse or by the space bar when it has the focus, raises OnClick
// with the button as the sender. A button here is never a dialog's default or cancel button:
// Enter and Escape elsewhere on the form do not press it.

#include "forms/Control.h"

namespace forms {

class TButton final : public TControl {
public:
    explicit TButton(TControlParent& parent);

    String Caption() const;
    void SetCaption(const String& caption);

    TNotifyEvent OnClick;
    // Raises OnClick, as a click would.
    void Click();

    // The properties a description may set on this class, and its base class: listed once,
    // in the definition (Button.cpp).
    static const TClassInfo& ClassInfo();
};

}  // namespace forms
