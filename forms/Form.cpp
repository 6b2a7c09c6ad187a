// TForm: made from its description, it keeps the tab order, moves the focus and closes; its
// window is the platform's.
#include "forms/Form.h"

#include <algorithm>
#include <climits>

#include "forms/Control.h"
#include "forms/ToApplication.h"
#include "forms/FormLoader.h"

namespace forms {

namespace {

// The least density a form lays itself out at, whatever the screen reports: a quarter of the
// usual 96. At a few dots per inch (a mistyped setting) a design's fonts would scale to no
// height at all and the form could not be made; at this density the window is small but whole,
// and the user can mend the setting.
constexpr int kLeastPixelsPerInch = 24;

// A reported 96 stays 96, while 10, 0 or a negative value becomes 24.
int LaidOutAt(int pixelsPerInch) { return std::max(pixelsPerInch, kLeastPixelsPerInch); }

}  // namespace

TForm::TForm(TComponent* Owner, const String& className, const TEventHandlers& handlers)
    : TControlParent(Owner),
      window_(backend::ThePlatform().NewWindow(*this)),
      pixelsPerInch_(LaidOutAt(window_->PixelsPerInch())) {
    // The description is fetched by a function that Load calls inside its try block, so a failure
    // to fetch it is cleaned up like a failure to parse it.
    Load(className, handlers, [&] { return backend::ThePlatform().FormDescription(className); });
}

TForm::TForm(TComponent* Owner, const String& className, std::string_view description, const TEventHandlers& handlers)
    : TControlParent(Owner),
      window_(backend::ThePlatform().NewWindow(*this)),
      pixelsPerInch_(LaidOutAt(window_->PixelsPerInch())) {
    Load(className, handlers, [&] { return std::optional<std::string>(description); });
}

void TForm::Load(const String& className, const TEventHandlers& handlers,
                 const std::function<std::optional<std::string>()>& description) {
    // The window is given the default colour first, as the description need not set one.
    window_->SetColor(color_);
    try {
        const auto text = description();
        if (!text) throw FormDescriptionError(0, "the program holds no form description named " + ToUtf8(className));
        description_ = ParseFormDescription(*text);
        LoadForm(*this, ClassInfo(), PixelsPerInch(), description_, className, handlers);
    } catch (...) {
        // When a constructor throws, ~TForm does not run: window_ would be released as a member
        // before the base class came to delete the controls.
        DestroyComponents();  // while their parent window still exists
        throw;
    }
}

// Members are destroyed before base classes, so leaving this to ~TComponent would delete the
// controls after window_ had gone.
TForm::~TForm() { DestroyComponents(); }

const TClassInfo& TForm::ClassInfo() {
    static const TClassInfo info = [] {
        TClassInfo form{"TForm", nullptr, {}};
        // ClientWidth and ClientHeight each pair the new value with the other stored one. A width
        // of 400 read first asks for 400 by 0, and a height of 300 then makes it 400 by 300.
        form.properties = {
            Property<TForm>("Caption", [](TForm& f, const TPropertyValue& v) { f.SetCaption(v.Text()); }),
            Property<TForm>("BorderStyle", [](TForm& f, const TPropertyValue& v) { f.SetBorderStyle(v.Choice<TFormBorderStyle>()); }),
            Property<TForm>("Position", [](TForm& f, const TPropertyValue& v) { f.SetPosition(v.Choice<TPosition>()); }),
            ScaledProperty<TForm>("ClientWidth", [](TForm& f, const TPropertyValue& v) { f.SetClientSize(v.Size(), f.clientHeight_); }),
            ScaledProperty<TForm>("ClientHeight", [](TForm& f, const TPropertyValue& v) { f.SetClientSize(f.clientWidth_, v.Size()); }),
            Property<TForm>("Color", [](TForm& f, const TPropertyValue& v) { f.SetColor(v.Choice<TColor>()); }),
            // Read by the loader before anything else: the density every length is at.
            Property<TForm>("PixelsPerInch", [](TForm&, const TPropertyValue& v) { v.Integer(1, INT32_MAX); }),
        };
        for (auto& font : FontProperties<TForm>()) form.properties.push_back(std::move(font));
        return form;
    }();
    return info;
}

String TForm::Caption() const { return window_->Caption(); }
void TForm::SetCaption(const String& caption) { window_->SetCaption(caption); }

void TForm::SetBorderStyle(TFormBorderStyle style) {
    borderStyle_ = style;
    ApplyFrame();
}

int TForm::ClientWidth() const { return window_->ClientWidth(); }
int TForm::ClientHeight() const { return window_->ClientHeight(); }

// Stores the size asked for, whereas ClientWidth() and ClientHeight() report what the window has.
void TForm::SetClientSize(int width, int height) {
    clientWidth_ = width;
    clientHeight_ = height;
    ApplyFrame();
}

void TForm::SetColor(TColor color) {
    color_ = color;
    window_->SetColor(color);
}

void TForm::SetOnTaskBar(bool onTaskBar) {
    onTaskBar_ = onTaskBar;
    ApplyFrame();
}

// The window takes style, size and taskbar button together, so a change to one of them sends the
// stored values of the others again.
void TForm::ApplyFrame() { window_->SetFrame(borderStyle_, clientWidth_, clientHeight_, onTaskBar_); }

bool TForm::Visible() const { return window_->Visible(); }

void TForm::Show() {
    // Only the first showing asks for centring; a form hidden and shown again does not.
    window_->Show(!shown_ && position_ == TPosition::poDesktopCenter);
    shown_ = true;
}

void TForm::Close() {
    window_->Hide();
    // Closing only hides the form, which stays alive until its owner deletes it. FormClosed ends
    // the application's loop if this is the main form.
    FormClosed(*this);
}

TControl* TForm::ActiveControl() const {
    // The window knows only native controls, so the focused one is matched by address to the
    // component that wraps it. With no match, the first control in tab order stands in, or nullptr
    // if none can take the focus.
    if (const backend::Control* focused = window_->FocusedControl())
        for (int i = 0; i < ComponentCount(); ++i)
            if (auto* control = dynamic_cast<TControl*>(Components(i)); control && &control->BackendControl() == focused)
                return control;
    auto order = TabOrderList();
    return order.empty() ? nullptr : order.front();
}

std::vector<TControl*> TForm::TabOrderList() const {
    std::vector<TControl*> controls;
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto* control = dynamic_cast<TControl*>(Components(i)); control && control->CanFocus())
            controls.push_back(control);
    // The sort must be stable so that controls sharing a number keep the order they were made in:
    // A, B and C with orders 1, 0 and 1 come out as B, A, C.
    std::stable_sort(controls.begin(), controls.end(),
                     [](const TControl* a, const TControl* b) { return a->TabOrder() < b->TabOrder(); });
    return controls;
}

void TForm::SelectNext(bool forward) {
    auto order = TabOrderList();
    if (order.empty()) return;
    auto current = std::find(order.begin(), order.end(), ActiveControl());
    // An active control that is not in the list counts as the first.
    size_t index = current == order.end() ? 0 : static_cast<size_t>(current - order.begin());
    // The size is added before subtracting because the index is unsigned. With three controls,
    // going back from 0 gives (0 + 3 - 1) % 3 = 2, the last one.
    index = forward ? (index + 1) % order.size() : (index + order.size() - 1) % order.size();
    order[index]->SetFocus();
}

void TForm::TabOrderChanged() {
    // The whole order is rebuilt and sent, without the controls that cannot take the focus.
    std::vector<backend::Control*> order;
    for (TControl* control : TabOrderList()) order.push_back(&control->BackendControl());
    window_->SetTabOrder(order);
}

void TForm::CloseRequested() {
    Guarded([this] { Close(); });
}

void TForm::TabPressed(bool forward) {
    Guarded([this, forward] { SelectNext(forward); });
}

void TForm::DensityChanged(int pixelsPerInch) {
    Guarded([this, pixelsPerInch] {
        // Compares densities after the lower limit is applied: at a layout density of 24, a report
        // of 10 or 20 changes nothing. Zero and negative reports are ignored rather than raised to
        // 24.
        if (LaidOutAt(pixelsPerInch) == pixelsPerInch_ || pixelsPerInch <= 0) return;
        // Updated before the call below, which passes PixelsPerInch() on as the density to lay out
        // at.
        pixelsPerInch_ = LaidOutAt(pixelsPerInch);
        RescaleForm(*this, ClassInfo(), PixelsPerInch(), description_);
    });
}

void TForm::Activated() {
    Guarded([this] {
        // A form without focusable controls has no active control and leaves the focus alone.
        if (TControl* control = ActiveControl()) control->SetFocus();
    });
}

}  // namespace forms
