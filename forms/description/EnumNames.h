#pragma once
// The names a form description gives an enum's values. Each enum declares its own next to
// itself, as an overload of EnumNames found through the enum's type.

#include <span>
#include <string_view>

namespace forms {

template <class E>
struct TEnumName {
    std::string_view name;
    E value;
};

}  // namespace forms
