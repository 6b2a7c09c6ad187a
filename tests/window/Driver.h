#pragma once
// What the window tests need of a backend: to drive the live window as a user would and read
// back what it shows. Each backend's test folder implements these (tests/win32/Driver.cpp,
// tests/qt/Driver.cpp) with real messages or events on its own windows, reached through the
// backend's NativeOf alone (forms/win32/NativeOf.h, forms/qt/NativeOf.h); the window tests
// (WindowTests.cpp) are written once over them.
//
// Lengths are pixels of the layout (the forms' own unit: the screen's pixels on Win32, Qt's
// logical pixels), within the form's client area unless said otherwise.

#include <cstdint>
#include <ostream>
#include <string>

#include "forms/Color.h"
#include "forms/Control.h"
#include "forms/Form.h"
#include "rtl/Text.h"

namespace driver {

using rtl::String;

struct Rect {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};
inline void PrintTo(const Rect& r, std::ostream* out) {
    *out << r.width << "x" << r.height << " at (" << r.left << ", " << r.top << ")";
}

struct Size {
    int width = 0, height = 0;
    bool operator==(const Size&) const = default;
};
inline void PrintTo(const Size& s, std::ostream* out) { *out << s.width << "x" << s.height; }

// A control's font as its native object holds it. Face as the backend resolves it (ResolvedFace),
// height by the forms' convention (negative: the em in pixels), weight 400 normal, 700 bold.
struct Font {
    String face;
    int height = 0;
    int weight = 0;
    bool italic = false, underline = false, strikeOut = false;
};

struct Scrolling {
    bool horizontal = false;  // a horizontal scroll bar shown, or anything to scroll sideways
    bool vertical = false;    // a vertical scroll bar shown, with more to scroll to
};

// A message box the program showed, as the user saw it.
struct MessageBoxSeen {
    bool seen = false;
    String text, title;
    bool errorIcon = false;  // the system's error icon beside the text
};

// --- The window and the event loop
// Shows the form and waits until it is the active window.
bool ShowAndActivate(forms::TForm& form);
// Dispatches the events already waiting.
void ProcessEvents();
// The form's stored description as the test program carries it, by the form's class name.
std::string FormDescription(const String& className);

// --- Input, as the keyboard and mouse give it
enum class Key { Tab, ShiftTab, Return, KeypadEnter, Escape, Backspace, Delete, End, Space };
enum class EditCommand { SelectAll, Cut, Copy, Paste, Undo };
void Type(const forms::TControl& control, const String& characters);
// Characters an input method commits at once, as a composition ends.
void CommitFromInputMethod(const forms::TControl& control, const String& characters);
void Press(const forms::TControl& control, Key key);
void Command(const forms::TControl& control, EditCommand command);
void Click(const forms::TControl& button);
// Clicks a button whose handler shows a message box, closes the box and says what it showed.
MessageBoxSeen ClickAndCloseMessageBox(const forms::TControl& button);
void Focus(const forms::TControl& control);
// Another window becomes active, then the form again; false when either did not.
bool LeaveAndComeBack(const forms::TForm& form);
void PutOnClipboard(const String& text);
String ClipboardText();

// --- What the window shows
String Caption(const forms::TForm& form);
// An edit's or memo's text, or a label's or button's caption. A memo's lines end in LineBreak.
String Text(const forms::TControl& control);
String LineBreak();
String SelectedText(const forms::TControl& edit);
int MaxLength(const forms::TControl& edit);
bool ReadOnly(const forms::TControl& memo);
// Whether Enter anywhere on the form would press the button: a default button, or one that
// makes itself the default when it has the focus.
bool ActsAsDefault(const forms::TControl& button);
// The control of the form that has the keyboard focus, or nullptr.
const forms::TControl* Focused(const forms::TForm& form);
bool Visible(const forms::TForm& form);
// How many rows a memo shows its lines in, wrapped at its width.
int Rows(const forms::TControl& memo);
Scrolling ScrollingOf(const forms::TControl& memo);

// --- Geometry and looks
Rect ClientRect(const forms::TForm& form);  // left and top 0
Rect Bounds(const forms::TControl& control);
// The window with the frame around it, and the desktop it is on, in desktop coordinates.
Rect Frame(const forms::TForm& form);
Rect Desktop(const forms::TForm& form);
// The density the forms lay themselves out at, and the screen's in device pixels per inch with
// the device pixels per layout pixel: Qt may scale its layout pixels itself.
int LayoutDpi();
int DeviceDpi(const forms::TForm& form);
double DevicePixelRatio(const forms::TForm& form);
Font FontOf(const forms::TControl& control);
// The face the backend's fonts take for a face the description names.
String ResolvedFace(const String& face);
// The size of a text in a face at a height (forms' convention), drawn on the control.
Size TextExtent(const forms::TControl& control, const String& face, int height, const String& text);
// Colours as 0xRRGGBB: a pixel of the form's client area, the centre pixel of a control, and
// what the system's scheme gives a role.
uint32_t PixelAt(const forms::TForm& form, int x, int y);
uint32_t CentrePixel(const forms::TControl& control);
uint32_t SystemColour(forms::TColor colour);

// How many top-level windows this program has, shown or not.
int TopLevelWindows();

}  // namespace driver
