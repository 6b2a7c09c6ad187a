#pragma once
// How a class tells the form loader what its description may set. Each class declares its
// stored properties next to itself, in its ClassInfo(): a name and a setter that reads the
// value through TPropertyValue, which checks the value's kind and range and scales lengths to
// the screen. The loader looks properties up by name, in the class and then in its bases.

#include <cstdint>
#include <set>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/Component.h"
#include "forms/description/FormDescription.h"
#include "forms/Font.h"

namespace forms {

class TControl;
class TControlParent;

// The handlers a form class offers to its description, by name.
using TEventHandlers = std::vector<std::pair<String, TNotifyEvent>>;

// A property's value from a description, as its setter reads it. Every reader fails with a
// FormDescriptionError naming the property's line when the value is of another kind or out of
// range.
class TPropertyValue {
public:
    // The density the description was made at and the one the form is at; the handlers of the
    // form being made.
    struct Context {
        int designPixelsPerInch;
        int pixelsPerInch;
        const TEventHandlers& handlers;
        // What is left to do once every control has been made: bind references between them.
        std::vector<std::function<void(TComponent& form)>>& fixups;
    };

    TPropertyValue(const FormProperty& property, const Context& context) : property_(property), context_(context) {}

    // Lengths follow the screen's density: scaled once from the design's, and within what a
    // screen's coordinates hold (16 bits, as window systems keep them).
    int Position() const;  // a left or top edge, which may be negative
    int Size() const;      // a width or height
    int FontHeight() const;

    int32_t Integer(int32_t min, int32_t max) const;
    const String& Text() const;
    bool Bool() const;
    std::vector<String> Texts() const;  // a list of strings
    TNotifyEvent Handler() const;       // the form's handler of that name

    template <class E>
    E Choice() const {
        return ChoiceOf<E>(property_.value);
    }
    template <class E>
    std::set<E> Choices() const {
        Expect(FormValue::Kind::List, "a list in brackets");
        std::set<E> chosen;
        for (const auto& item : property_.value.items) chosen.insert(ChoiceOf<E>(item));
        return chosen;
    }

    // Another control of the form, named by an identifier: `bind` gets it once every control
    // has been made.
    template <class T>
    void Reference(std::function<void(T&)> bind) const {
        Expect(FormValue::Kind::Identifier, "the name of a control");
        context_.fixups.push_back([name = property_.value.text, bind = std::move(bind), line = property_.line,
                                   what = property_.name](TComponent& form) {
            auto* found = dynamic_cast<T*>(form.FindComponent(name));
            if (!found) throw FormDescriptionError(line, what + ": the form has no control named " + ToUtf8(name));
            bind(*found);
        });
    }

    [[noreturn]] void Fail(const std::string& message) const;

private:
    void Expect(FormValue::Kind kind, const char* what) const;
    int Scaled(int64_t min, int64_t max) const;

    template <class E>
    E ChoiceOf(const FormValue& value) const {
        std::string names;
        for (const auto& [name, choice] : EnumNames(E{})) {
            if (value.kind == FormValue::Kind::Identifier && value.text == FromUtf8(std::string(name))) return choice;
            names += (names.empty() ? "" : ", ") + std::string(name);
        }
        Fail("expected one of " + names);
    }

    const FormProperty& property_;
    const Context& context_;
};

struct TPropertyInfo {
    std::string_view name;
    std::function<void(TComponent& object, const TPropertyValue& value)> set;
    // A length or a font height: set again when the form moves to another density.
    bool scaled = false;
};

// A property of class T, its setter written against T.
template <class T>
TPropertyInfo Property(std::string_view name, void (*set)(T& object, const TPropertyValue& value)) {
    return {name, [set](TComponent& object, const TPropertyValue& value) { set(static_cast<T&>(object), value); }};
}

// A property of class T that follows the screen's density.
template <class T>
TPropertyInfo ScaledProperty(std::string_view name, void (*set)(T& object, const TPropertyValue& value)) {
    TPropertyInfo property = Property<T>(name, set);
    property.scaled = true;
    return property;
}

// What the loader knows of a class: its name, the class it derives from, its own properties
// and, for a control a description may make, how to make one on a form.
struct TClassInfo {
    std::string_view name;
    const TClassInfo* base = nullptr;
    std::vector<TPropertyInfo> properties;
    TControl* (*make)(TControlParent& parent) = nullptr;

    // The property of that name, here or in a base; nullptr when there is none.
    const TPropertyInfo* FindProperty(std::string_view propertyName) const;
};

// The control classes a description may make. Each control class registers itself from its own
// source, so that the loader keeps no list of them:
//     [[maybe_unused]] const bool registered = RegisterControlClass(&TButton::ClassInfo);
// Returns true, for that variable. (The layer is linked whole, so that no registration is left
// out for want of a reference.)
bool RegisterControlClass(const TClassInfo& (*classInfo)());
// Every class registered, by name.
std::vector<const TClassInfo*> ControlClasses();

// The font's properties (Font.Name, Font.Height, Font.Color, Font.Style) of a class with a
// Font() and a SetFont(): forms and controls alike.
template <class T>
std::vector<TPropertyInfo> FontProperties() {
    return {
        Property<T>("Font.Name", [](T& object, const TPropertyValue& value) {
            TFont font = object.Font();
            font.Name = value.Text();
            if (font.Name.empty()) value.Fail("the font needs a name");
            object.SetFont(font);
        }),
        ScaledProperty<T>("Font.Height", [](T& object, const TPropertyValue& value) {
            TFont font = object.Font();
            font.Height = value.FontHeight();
            object.SetFont(font);
        }),
        Property<T>("Font.Color", [](T& object, const TPropertyValue& value) {
            TFont font = object.Font();
            font.Color = value.Choice<TColor>();
            object.SetFont(font);
        }),
        Property<T>("Font.Style", [](T& object, const TPropertyValue& value) {
            TFont font = object.Font();
            font.Style = value.Choices<TFontStyle>();
            object.SetFont(font);
        }),
    };
}

}  // namespace forms
