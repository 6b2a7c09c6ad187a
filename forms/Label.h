#pragma once
// A caption on the form, on the form's own background. With AutoSize (the default) it sizes
// itself to its caption in its font, keeping its top-left corner.

#include "forms/Control.h"

namespace forms {

class TLabel final : public TControl {
public:
    explicit TLabel(TControlParent& parent);

    String Caption() const;
    void SetCaption(const String& caption);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool autoSize);

    // The control the label names: the one whose name, to assistive technology, is the
    // label's caption.
    TControl* FocusControl() const { return focusControl_; }
    void SetFocusControl(TControl* control);

    bool CanFocus() const override { return false; }
    void SetBounds(int left, int top, int width, int height) override;
    void SetFont(const TFont& font) override;

    // The properties a description may set on this class, and its base class: listed once,
    // in the definition (Label.cpp).
    static const TClassInfo& ClassInfo();

protected:
    void Loaded() override;

private:
    void AdjustSize();

    bool autoSize_ = true;
    TControl* focusControl_ = nullptr;
};

}  // namespace forms
