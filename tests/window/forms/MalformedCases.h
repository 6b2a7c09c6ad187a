#pragma once
// The broken form descriptions in this folder, and what making a form from each must report:
// the line at fault and words of the message. The window tests of every backend use them.

struct MalformedFormCase {
    const char16_t* className;
    int line;
    const char* saying;
};

inline constexpr MalformedFormCase kMalformedFormCases[] = {
    {u"TUnknownProperty", 5, "Colour"},
    {u"TUnknownHandler", 5, "NoSuchClick"},
    {u"TWrongKind", 3, "integer"},
    {u"TUnknownClass", 2, "TGrid"},
    {u"TSameName", 4, "second control named B"},
    {u"TUnclosed", 2, "closing"},
    {u"TMisnamed", 1, "TOtherClass"},
    {u"TNoDescriptionAtAll", 0, "no form description named TNoDescriptionAtAll"},
};
