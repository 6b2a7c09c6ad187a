#pragma once
// The window as designed: its form description read with the program's own reader, for what the
// window and program tests expect. The description is the design, so the tests take the window's
// size, the controls' places, captions, fonts and tab order from it instead of repeating them.
// Lengths are the description's own, at its PixelsPerInch; Scaled brings them to a density.

#include <string>
#include <string_view>
#include <vector>

#include "forms/description/FormDescription.h"
#include "rtl/Text.h"

namespace design {

using forms::FormObject;
using rtl::String;

class Design {
public:
    // Reads a description; forms::FormDescriptionError when it is malformed.
    explicit Design(std::string_view description);

    const FormObject& Form() const { return form_; }
    // The control of that name; std::runtime_error when the description has none.
    const FormObject& Control(std::string_view name) const;
    // The controls of a class (TLabel, TButton, ...), in the description's order.
    std::vector<const FormObject*> ControlsOf(std::string_view className) const;
    // The controls that have a property, in the description's order.
    std::vector<const FormObject*> ControlsWith(std::string_view property) const;
    // The controls the keyboard reaches, in their TabOrder.
    std::vector<const FormObject*> TabOrder() const;

    // The density the description's lengths are at.
    int PixelsPerInch() const;
    // A length of the description at `dpi` pixels per inch, rounded to the nearest pixel.
    int Scaled(int length, int dpi) const;

private:
    FormObject form_;
};

// The text of a description file, as the build compiles it in; std::runtime_error naming the
// file when it cannot be read.
std::string ReadDescriptionFile(const std::string& path);

// A property of an object; std::runtime_error naming the object when it is absent or of another
// kind, so that a test that expects it fails with that message.
bool Has(const FormObject& object, std::string_view property);
int Integer(const FormObject& object, std::string_view property);
String Text(const FormObject& object, std::string_view property);
String Identifier(const FormObject& object, std::string_view property);
// The items of a list (Font.Style, a memo's Lines): identifiers' names or strings' texts.
std::vector<String> Items(const FormObject& object, std::string_view property);

}  // namespace design
