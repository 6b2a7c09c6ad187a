#pragma once
// What every control on a form has: a place on the form, a font, a colour and, for those that
// take the keyboard, a position in the tab order. Positions and sizes are in pixels of the
// screen, within the form's client area.

#include <memory>

#include "forms/backend/Backend.h"
#include "forms/Color.h"
#include "forms/Component.h"
#include "forms/Font.h"
#include "forms/Properties.h"

namespace forms {

// The form a control sits on, as its controls see it: the window that makes their native
// controls, the colour and font they start from, and the tab order they tell of. TForm is
// one; a control knows no more of it than this.
class TControlParent : public TComponent {
public:
    virtual backend::Window& BackendWindow() const = 0;
    virtual TColor Color() const = 0;
    virtual const TFont& Font() const = 0;

protected:
    using TComponent::TComponent;

private:
    friend class TControl;
    // A control's place in the tab order changed.
    virtual void TabOrderChanged() = 0;
};

class TControl : public TComponent {
public:
    ~TControl() override;

    TControlParent* Parent() const { return parent_; }

    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    virtual void SetBounds(int left, int top, int width, int height);

    const TFont& Font() const { return font_; }
    virtual void SetFont(const TFont& font);

    // The background; controls start with the one their kind usually has.
    TColor Color() const { return color_; }
    void SetColor(TColor color);

    // Whether the control takes the keyboard focus (labels do not).
    virtual bool CanFocus() const { return true; }
    // 0 for the first control that Tab reaches; the form keeps the order.
    int TabOrder() const { return tabOrder_; }
    void SetTabOrder(int order);
    bool Focused() const;
    void SetFocus();

    // What assistive technology calls the control where no label names it (a memo of results):
    // empty for none.
    const String& AccessibleName() const { return accessibleName_; }
    void SetAccessibleName(const String& name);

    // The backend control, which owns the native object.
    backend::Control& BackendControl() const { return *backend_; }

    // The properties a description may set on any control: listed once, in the definition
    // (Control.cpp).
    static const TClassInfo& ClassInfo();

protected:
    TControl(TControlParent& parent, std::unique_ptr<backend::Control> backend, TColor color);

    void Loaded() override;

    // The backend control as what the control's own kind needs of it.
    template <class Kind>
    Kind& BackendControlAs() const {
        return dynamic_cast<Kind&>(*backend_);
    }

private:
    std::unique_ptr<backend::Control> backend_;
    TControlParent* parent_;
    TFont font_;
    TColor color_;
    int tabOrder_ = 0;
    String accessibleName_;
};

// How the loader makes a control of class T on a form, which owns it.
template <class T>
TControl* MakeControl(TControlParent& parent) {
    return new T(parent);
}

}  // namespace forms
