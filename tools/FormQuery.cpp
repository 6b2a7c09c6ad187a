// form_query: what scripts and tests need of a form description, read by the program's own
// reader (forms/description/FormDescription.h), so that nothing else parses the format.
//
//   form_query FILE value PROPERTY           a property of the form itself
//   form_query FILE value CONTROL PROPERTY   a property of one of its controls
//   form_query FILE controls                 each control's name and class, tab-separated, one a
//                                            line, in the description's order
//
// A value prints on a line of its own: an integer or an identifier as written, a string's
// text (UTF-8, its escapes undone), a list as its items separated by ", " in brackets.
// Exit status: 0; 1 when the control or property is not there; 2 for a malformed description
// or a wrong command line, said on the error output.
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>

#include "forms/description/FormDescription.h"

namespace {

using forms::FormObject;
using forms::FormValue;

std::string Shown(const FormValue& value) {
    switch (value.kind) {
        case FormValue::Kind::Integer:
            return std::to_string(value.integer);
        case FormValue::Kind::Text:
        case FormValue::Kind::Identifier:
            return rtl::ToUtf8(value.text);
        case FormValue::Kind::List: {
            std::string items;
            for (const FormValue& item : value.items) items += (items.empty() ? "" : ", ") + Shown(item);
            return "[" + items + "]";
        }
    }
    return {};
}

int PrintValue(const FormObject& object, std::string_view property) {
    for (const auto& p : object.properties) {
        if (p.name == property) {
            std::cout << Shown(p.value) << '\n';
            return 0;
        }
    }
    std::cerr << "form_query: " << object.name << " has no property " << property << '\n';
    return 1;
}

int Usage() {
    std::cerr << "usage: form_query FILE value [CONTROL] PROPERTY\n"
                 "       form_query FILE controls\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    std::ifstream file(argv[1], std::ios::binary);
    if (!file) {
        std::cerr << "form_query: cannot read " << argv[1] << '\n';
        return 2;
    }
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    FormObject form;
    try {
        form = forms::ParseFormDescription(text);
    } catch (const forms::FormDescriptionError& e) {
        std::cerr << argv[1] << ": " << e.what() << '\n';
        return 2;
    }

    const std::string_view command = argv[2];
    if (command == "controls" && argc == 3) {
        for (const FormObject& control : form.children) std::cout << control.name << '\t' << control.className << '\n';
        return 0;
    }
    if (command == "value" && argc == 4) return PrintValue(form, argv[3]);
    if (command == "value" && argc == 5) {
        for (const FormObject& control : form.children)
            if (control.name == argv[3]) return PrintValue(control, argv[4]);
        std::cerr << "form_query: the form has no control named " << argv[3] << '\n';
        return 1;
    }
    return Usage();
}
