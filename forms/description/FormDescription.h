#pragma once
// The stored description of a form: a plain-text tree of objects and their properties.
//
//   # A comment runs from '#' at the start of a line to its end.
//   object CalcPIForm: TCalcPIForm        an object: its name, then its class
//     Caption = "Valdrix"                 a string: UTF-8 in double quotes; \" and \\ escape
//     ClientWidth = 800                   an integer (signed 32-bit)
//     BorderStyle = bsDialog              an identifier: a setting's value, a colour, a handler
//     Font.Style = []                     a list of values in brackets, separated by commas
//     object NEdit: TEdit                 objects nest: the form holds its controls
//       ...
//     end
//   end
//
// Indentation is for the reader only. Property names may have dotted parts (Font.Height).

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "forms/Object.h"

namespace forms {

// A malformed description; what() names the line at fault.
class FormDescriptionError : public std::runtime_error {
public:
    FormDescriptionError(int line, const std::string& message);
    // 1-based; 0 when the fault belongs to no line (a missing description).
    int Line() const { return line_; }

private:
    int line_;
};

struct FormValue {
    enum class Kind { Integer, Text, Identifier, List };
    Kind kind = Kind::Integer;
    int32_t integer = 0;
    String text;                   // a text's characters, or an identifier's name
    std::vector<FormValue> items;  // a list's values
};

struct FormProperty {
    std::string name;
    FormValue value;
    int line = 0;
};

struct FormObject {
    std::string name;
    std::string className;
    int line = 0;
    std::vector<FormProperty> properties;
    std::vector<FormObject> children;
};

// How deep objects may nest, and lists within lists: a form holds its controls, which seldom
// hold more, and a list's values are plain, so a bound in the tens is generous. Reading and
// freeing the tree recurse once per level; the bound keeps input from driving them deeper.
inline constexpr int kMaxFormNesting = 32;

// Reads a description holding exactly one top-level object. FormDescriptionError for anything
// else: a line that fits no rule, a string or list left open, an integer out of range, a
// property twice in one object, an object without its "end", text after the last "end", or
// objects or lists nested deeper than kMaxFormNesting.
FormObject ParseFormDescription(std::string_view text);

}  // namespace forms
