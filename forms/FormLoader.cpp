#include "forms/FormLoader.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "forms/Button.h"
#include "forms/Edit.h"
#include "forms/Label.h"
#include "forms/Memo.h"

namespace forms {

int ScaleLength(int value, int to, int from) {
    int64_t product = int64_t{value} * to;
    int64_t half = from / 2;
    return static_cast<int>(product >= 0 ? (product + half) / from : (product - half) / from);
}

namespace {

[[noreturn]] void Fail(const FormProperty& p, const std::string& message) {
    throw FormDescriptionError(p.line, p.name + ": " + message);
}

void ExpectKind(const FormProperty& p, FormValue::Kind kind, const char* what) {
    if (p.value.kind != kind) Fail(p, std::string("expected ") + what);
}

int32_t IntegerOf(const FormProperty& p, int32_t min = INT32_MIN) {
    ExpectKind(p, FormValue::Kind::Integer, "an integer");
    if (p.value.integer < min) Fail(p, "must be at least " + std::to_string(min));
    return p.value.integer;
}

const String& StringOf(const FormProperty& p) {
    ExpectKind(p, FormValue::Kind::Text, "a string in double quotes");
    return p.value.text;
}

// An identifier out of a fixed set of choices.
template <class T>
T ChoiceOf(const FormValue& value, const FormProperty& p, std::initializer_list<std::pair<const char16_t*, T>> choices) {
    std::string names;
    for (const auto& [name, choice] : choices) {
        if (value.kind == FormValue::Kind::Identifier && value.text == name) return choice;
        names += (names.empty() ? "" : ", ") + ToUtf8(name);
    }
    Fail(p, "expected one of " + names);
}

template <class T>
T ChoiceOf(const FormProperty& p, std::initializer_list<std::pair<const char16_t*, T>> choices) {
    return ChoiceOf(p.value, p, choices);
}

bool BoolOf(const FormProperty& p) { return ChoiceOf<bool>(p, {{u"true", true}, {u"false", false}}); }

TColor ColorOf(const FormProperty& p) {
    return ChoiceOf<TColor>(p, {{u"clBtnFace", TColor::clBtnFace},
                                {u"clWindow", TColor::clWindow},
                                {u"clWindowText", TColor::clWindowText}});
}

class Loader {
public:
    Loader(TForm& form, const TEventHandlers& handlers) : form_(form), handlers_(handlers) {}

    void Load(const FormObject& description, const String& className) {
        if (FromUtf8(description.className) != className)
            throw FormDescriptionError(description.line, "the description is of " + description.className +
                                                             ", not of " + ToUtf8(className));
        ReadDesignDensity(description);
        form_.SetName(FromUtf8(description.name));
        ApplyFormProperties(description);
        for (const auto& child : description.children) MakeControl(child);
    }

private:
    int Scale(int value) const { return ScaleLength(value, form_.PixelsPerInch(), designPixelsPerInch_); }

    void ReadDesignDensity(const FormObject& description) {
        for (const auto& p : description.properties)
            if (p.name == "PixelsPerInch") designPixelsPerInch_ = IntegerOf(p, 1);
    }

    // Font.Name, Font.Height, Font.Color and Font.Style; false for any other property.
    bool ApplyFontProperty(TFont& font, const FormProperty& p) const {
        if (p.name == "Font.Name") {
            font.Name = StringOf(p);
            if (font.Name.empty()) Fail(p, "the font needs a name");
        } else if (p.name == "Font.Height") {
            font.Height = Scale(IntegerOf(p));
            if (font.Height == 0) Fail(p, "the font needs a height");
        } else if (p.name == "Font.Color") {
            font.Color = ColorOf(p);
        } else if (p.name == "Font.Style") {
            ExpectKind(p, FormValue::Kind::List, "a list of styles in brackets");
            font.Style.clear();
            for (const auto& item : p.value.items)
                font.Style.insert(ChoiceOf<TFontStyle>(item, p, {{u"fsBold", TFontStyle::fsBold},
                                                                 {u"fsItalic", TFontStyle::fsItalic},
                                                                 {u"fsUnderline", TFontStyle::fsUnderline},
                                                                 {u"fsStrikeOut", TFontStyle::fsStrikeOut}}));
        } else {
            return false;
        }
        return true;
    }

    void ApplyFormProperties(const FormObject& description) {
        TFont font = form_.Font();
        int clientWidth = form_.ClientWidth();
        int clientHeight = form_.ClientHeight();
        for (const auto& p : description.properties) {
            if (ApplyFontProperty(font, p) || p.name == "PixelsPerInch") continue;
            if (p.name == "Caption") {
                form_.SetCaption(StringOf(p));
            } else if (p.name == "BorderStyle") {
                form_.SetBorderStyle(ChoiceOf<TFormBorderStyle>(
                    p, {{u"bsSizeable", TFormBorderStyle::bsSizeable}, {u"bsDialog", TFormBorderStyle::bsDialog}}));
            } else if (p.name == "Position") {
                form_.SetPosition(ChoiceOf<TPosition>(
                    p, {{u"poDefault", TPosition::poDefault}, {u"poDesktopCenter", TPosition::poDesktopCenter}}));
            } else if (p.name == "ClientWidth") {
                clientWidth = Scale(IntegerOf(p, 0));
            } else if (p.name == "ClientHeight") {
                clientHeight = Scale(IntegerOf(p, 0));
            } else if (p.name == "Color") {
                form_.SetColor(ColorOf(p));
            } else {
                Fail(p, "a form has no such property");
            }
        }
        form_.SetFont(font);
        form_.SetClientSize(clientWidth, clientHeight);
    }

    // A new control, owned (and in the end destroyed) by the form.
    TControl* NewControl(const FormObject& object) const {
        const std::string& kind = object.className;
        if (kind == "TLabel") return new TLabel(form_);
        if (kind == "TEdit") return new TEdit(form_);
        if (kind == "TButton") return new TButton(form_);
        if (kind == "TMemo") return new TMemo(form_);
        throw FormDescriptionError(object.line, "unknown control class " + kind +
                                                    " (a form holds TLabel, TEdit, TButton and TMemo)");
    }

    void MakeControl(const FormObject& object) {
        const String name = FromUtf8(object.name);
        if (form_.FindComponent(name))
            throw FormDescriptionError(object.line, "a second control named " + object.name);
        if (!object.children.empty())
            throw FormDescriptionError(object.children.front().line, object.className + " cannot hold other objects");

        TControl* control = NewControl(object);
        control->SetName(name);
        TFont font = form_.Font();  // a control starts with the form's font
        int bounds[4] = {control->Left(), control->Top(), control->Width(), control->Height()};
        static constexpr const char* kBoundsNames[4] = {"Left", "Top", "Width", "Height"};

        for (const auto& p : object.properties) {
            if (ApplyFontProperty(font, p)) continue;
            auto bound = std::find(std::begin(kBoundsNames), std::end(kBoundsNames), p.name);
            if (bound != std::end(kBoundsNames)) {
                int index = static_cast<int>(bound - std::begin(kBoundsNames));
                bounds[index] = Scale(IntegerOf(p, index < 2 ? INT32_MIN : 0));
            } else if (p.name == "TabOrder" && control->CanFocus()) {
                control->SetTabOrder(IntegerOf(p, 0));
            } else if (!ApplyOwnProperty(*control, p)) {
                Fail(p, "a " + object.className + " has no such property");
            }
        }
        control->SetFont(font);
        control->SetBounds(bounds[0], bounds[1], bounds[2], bounds[3]);
    }

    // The properties of one kind of control; false for a name that kind does not have.
    bool ApplyOwnProperty(TControl& control, const FormProperty& p) const {
        if (auto* label = dynamic_cast<TLabel*>(&control)) {
            if (p.name == "Caption") label->SetCaption(StringOf(p));
            else if (p.name == "AutoSize") label->SetAutoSize(BoolOf(p));
            else return false;
        } else if (auto* edit = dynamic_cast<TEdit*>(&control)) {
            if (p.name == "Text") edit->SetText(StringOf(p));
            else if (p.name == "MaxLength") edit->SetMaxLength(IntegerOf(p, 0));
            else return false;
        } else if (auto* button = dynamic_cast<TButton*>(&control)) {
            if (p.name == "Caption") button->SetCaption(StringOf(p));
            else if (p.name == "OnClick") button->OnClick = Handler(p);
            else return false;
        } else if (auto* memo = dynamic_cast<TMemo*>(&control)) {
            if (p.name == "Lines") SetLines(*memo, p);
            else if (p.name == "ReadOnly") memo->SetReadOnly(BoolOf(p));
            else if (p.name == "ScrollBars")
                memo->SetScrollBars(ChoiceOf<TScrollStyle>(p, {{u"ssNone", TScrollStyle::ssNone},
                                                               {u"ssHorizontal", TScrollStyle::ssHorizontal},
                                                               {u"ssVertical", TScrollStyle::ssVertical},
                                                               {u"ssBoth", TScrollStyle::ssBoth}}));
            else return false;
        } else {
            return false;
        }
        return true;
    }

    static void SetLines(TMemo& memo, const FormProperty& p) {
        ExpectKind(p, FormValue::Kind::List, "a list of strings in brackets");
        memo.Lines().Clear();
        for (const auto& item : p.value.items) {
            if (item.kind != FormValue::Kind::Text) Fail(p, "every line must be a string in double quotes");
            memo.Lines().Add(item.text);
        }
    }

    TNotifyEvent Handler(const FormProperty& p) const {
        ExpectKind(p, FormValue::Kind::Identifier, "the name of a handler");
        for (const auto& [name, handler] : handlers_)
            if (name == p.value.text) return handler;
        Fail(p, "the form has no handler named " + ToUtf8(p.value.text));
    }

    TForm& form_;
    const TEventHandlers& handlers_;
    int designPixelsPerInch_ = 96;
};

}  // namespace

void LoadForm(TForm& form, const FormObject& description, const String& className, const TEventHandlers& handlers) {
    Loader(form, handlers).Load(description, className);
}

}  // namespace forms
