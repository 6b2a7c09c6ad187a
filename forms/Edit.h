#pragma once
// A single-line input field.

#include "forms/Control.h"

namespace forms {

class TEdit final : public TControl {
public:
    explicit TEdit(TControlParent& parent);

    String Text() const;
    void SetText(const String& text);

    // The most characters the field admits, whether typed or pasted; 0 for no limit of its own.
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int maxLength);

    // The properties a description may set on this class, and its base class: listed once,
    // in the definition (Edit.cpp).
    static const TClassInfo& ClassInfo();

private:
    int maxLength_ = 0;
};

}  // namespace forms
