#pragma once
// A multi-line text area. Lines wrap at the memo's width; Lines is its content as a line list.

#include "forms/Control.h"
#include "forms/FormStyles.h"
#include "rtl/Strings.h"

namespace forms {

class TMemo final : public TControl {
public:
    explicit TMemo(TControlParent& parent);
    ~TMemo() override;

    // The memo's lines, written to the control itself.
    rtl::TStrings& Lines();

    // A read-only memo can be scrolled, and its text selected and copied, but not changed.
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly);

    TScrollStyle ScrollBars() const { return scrollBars_; }
    void SetScrollBars(TScrollStyle scrollBars);

    // The properties a description may set on this class, and its base class: listed once,
    // in the definition (Memo.cpp).
    static const TClassInfo& ClassInfo();

private:
    class MemoLines;

    std::unique_ptr<MemoLines> lines_;
    bool readOnly_ = false;
    TScrollStyle scrollBars_ = TScrollStyle::ssNone;
};

}  // namespace forms
