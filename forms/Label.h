#pragma once
// A caption on the form, on the form's own background. With AutoSize (the default) it sizes
// itself to its caption in its font, keeping its top-left corner.

#include "forms/Control.h"

namespace forms {

class TLabel final : public TControl {
public:
    explicit TLabel(TForm& parent);

    String Caption() const;
    void SetCaption(const String& caption);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool autoSize);

    bool CanFocus() const override { return false; }
    void SetBounds(int left, int top, int width, int height) override;
    void SetFont(const TFont& font) override;

    // Caption and AutoSize.
    static const TClassInfo& ClassInfo();

private:
    void AdjustSize();

    bool autoSize_ = true;
};

}  // namespace forms
