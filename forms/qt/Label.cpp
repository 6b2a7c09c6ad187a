// The Qt label: a QLabel on the form's window, and its maker.
#include <QFontMetrics>
#include <QLabel>
#include <QTextLayout>

#include <cmath>

#include "forms/qt/Shared.h"

namespace forms::qt {

namespace {

// Plain text on the form's colour, measured in its font to size itself.
class Label final : public Control, public backend::Label {
public:
    explicit Label(backend::Window& form) : Control(form, MakeLabel(), QPalette::Window, QPalette::WindowText) {}

    String Text() const override { return FromQString(Widget()->text()); }
    void SetText(const String& text) override {
        Widget()->setText(ToQString(text));
        NameBuddy();
    }

    // The caption as it is drawn: the characters its font lacks are drawn by other fonts, whose
    // lines may be taller (a full-width bracket from a CJK font in a Latin face), so the height is
    // that of the laid-out line, which spans the ascent and descent of every font it uses.
    backend::Bounds TextExtent() const override {
        QTextLayout layout(Widget()->text(), Widget()->font());
        QTextOption option(Widget()->alignment());
        option.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        if (!line.isValid()) return {0, 0, 0, QFontMetrics(Widget()->font()).height()};
        return {0, 0, static_cast<int>(std::ceil(line.naturalTextWidth())),
                static_cast<int>(std::ceil(line.ascent() + line.descent()))};
    }

    // The label becomes the control's buddy, and its caption the control's accessible name.
    void SetFocusControl(backend::Control* control) override {
        Widget()->setBuddy(control ? dynamic_cast<const Control&>(*control).Widget() : nullptr);
        NameBuddy();
    }

private:
    static QLabel* MakeLabel() {
        auto* label = new QLabel;
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setAutoFillBackground(true);
        return label;
    }
    QLabel* Widget() const { return static_cast<QLabel*>(Control::Widget()); }

    // The caption without what only introduces the field on screen ("小数位数 = " names the
    // field "小数位数").
    void NameBuddy() const {
        QWidget* buddy = Widget()->buddy();
        if (!buddy) return;
        QString name = Widget()->text();
        while (!name.isEmpty() && QStringLiteral(" =:：").contains(name.back())) name.chop(1);
        buddy->setAccessibleName(name);
    }
};

}  // namespace

}  // namespace forms::qt

namespace forms::backend {

std::unique_ptr<Label> NewLabel(Window& parent) { return std::make_unique<qt::Label>(parent); }

}  // namespace forms::backend
