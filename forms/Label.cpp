// TLabel: whatever changes its caption's room sizes it anew.
#include "forms/Label.h"


namespace forms {

// Known to the loader by its name in a description.
[[maybe_unused]] static const bool registered = RegisterControlClass(&TLabel::ClassInfo);

TLabel::TLabel(TControlParent& parent) : TControl(parent, backend::NewLabel(parent.BackendWindow()), parent.Color()) {}

const TClassInfo& TLabel::ClassInfo() {
    static const TClassInfo info{
        "TLabel",
        &TControl::ClassInfo(),
        {
            Property<TLabel>("Caption", [](TLabel& l, const TPropertyValue& v) { l.SetCaption(v.Text()); }),
            Property<TLabel>("AutoSize", [](TLabel& l, const TPropertyValue& v) { l.SetAutoSize(v.Bool()); }),
            Property<TLabel>("FocusControl", [](TLabel& l, const TPropertyValue& v) {
                // The binding runs from LoadForm's BindReferences, after this setter has returned,
                // so a label may name a control described after it.
                v.Reference<TControl>([&l](TControl& control) { l.SetFocusControl(&control); });
            }),
        },
        MakeControl<TLabel>,
    };
    return info;
}

String TLabel::Caption() const { return BackendControl().Text(); }

void TLabel::SetCaption(const String& caption) {
    BackendControl().SetText(caption);
    AdjustSize();
}

// Turning it off leaves the label at its present size; turning it on fits the caption at once,
// unless the label is loading.
void TLabel::SetAutoSize(bool autoSize) {
    autoSize_ = autoSize;
    AdjustSize();
}

void TLabel::SetFocusControl(TControl* control) {
    focusControl_ = control;
    BackendControlAs<backend::Label>().SetFocusControl(control ? &control->BackendControl() : nullptr);
}

// With AutoSize on and no load under way, only the position holds: asked for 10, 20, 200, 50 with
// a caption extent of 80 by 16, the label ends at 10, 20, 80, 16.
void TLabel::SetBounds(int left, int top, int width, int height) {
    TControl::SetBounds(left, top, width, height);
    AdjustSize();
}

void TLabel::SetFont(const TFont& font) {
    TControl::SetFont(font);
    AdjustSize();
}

// Makes up for the AdjustSize calls that returned early during the load, so a description may give
// caption, font and AutoSize in any order.
void TLabel::Loaded() {
    TControl::Loaded();
    AdjustSize();
}

void TLabel::AdjustSize() {
    if (!autoSize_ || Loading()) return;
    const backend::Bounds extent = BackendControlAs<backend::Label>().TextExtent();
    // Calls the base class's version by name: the label's own SetBounds calls AdjustSize and would
    // recurse without end.
    TControl::SetBounds(Left(), Top(), extent.width, extent.height);
}

}  // namespace forms
