#pragma once
// The headless backend: a backend of the layer for tests alone, with no display, all of it in
// this header and Headless.cpp (which holds the makers of controls); the records behind the
// layer's forms and controls, for tests: NativeOf.h. It lets the portable classes (the loader,
// scaling, the tab order, labels that size themselves, focus, failures in handlers, the
// application's run) be tested natively and fast.
//
// Implemented: all of forms/backend/Backend.h, each window and control a record in memory that
// tests read back:
//   - a control's bounds, text, font, colour and accessible name, and what its kind was told
//     (an edit's limit, and whether the focus selected its text; a memo's read-only state and
//     scroll bars; the control a label names); a label's caption measures |Font.Height| pixels
//     high and half that wide a character;
//   - a window's caption, frame, colour, visibility, focused control and tab order;
//   - what a user and the platform do, called by the tests: a click (Clickable::Click), Tab,
//     activation, the close box, a move to a screen of another density (Window);
//   - a message loop that runs what the test gives it (Platform::duringLoop), message boxes
//     and form descriptions kept as records.
// Missing:
//   - everything a display does: nothing is drawn, and no key or mouse reaches a control;
//   - what a platform's native controls enforce: an edit's text is kept as set, not cut to its
//     limit or to one line; the focus moves only by SetFocus;
//   - one screen density (Platform::pixelsPerInch), no screens for forms/Placement.h, no
//     assistive technology.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "forms/backend/Backend.h"

namespace headless {

using forms::TColor;
using forms::TFont;
using rtl::String;
namespace backend = forms::backend;

class Window;

class Control : public virtual backend::Control {
public:
    explicit Control(Window& parent) : parent_(parent) {}
    ~Control() override;

    backend::Bounds GetBounds() const override { return bounds; }
    void SetBounds(const backend::Bounds& b) override { bounds = b; }
    void SetFont(const TFont& f) override { font = f; }
    void SetColor(TColor c) override { color = c; }
    String Text() const override { return text; }
    void SetText(const String& t) override { text = t; }
    bool Focused() const override;
    void SetFocus() override;
    void SetAccessibleName(const String& name) override { accessibleName = name; }

    backend::Bounds bounds;
    TFont font;
    TColor color = TColor::clWindow;
    String text;
    String accessibleName;

private:
    Window& parent_;
};

// A caption measures, in its font, |Font.Height| pixels high and half that wide per character.
class Label final : public Control, public backend::Label {
public:
    using Control::Control;
    backend::Bounds TextExtent() const override;
    void SetFocusControl(backend::Control* control) override { names = control; }

    backend::Control* names = nullptr;
};

class Edit final : public Control, public backend::Edit {
public:
    using Control::Control;
    void SetMaxLength(int limit) override { maxLength = limit; }
    void SetFocus() override;

    int maxLength = 0;
    bool allSelected = false;  // the whole text selected, as when the focus came by the keyboard
};

// A control that clicks (a button, a check box): tests click any of them through this base, and
// a kind that needs no record of its own beyond its interface is declared in Headless.cpp alone.
class Clickable : public Control {
public:
    Clickable(Window& parent, std::function<void()> clicked) : Control(parent), clicked_(std::move(clicked)) {}
    // A click, as the platform reports one: what the platform's own control does on a click
    // (a check box toggles itself) is done first.
    virtual void Click() { clicked_(); }

private:
    std::function<void()> clicked_;
};

class Button final : public Clickable, public backend::Button {
public:
    using Clickable::Clickable;
};

class Memo final : public Control, public backend::Memo {
public:
    using Control::Control;
    String LineBreak() const override { return u"\n"; }
    void Append(const String& more) override { text += more; }
    void SetReadOnly(bool value) override { readOnly = value; }
    void SetScrollBars(forms::TScrollStyle value) override { scrollBars = value; }

    bool readOnly = false;
    forms::TScrollStyle scrollBars = forms::TScrollStyle::ssNone;
};

class Window final : public backend::Window {
public:
    explicit Window(backend::WindowEvents& events) : events_(events) {}

    String Caption() const override { return caption; }
    void SetCaption(const String& value) override { caption = value; }
    void SetFrame(forms::TFormBorderStyle style, int width, int height, bool taskBar) override {
        borderStyle = style;
        clientWidth = width;
        clientHeight = height;
        onTaskBar = taskBar;
    }
    int ClientWidth() const override { return clientWidth; }
    int ClientHeight() const override { return clientHeight; }
    void SetColor(TColor value) override { color = value; }
    int PixelsPerInch() const override;
    bool Visible() const override { return visible; }
    void Show(bool centre) override {
        visible = true;
        centred = centred || centre;
    }
    void Hide() override { visible = false; }
    backend::Control* FocusedControl() const override { return focus; }
    void SetTabOrder(const std::vector<backend::Control*>& order) override { tabOrder = order; }

    // What the user does to the window, as the platform reports it.
    void PressTab(bool forward) { events_.TabPressed(forward); }
    void Activate() { events_.Activated(); }
    void PressCloseBox() { events_.CloseRequested(); }
    void MoveToScreenOf(int pixelsPerInch) { events_.DensityChanged(pixelsPerInch); }

    String caption;
    forms::TFormBorderStyle borderStyle = forms::TFormBorderStyle::bsSizeable;
    int clientWidth = 0;
    int clientHeight = 0;
    bool onTaskBar = false;
    TColor color = TColor::clBtnFace;
    bool visible = false;
    bool centred = false;
    Control* focus = nullptr;
    std::vector<backend::Control*> tabOrder;

private:
    backend::WindowEvents& events_;
};

class Platform final : public backend::Platform {
public:
    void Initialize() override { ++initialized; }
    void Finish() override { ++finished; }
    String ProgramName() const override { return u"tests.exe"; }
    std::optional<std::string> FormDescription(const String& className) const override;
    std::unique_ptr<backend::Window> NewWindow(backend::WindowEvents& events) override {
        return std::make_unique<Window>(events);
    }
    // The loop waits for nothing: it runs what the test gives it to do while it runs.
    void RunMessageLoop() override {
        ++loopsRun;
        if (duringLoop) duringLoop();
    }
    void ProcessMessages() override {}
    void Quit() override { ++quitCalls; }
    void ShowError(const backend::Window*, const String& title, const String& text) override {
        if (whileShowingError) whileShowingError();
        errors.emplace_back(title, text);
    }

    // The screen's density, and the tests' stand-in for the program's resources.
    std::map<String, std::string> descriptions;
    int pixelsPerInch = 96;
    std::function<void()> duringLoop;
    std::function<void()> whileShowingError;  // what showing a message box also does, or throws
    int initialized = 0;
    int finished = 0;
    int loopsRun = 0;
    int quitCalls = 0;
    std::vector<std::pair<String, String>> errors;  // title and text of each message box
};

// This process's platform.
Platform& ThePlatform();

}  // namespace headless
