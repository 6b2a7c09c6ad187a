#pragma once
// What a platform must provide for the layer: this header is the whole of it. The portable
// classes (TApplication, TForm, TControl and the controls) hold every behaviour and reach the
// platform only through the interfaces below. A backend derives a class from each and returns
// them from its Platform and from the makers of controls; one it does not finish stays
// abstract, and the compiler says so where the backend makes one.
//
// Each kind of control has its maker declared here, beside its interface, as a free function
// that each backend defines beside its class of that kind; a backend that lacks one fails to
// link, naming the maker. A new kind thus changes this header and each backend's source of its
// kinds (docs/extending.md names them), and no backend's own headers.
//
// Each value has one home. What a native control holds itself (a control's text, which the user
// may change, its bounds, the focus) lives there and is read back through these interfaces;
// what only the program sets (a memo's ReadOnly and ScrollBars, an edit's MaxLength, a font, a
// colour, an accessible name) lives in the portable control, which hands each change to the
// backend. A backend keeps such a value only where the platform needs it again: to act on it (an
// input filter's limit), to answer the platform (the colours it asks for at each paint), or to
// put it on a native control made anew (forms/win32's Control::Apply).
//
// Lengths are pixels of the screen; positions are within the form's client area. No failure
// may unwind through a backend's event handling: the callbacks it is given (WindowEvents, a
// button's click) catch their own.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "forms/Color.h"
#include "forms/Font.h"
#include "forms/FormStyles.h"
#include "rtl/Text.h"

namespace forms::backend {

using rtl::String;

class Window;

struct Bounds {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    bool operator==(const Bounds&) const = default;
};

// A control: a child window of its form's window. Each kind below adds what it needs; a
// backend's own base class of its controls derives from this one virtually, as the kinds do.
class Control {
public:
    virtual ~Control() = default;

    virtual Bounds GetBounds() const = 0;
    virtual void SetBounds(const Bounds& bounds) = 0;
    // The font, its colour included.
    virtual void SetFont(const TFont& font) = 0;
    // The background.
    virtual void SetColor(TColor color) = 0;
    // A label's or a button's caption, an edit's or a memo's content.
    virtual String Text() const = 0;
    virtual void SetText(const String& text) = 0;
    virtual bool Focused() const = 0;
    // What assistive technology calls the control, for one that no label names.
    virtual void SetAccessibleName(const String& name) = 0;
    // Gives the control the keyboard focus; an edit selects its text, as a user who comes to it
    // by the keyboard expects.
    virtual void SetFocus() = 0;
};

class Label : public virtual Control {
public:
    // The room the caption takes on one line in the label's font: what an AutoSize label
    // sizes itself to.
    virtual Bounds TextExtent() const = 0;
    // The control this label names: assistive technology announces that control by the
    // label's caption. nullptr for none.
    virtual void SetFocusControl(Control* control) = 0;
};
std::unique_ptr<Label> NewLabel(Window& parent);

class Edit : public virtual Control {
public:
    // The most characters the field admits, typed or pasted; 0 for the platform's own limit.
    virtual void SetMaxLength(int maxLength) = 0;
};
std::unique_ptr<Edit> NewEdit(Window& parent);

// Never a default or cancel button.
class Button : public virtual Control {};
// Its clicks reach `clicked`.
std::unique_ptr<Button> NewButton(Window& parent, std::function<void()> clicked);

// Multi-line text whose lines wrap at its width, unless it scrolls horizontally.
class Memo : public virtual Control {
public:
    // What ends each line in the memo's text.
    virtual String LineBreak() const = 0;
    // Adds text at the end. Where the caret goes is the platform's: where a reader who comes to
    // the memo best meets what was added.
    virtual void Append(const String& text) = 0;
    // Read-only text can still be scrolled, selected and copied.
    virtual void SetReadOnly(bool readOnly) = 0;
    virtual void SetScrollBars(TScrollStyle scrollBars) = 0;
};
std::unique_ptr<Memo> NewMemo(Window& parent);

// What a form's window tells its form.
class WindowEvents {
public:
    // The close box, or the system's close command.
    virtual void CloseRequested() = 0;
    // Tab (forward) or Shift+Tab, with the focus in the window.
    virtual void TabPressed(bool forward) = 0;
    // The window became active and the platform gave none of its controls the focus itself.
    virtual void Activated() = 0;
    // The window's density changed: it moved to a screen of another density, or the user
    // changed the scale. The form lays itself out anew at the new density.
    virtual void DensityChanged(int pixelsPerInch) = 0;

protected:
    ~WindowEvents() = default;
};

// A form's top-level window: the parent of its controls, made by the makers above.
class Window {
public:
    virtual ~Window() = default;

    virtual String Caption() const = 0;
    virtual void SetCaption(const String& caption) = 0;
    // The frame of the border style around a client area of the given size; onTaskBar: the
    // window carries the program's taskbar button.
    virtual void SetFrame(TFormBorderStyle style, int clientWidth, int clientHeight, bool onTaskBar) = 0;
    virtual int ClientWidth() const = 0;
    virtual int ClientHeight() const = 0;
    virtual void SetColor(TColor color) = 0;
    // The density of the screen the window is on, in pixels per inch.
    virtual int PixelsPerInch() const = 0;

    virtual bool Visible() const = 0;
    // Shows and activates the window; `centre`: first places it, frame included, in the middle
    // of the desktop.
    virtual void Show(bool centre) = 0;
    virtual void Hide() = 0;

    // The control that has the focus or, while the window is inactive, will get it back;
    // nullptr when the platform knows of none.
    virtual Control* FocusedControl() const = 0;
    // The focusable controls in the order Tab visits them, for platforms that keep one.
    virtual void SetTabOrder(const std::vector<Control*>& order) = 0;
};

// The platform itself: start and end, the program's stored form descriptions, the
// message loop and message boxes.
class Platform {
public:
    virtual ~Platform() = default;

    // Prepares the platform for windows; called before the first one is made.
    virtual void Initialize() = 0;
    // Releases what Initialize took, once the last window has gone.
    virtual void Finish() = 0;

    // The program's file name, without its folder.
    virtual String ProgramName() const = 0;
    // The description stored for a form class; nullopt when the program holds none.
    virtual std::optional<std::string> FormDescription(const String& className) const = 0;

    virtual std::unique_ptr<Window> NewWindow(WindowEvents& events) = 0;

    // Dispatches messages until Quit is called.
    virtual void RunMessageLoop() = 0;
    // Dispatches the messages already waiting, then returns.
    virtual void ProcessMessages() = 0;
    // Ends the message loop once the messages already waiting have been dispatched.
    virtual void Quit() = 0;

    // A modal message box showing a failure; owner: the window it belongs to, if any.
    virtual void ShowError(const Window* owner, const String& title, const String& text) = 0;
};

// The platform the program was linked with: each backend defines it.
Platform& ThePlatform();

}  // namespace forms::backend
