/*
 * Turns the parsed values of a description into checked, typed ones for the property setters, and
 * finds properties and control classes for the loader. TPropertyValue's accessors test the kind of
 * a value before they use it, and report a fault with the property's name and line. Lengths and
 * font heights also go through Scaled, which takes them from the design's density to the form's.
 * Control classes register a function while statics are set up; ControlClasses calls those
 * functions later.
 */
#include "forms/Properties.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace forms {

namespace {

// Window systems keep coordinates in 16 bits (X11's protocol does; Win32 clips there too).
constexpr int64_t kCoordinateLimit = 32767;

// value * to / from, rounded half away from zero: how lengths follow the screen's density.
// Exact in 64 bits for any 32-bit value and densities.
int64_t ScaleLength(int64_t value, int to, int from) {
    const int64_t product = value * to;
    const int64_t half = from / 2;
    // Division truncates towards zero, so the half is added with the product's own sign. From 96
    // to 144, 7 becomes (1008 + 48) / 96 = 11, and -7 becomes -11.
    return product >= 0 ? (product + half) / from : (product - half) / from;
}

}  // namespace

void TPropertyValue::Fail(const std::string& message) const {
    throw FormDescriptionError(property_.line, property_.name + ": " + message);
}

void TPropertyValue::Expect(FormValue::Kind kind, const char* what) const {
    if (property_.value.kind != kind) Fail(std::string("expected ") + what);
}

int TPropertyValue::Scaled(int64_t min, int64_t max) const {
    Expect(FormValue::Kind::Integer, "an integer");
    const int64_t value = property_.value.integer;
    const int64_t scaled = ScaleLength(value, context_.pixelsPerInch, context_.designPixelsPerInch);
    // Both numbers must fit: a length of 40000 designed at 192 is refused at 96 although it scales
    // to 20000. The limits passed in lie within int, so the cast below loses nothing.
    if (value < min || value > max || scaled < min || scaled > max)
        Fail("must lie within " + std::to_string(min) + " to " + std::to_string(max) + " pixels, at the design's density and at the screen's");
    return static_cast<int>(scaled);
}

int TPropertyValue::Position() const { return Scaled(-kCoordinateLimit - 1, kCoordinateLimit); }

int TPropertyValue::Size() const { return Scaled(0, kCoordinateLimit); }

int TPropertyValue::FontHeight() const {
    const int height = Scaled(-kCoordinateLimit, kCoordinateLimit);
    // Tested after scaling, because a small height can round to nothing: 1 designed at 480 becomes
    // 0 at 96. Negative heights pass.
    if (height == 0) Fail("the font needs a height");
    return height;
}

// For numbers that do not follow the density; the value is returned as written.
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
    // To the parser true and false are plain identifiers, so the quoted "true" is refused here,
    // and so is True.
    if (value.kind == FormValue::Kind::Identifier && (value.text == u"true" || value.text == u"false"))
        return value.text == u"true";
    Fail("expected one of true, false");
}

std::vector<String> TPropertyValue::Texts() const {
    Expect(FormValue::Kind::List, "a list of strings in brackets");
    std::vector<String> texts;
    for (const auto& item : property_.value.items) {
        // The parser lets a list mix kinds, so the items have to be tested one by one.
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

// Looks in the class's own table before its base's, so a class can replace an inherited property
// by listing the same name. Null means that no class in the chain has it.
const TPropertyInfo* TClassInfo::FindProperty(std::string_view propertyName) const {
    for (const TClassInfo* info = this; info; info = info->base)
        for (const auto& property : info->properties)
            if (property.name == propertyName) return &property;
    return nullptr;
}

namespace {

// Filled while the program's statics are made: each class's own ClassInfo is asked for only
// when a description is loaded, once every static exists.
std::vector<const TClassInfo& (*)()>& Registered() {
    // Made on the first call, so a class can register from another file's statics whatever order
    // the files are set up in.
    static std::vector<const TClassInfo& (*)()> classes;
    return classes;
}

}  // namespace

// The result exists so that a static variable's initialiser can make the call.
bool RegisterControlClass(const TClassInfo& (*classInfo)()) {
    Registered().push_back(classInfo);
    return true;
}

std::vector<const TClassInfo*> ControlClasses() {
    std::vector<const TClassInfo*> classes;
    for (auto classInfo : Registered()) classes.push_back(&classInfo());
    // Registration order depends on how the program's statics are set up; sorting by name gives
    // the loader's error message a fixed order.
    std::sort(classes.begin(), classes.end(), [](const TClassInfo* a, const TClassInfo* b) { return a->name < b->name; });
    return classes;
}

}  // namespace forms
