#include "forms/FormLoader.h"

#include <array>
#include <climits>
#include <cstdint>
#include <string>

#include "forms/Button.h"
#include "forms/Edit.h"
#include "forms/Label.h"
#include "forms/Memo.h"

namespace forms {

namespace {

// The controls a description may make.
constexpr std::array kControlClasses = {&TLabel::ClassInfo, &TEdit::ClassInfo, &TButton::ClassInfo, &TMemo::ClassInfo};

const TClassInfo& ControlClass(const FormObject& object) {
    std::string known;
    for (auto info : kControlClasses) {
        if (info().name == object.className) return info();
        known += (known.empty() ? "" : ", ") + std::string(info().name);
    }
    throw FormDescriptionError(object.line, "unknown control class " + object.className + " (a form holds " + known + ")");
}

// Lengths at the description's density when it names one; the format's default otherwise.
constexpr int kDefaultPixelsPerInch = 96;

// What a walk over a form's description reads its values in: the description's density and
// the form's, the form's handlers, and the references to bind once every control is made.
class Walk {
public:
    Walk(const TForm& form, const FormObject& description, const TEventHandlers& handlers)
        : context_{DesignPixelsPerInch(description, handlers), form.PixelsPerInch(), handlers, fixups_} {}
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;

    const TPropertyValue::Context& Context() const { return context_; }
    void BindReferences(TForm& form) const {
        for (const auto& fixup : fixups_) fixup(form);
    }

private:
    int DesignPixelsPerInch(const FormObject& description, const TEventHandlers& handlers) {
        const TPropertyValue::Context unscaled{kDefaultPixelsPerInch, kDefaultPixelsPerInch, handlers, fixups_};
        int density = kDefaultPixelsPerInch;
        for (const auto& p : description.properties)
            if (p.name == "PixelsPerInch") density = TPropertyValue(p, unscaled).Integer(1, INT32_MAX);
        return density;
    }

    std::vector<std::function<void(TComponent&)>> fixups_;
    TPropertyValue::Context context_;
};

// Sets the object's properties as the description gives them; scaledOnly: those that follow
// the density alone, for a form that moved to another.
void SetProperties(TComponent& object, const TClassInfo& info, const FormObject& description,
                   const TPropertyValue::Context& context, bool scaledOnly = false) {
    for (const auto& p : description.properties) {
        const TPropertyInfo* property = info.FindProperty(p.name);
        if (!property) throw FormDescriptionError(p.line, p.name + ": a " + std::string(info.name) + " has no such property");
        if (!scaledOnly || property->scaled) property->set(object, TPropertyValue(p, context));
    }
}

bool Sets(const FormObject& description, std::string_view propertyName) {
    for (const auto& p : description.properties)
        if (p.name == propertyName) return true;
    return false;
}

void MakeControl(TForm& form, const FormObject& object, const TPropertyValue::Context& context) {
    const String name = FromUtf8(object.name);
    if (form.FindComponent(name)) throw FormDescriptionError(object.line, "a second control named " + object.name);
    if (!object.children.empty())
        throw FormDescriptionError(object.children.front().line, object.className + " cannot hold other objects");
    const TClassInfo& info = ControlClass(object);
    TControl* control = info.make(form);  // owned, and in the end destroyed, by the form
    control->SetName(name);
    SetProperties(*control, info, object, context);
}

}  // namespace

int64_t ScaleLength(int64_t value, int to, int from) {
    const int64_t product = value * to;
    const int64_t half = from / 2;
    return product >= 0 ? (product + half) / from : (product - half) / from;
}

void LoadForm(TForm& form, const FormObject& description, const String& className, const TEventHandlers& handlers) {
    if (FromUtf8(description.className) != className)
        throw FormDescriptionError(description.line,
                                   "the description is of " + description.className + ", not of " + ToUtf8(className));
    const Walk walk(form, description, handlers);
    form.SetName(FromUtf8(description.name));
    SetProperties(form, TForm::ClassInfo(), description, walk.Context());
    for (const auto& child : description.children) MakeControl(form, child, walk.Context());
    walk.BindReferences(form);
}

void RescaleForm(TForm& form, const FormObject& description) {
    const TEventHandlers noHandlers;
    const Walk walk(form, description, noHandlers);
    SetProperties(form, TForm::ClassInfo(), description, walk.Context(), true);
    for (const auto& child : description.children) {
        auto* control = form.FindComponent<TControl>(FromUtf8(child.name));
        if (!Sets(child, "Font.Height")) {  // the height it took from the form's font
            TFont font = control->Font();
            font.Height = form.Font().Height;
            control->SetFont(font);
        }
        SetProperties(*control, ControlClass(child), child, walk.Context(), true);
    }
}

// What TPropertyValue reads.

void TPropertyValue::Fail(const std::string& message) const {
    throw FormDescriptionError(property_.line, property_.name + ": " + message);
}

void TPropertyValue::Expect(FormValue::Kind kind, const char* what) const {
    if (property_.value.kind != kind) Fail(std::string("expected ") + what);
}

// Window systems keep coordinates in 16 bits (X11's protocol does; Win32 clips there too).
constexpr int64_t kCoordinateLimit = 32767;

int TPropertyValue::Scaled(int64_t min, int64_t max) const {
    Expect(FormValue::Kind::Integer, "an integer");
    const int64_t value = property_.value.integer;
    const int64_t scaled = ScaleLength(value, context_.pixelsPerInch, context_.designPixelsPerInch);
    if (value < min || value > max || scaled < min || scaled > max)
        Fail("must lie within " + std::to_string(min) + " to " + std::to_string(max) + " pixels, at the design's density and at the screen's");
    return static_cast<int>(scaled);
}

int TPropertyValue::Position() const { return Scaled(-kCoordinateLimit - 1, kCoordinateLimit); }

int TPropertyValue::Size() const { return Scaled(0, kCoordinateLimit); }

int TPropertyValue::FontHeight() const {
    const int height = Scaled(-kCoordinateLimit, kCoordinateLimit);
    if (height == 0) Fail("the font needs a height");
    return height;
}

int32_t TPropertyValue::Integer(int32_t min, int32_t max) const {
    Expect(FormValue::Kind::Integer, "an integer");
    const int32_t value = property_.value.integer;
    if (value < min) Fail("must be at least " + std::to_string(min));
    if (value > max) Fail("must be at most " + std::to_string(max));
    return value;
}

const String& TPropertyValue::Text() const {
    Expect(FormValue::Kind::Text, "a string in double quotes");
    return property_.value.text;
}

bool TPropertyValue::Bool() const {
    const FormValue& value = property_.value;
    if (value.kind == FormValue::Kind::Identifier && (value.text == u"true" || value.text == u"false"))
        return value.text == u"true";
    Fail("expected one of true, false");
}

std::vector<String> TPropertyValue::Texts() const {
    Expect(FormValue::Kind::List, "a list of strings in brackets");
    std::vector<String> texts;
    for (const auto& item : property_.value.items) {
        if (item.kind != FormValue::Kind::Text) Fail("every line must be a string in double quotes");
        texts.push_back(item.text);
    }
    return texts;
}

TNotifyEvent TPropertyValue::Handler() const {
    Expect(FormValue::Kind::Identifier, "the name of a handler");
    for (const auto& [name, handler] : context_.handlers)
        if (name == property_.value.text) return handler;
    Fail("the form has no handler named " + ToUtf8(property_.value.text));
}

const TPropertyInfo* TClassInfo::FindProperty(std::string_view propertyName) const {
    for (const TClassInfo* info = this; info; info = info->base)
        for (const auto& property : info->properties)
            if (property.name == propertyName) return &property;
    return nullptr;
}

}  // namespace forms
