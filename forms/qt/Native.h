#pragma once
// What the Qt backend's sources share: texts between the layer's String and QString, fonts,
// colours, and the native widgets behind forms and controls (WindowOf and WidgetOf, for tests
// that drive and read them).

#include <QPalette>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

#include "forms/Backend.h"
#include "forms/Control.h"
#include "forms/Form.h"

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

// A control's widget, a child of its form's window, with the palette roles it paints its
// background and its text with.
class Control : public virtual backend::Control {
public:
    Control(QWidget* parent, QWidget* widget, QPalette::ColorRole background, QPalette::ColorRole text);

    QWidget* Widget() const { return widget_.get(); }
    // The control whose widget this is, or nullptr.
    static Control* Of(const QWidget* widget);

    backend::Bounds GetBounds() const override;
    void SetBounds(const backend::Bounds& bounds) override;
    void SetFont(const TFont& font) override;
    void SetColor(TColor color) override;
    bool Focused() const override;
    void SetFocus() override;

private:
    std::unique_ptr<QWidget> widget_;
    QPalette::ColorRole backgroundRole_;
    QPalette::ColorRole textRole_;
};

// A form's window. It hands the close box, Tab and activation to the form, so that closing,
// the tab order and the focus follow the layer's rules.
class Window final : public QWidget, public backend::Window {
public:
    explicit Window(backend::WindowEvents& events);

    String Caption() const override;
    void SetCaption(const String& caption) override;
    void SetFrame(TFormBorderStyle style, int clientWidth, int clientHeight, bool onTaskBar) override;
    int ClientWidth() const override { return width(); }
    int ClientHeight() const override { return height(); }
    void SetColor(TColor color) override;
    int PixelsPerInch() const override;
    bool Visible() const override { return isVisible(); }
    void Show(bool centre) override;
    void Hide() override { hide(); }
    backend::Control* FocusedControl() const override;
    void SetTabOrder(const std::vector<backend::Control*>& order) override;
    std::unique_ptr<backend::Label> NewLabel() override;
    std::unique_ptr<backend::Edit> NewEdit() override;
    std::unique_ptr<backend::Button> NewButton(std::function<void()> clicked) override;
    std::unique_ptr<backend::Memo> NewMemo() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool event(QEvent* event) override;

private:
    // Centres the window, frame included, on the desktop.
    void Centre();

    backend::WindowEvents& events_;
    bool centrePending_ = false;      // centred before the window manager had framed the window
};

// The native widgets behind a form and a control: for tests that drive and read them.
QWidget* WindowOf(const TForm& form);
QWidget* WidgetOf(const TControl& control);

}  // namespace forms::qt
