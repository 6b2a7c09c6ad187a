#pragma once
// A top-level window whose layout, captions and settings come from a form description, a
// resource named after the form's class (see FormDescription.h). A class derived from TForm
// names itself and its event handlers; the description names the controls to make, and the
// handlers each control event runs. The derived class then binds its fields to the controls by
// name with FindComponent<T>.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/backend/Backend.h"
#include "forms/Color.h"
#include "forms/Component.h"
#include "forms/Control.h"
#include "forms/Font.h"
#include "forms/FormStyles.h"
#include "forms/Properties.h"

namespace forms {

class TForm : public TControlParent, private backend::WindowEvents {
public:
    ~TForm() override;

    String Caption() const;
    void SetCaption(const String& caption);

    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle style);
    TPosition Position() const { return position_; }
    void SetPosition(TPosition position) { position_ = position; }

    int ClientWidth() const;
    int ClientHeight() const;
    void SetClientSize(int width, int height);

    TColor Color() const override { return color_; }
    void SetColor(TColor color);
    // The font the controls start from.
    const TFont& Font() const override { return font_; }
    void SetFont(const TFont& font) { font_ = font; }

    // The density the layout is at: that of the screen the form is on. The form follows it
    // when it moves to a screen of another density.
    int PixelsPerInch() const { return pixelsPerInch_; }

    // Whether the form's own window carries the program's taskbar button.
    void SetOnTaskBar(bool onTaskBar);

    bool Visible() const;
    void Show();
    // Hides the form; closing the application's main form ends the application's Run.
    void Close();

    // The control that has (or, while the form is inactive, will get back) the focus.
    TControl* ActiveControl() const;
    // The focusable controls in tab order.
    std::vector<TControl*> TabOrderList() const;
    // Moves the focus to the next (or previous) control in tab order, wrapping around.
    void SelectNext(bool forward);

    // The backend window, which owns the native object.
    backend::Window& BackendWindow() const override { return *window_; }

    // The properties a description may set on a form: listed once, in the definition (Form.cpp).
    static const TClassInfo& ClassInfo();

protected:
    // Makes the window from the description resource named className, binding each event in
    // it to the handler of that name. FormDescriptionError when the description is missing or
    // malformed, naming the line at fault.
    TForm(TComponent* Owner, const String& className, const TEventHandlers& handlers);
    // Makes the window from description text given in code rather than stored: a form a test
    // keeps beside itself.
    TForm(TComponent* Owner, const String& className, std::string_view description, const TEventHandlers& handlers);

private:
    // Reads the description the function gives (nullopt: the program holds none) and makes the
    // controls from it.
    void Load(const String& className, const TEventHandlers& handlers,
              const std::function<std::optional<std::string>()>& description);
    void TabOrderChanged() override;
    void ApplyFrame();

    void CloseRequested() override;
    void TabPressed(bool forward) override;
    void Activated() override;
    void DensityChanged(int pixelsPerInch) override;

    std::unique_ptr<backend::Window> window_;
    FormObject description_;  // for laying the form out anew at another density
    TFormBorderStyle borderStyle_ = TFormBorderStyle::bsSizeable;
    TPosition position_ = TPosition::poDefault;
    TColor color_ = TColor::clBtnFace;
    TFont font_;
    int pixelsPerInch_;
    int clientWidth_ = 0;
    int clientHeight_ = 0;
    bool onTaskBar_ = false;
    bool shown_ = false;
};

}  // namespace forms
