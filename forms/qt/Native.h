#pragma once
// What the Qt backend's classes share: the native widgets behind TControl and TForm, texts
// between the layer's String and QString, fonts, colours and the screen's density. Included by
// the backend and by tests that read the live widgets back; never by ui/ or calc/.

#include <QPalette>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

#include "forms/Color.h"
#include "forms/Control.h"
#include "forms/Font.h"
#include "forms/Form.h"
#include "rtl/Text.h"

class QFont;

namespace forms::qt {

// QString is UTF-16 too: the code units carry over as they are.
inline QString ToQString(const String& text) {
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}
inline String FromQString(const QString& text) {
    return String(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size()));
}

// The system colour of a role in the application's palette.
QColor SystemColor(TColor color);

// The native font for a font as a control asks for it: the face resolved to an installed family
// (see InstallFaces), a negative height taken as the pixel height of the characters without
// internal leading (the em), a positive one as the height of the character cell.
QFont MakeFont(const TFont& font);

// Makes the faces the forms name available under their names: loads faces Debian keeps out of
// the system's font configuration, and substitutes installed families for the others.
void InstallFaces();

// Logical dots per inch of the primary screen, rounded: the density the forms scale to.
int ScreenPixelsPerInch();

// The native widgets behind a form and a control: for tests that drive and read them.
QWidget* WindowOf(const TForm& form);
QWidget* WidgetOf(const TControl& control);

// The control of a form whose native widget is `widget`, or nullptr.
TControl* ControlOf(const TForm& form, const QWidget* widget);

// The form's native window. It hands the close box, Tab and activation to the form, so that
// closing, the tab order and the focus follow the layer's rules.
class FormWindow final : public QWidget {
public:
    explicit FormWindow(TForm& form);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool event(QEvent* event) override;

private:
    TForm& form_;
};

// Runs an event, handing any failure to the application: no failure may unwind through Qt's
// event loop.
void Guarded(const std::function<void()>& event);

}  // namespace forms::qt

namespace forms {

struct TControl::Impl {
    // Takes the native control, a child of the form's window, and the palette roles it paints
    // its background and its text with.
    void Adopt(TControl& control, QWidget* native, QPalette::ColorRole background, QPalette::ColorRole text);
    QWidget* Widget() const { return widget.get(); }

    std::unique_ptr<QWidget> widget;
    QPalette::ColorRole backgroundRole = QPalette::Window;
    QPalette::ColorRole textRole = QPalette::WindowText;
};

struct TForm::Impl {
    QWidget* Window() const { return window.get(); }
    // Applies the frame of the border style and the client size.
    void ApplyFrame(TForm& form);
    // Centres the window, frame included, on the desktop.
    void Centre();
    // Qt's own focus chain in the form's tab order, for the focus it gives on activation.
    void ApplyTabOrder(const TForm& form);
    // Moves the focus to a control, selecting an edit's text as the user would expect when
    // the keyboard brings him there.
    void FocusControl(TControl& control);

    std::unique_ptr<qt::FormWindow> window;
    int clientWidth = 0;
    int clientHeight = 0;
    bool shown = false;
    bool centrePending = false;  // centred before the window manager had framed the window
};

}  // namespace forms
