/*
 * Parses a form description once into a tree of objects and answers lookups on it. The Design
 * queries look through the form's direct children, not controls nested deeper, and what they
 * return points into the parsed form, so it holds only while the Design lives. Typed reads of a
 * property go through Value, which throws when it is absent or of another kind; Has asks without
 * throwing.
 */
#include "tests/window/Design.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace design {

namespace {

// The first property of that name decides: a wrong kind there throws, without looking for a later
// one. The result refers into the object and must not outlive it.
const forms::FormValue& Value(const FormObject& object, std::string_view property, forms::FormValue::Kind kind) {
    for (const auto& p : object.properties) {
        if (p.name != property) continue;
        if (p.value.kind != kind)
            throw std::runtime_error(object.name + "." + std::string(property) + " is of another kind in the description");
        return p.value;
    }
    throw std::runtime_error(object.name + " has no " + std::string(property) + " in the description");
}

}  // namespace

Design::Design(std::string_view description) : form_(forms::ParseFormDescription(description)) {}

const FormObject& Design::Control(std::string_view name) const {
    for (const auto& child : form_.children)
        if (child.name == name) return child;
    throw std::runtime_error("the description has no control named " + std::string(name));
}

std::vector<const FormObject*> Design::ControlsOf(std::string_view className) const {
    std::vector<const FormObject*> found;
    for (const auto& child : form_.children)
        if (child.className == className) found.push_back(&child);
    return found;
}

std::vector<const FormObject*> Design::ControlsWith(std::string_view property) const {
    std::vector<const FormObject*> found;
    for (const auto& child : form_.children)
        if (Has(child, property)) found.push_back(&child);
    return found;
}

std::vector<const FormObject*> Design::TabOrder() const {
    auto order = ControlsWith("TabOrder");
    // Stable, so controls with equal TabOrder stay in the description's order.
    std::stable_sort(order.begin(), order.end(),
                     [](const FormObject* a, const FormObject* b) { return Integer(*a, "TabOrder") < Integer(*b, "TabOrder"); });
    return order;
}

int Design::PixelsPerInch() const { return Integer(form_, "PixelsPerInch"); }

int Design::Scaled(int length, int dpi) const {
    // Multiplies in double before dividing, so no fraction is cut off early. Halves round away
    // from zero, also for negative font heights: at 96 per inch, -11 becomes -16.5 and so -17 at
    // 144.
    return static_cast<int>(std::lround(static_cast<double>(length) * dpi / PixelsPerInch()));
}

std::string ReadDescriptionFile(const std::string& path) {
    // Binary keeps the line endings as they are in the file.
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

bool Has(const FormObject& object, std::string_view property) {
    return std::any_of(object.properties.begin(), object.properties.end(), [&](const auto& p) { return p.name == property; });
}

int Integer(const FormObject& object, std::string_view property) {
    return Value(object, property, forms::FormValue::Kind::Integer).integer;
}

String Text(const FormObject& object, std::string_view property) {
    return Value(object, property, forms::FormValue::Kind::Text).text;
}

String Identifier(const FormObject& object, std::string_view property) {
    return Value(object, property, forms::FormValue::Kind::Identifier).text;
}

std::vector<String> Items(const FormObject& object, std::string_view property) {
    std::vector<String> names;
    // Takes each item's text without checking the item's own kind; an empty list gives an empty
    // vector.
    for (const auto& item : Value(object, property, forms::FormValue::Kind::List).items) names.push_back(item.text);
    return names;
}

}  // namespace design
