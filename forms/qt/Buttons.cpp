// The Qt buttons: the base of every kind over one of Qt's buttons, the push button, and its
// maker.
#include <QAbstractButton>
#include <QKeyEvent>
#include <QPushButton>

#include <utility>

#include "forms/qt/Shared.h"

namespace forms::qt {

namespace {

// A control that is one of Qt's buttons (a push button, a check box): its clicks reach the
// function it was made with, and its caption is the button's text.
class Clickable : public Control {
public:
    // background and text: the palette roles the kind paints its face and caption with (a push
    // button its Button and ButtonText, a check box its Window and WindowText).
    Clickable(backend::Window& form, QAbstractButton* button, QPalette::ColorRole background, QPalette::ColorRole text,
              std::function<void()> clicked)
        : Control(form, button, background, text) {
        QObject::connect(button, &QAbstractButton::clicked, [clicked = std::move(clicked)] { clicked(); });
    }

    String Text() const override { return FromQString(Widget()->text()); }
    void SetText(const String& text) override { Widget()->setText(ToQString(text)); }

protected:
    QAbstractButton* Widget() const { return static_cast<QAbstractButton*>(Control::Widget()); }
};

// A push button that is never a default button, so Enter elsewhere on the form does not press it.
// While it has the focus it takes Enter (keypad Enter too) as Space, as a focused push button does
// on Windows: a keyboard user who tabbed to it presses it either way. Qt's push buttons take Enter
// only as a dialog's default buttons, which these are not.
class PushButton final : public QPushButton {
public:
    PushButton() {
        setAutoDefault(false);
        setDefault(false);
    }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
        if (enter && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            e->accept();
            click();
            return;
        }
        QPushButton::keyPressEvent(e);
    }
};

class Button final : public Clickable, public backend::Button {
public:
    Button(backend::Window& form, std::function<void()> clicked)
        : Clickable(form, new PushButton, QPalette::Button, QPalette::ButtonText, std::move(clicked)) {}
};

}  // namespace

}  // namespace forms::qt

namespace forms::backend {

std::unique_ptr<Button> NewButton(Window& parent, std::function<void()> clicked) {
    return std::make_unique<qt::Button>(parent, std::move(clicked));
}

}  // namespace forms::backend
