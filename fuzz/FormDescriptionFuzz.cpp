// Reads any text as a form description. The reader must give a tree or a FormDescriptionError
// whose line is one of the text's lines, and one with something on it (0 only when no line has:
// the text is blank lines and comments); and a tree, written back out in the format, must read
// back as the same tree, each object and property on the line it was written to.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "forms/description/FormDescription.h"

namespace {

using forms::FormDescriptionError;
using forms::FormObject;
using forms::FormProperty;
using forms::FormValue;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// The text's lines as the format counts them: split at '\n', a '\r' before it dropped, after
// an optional UTF-8 byte order mark.
std::vector<std::string_view> Lines(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::vector<std::string_view> lines;
    for (size_t start = 0;;) {
        const size_t stop = text.find('\n', start);
        std::string_view line = text.substr(start, stop == std::string_view::npos ? std::string_view::npos : stop - start);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
        if (stop == std::string_view::npos) return lines;
        start = stop + 1;
    }
}

// Something other than blanks and a comment.
bool HasContent(std::string_view line) {
    const size_t first = line.find_first_not_of(" \t");
    return first != std::string_view::npos && line[first] != '#';
}

// Writes a tree in the format, one object or property a line, and notes the line each goes on.
class Writer {
public:
    std::string text;
    std::vector<int> lines;  // in the order Object visits objects and properties

    void Object(const FormObject& object, int depth) {
        const std::string indent(2 * static_cast<size_t>(depth), ' ');
        Line(indent + "object " + object.name + ": " + object.className);
        for (const FormProperty& property : object.properties) {
            std::string value;
            Value(value, property.value);
            Line(indent + "  " + property.name + " = " + value);
        }
        for (const FormObject& child : object.children) Object(child, depth + 1);
        text += indent + "end\n";
        ++line_;
    }

private:
    void Line(const std::string& content) {
        text += content + "\n";
        lines.push_back(++line_);
    }

    static void Value(std::string& out, const FormValue& value) {
        switch (value.kind) {
            case FormValue::Kind::Integer: out += std::to_string(value.integer); return;
            case FormValue::Kind::Identifier: out += rtl::ToUtf8(value.text); return;
            case FormValue::Kind::Text:
                out += '"';
                for (const char c : rtl::ToUtf8(value.text)) {
                    if (c == '"' || c == '\\') out += '\\';
                    out += c;
                }
                out += '"';
                return;
            case FormValue::Kind::List:
                out += '[';
                for (size_t i = 0; i < value.items.size(); ++i) {
                    if (i > 0) out += ", ";
                    Value(out, value.items[i]);
                }
                out += ']';
                return;
        }
    }

    int line_ = 0;
};

bool SameValue(const FormValue& a, const FormValue& b) {
    if (a.kind != b.kind || a.integer != b.integer || a.text != b.text || a.items.size() != b.items.size()) return false;
    for (size_t i = 0; i < a.items.size(); ++i)
        if (!SameValue(a.items[i], b.items[i])) return false;
    return true;
}

// Compares the trees, and the lines of `read` with those the writer noted (from `next` on).
bool SameTree(const FormObject& written, const FormObject& read, const std::vector<int>& lines, size_t& next) {
    if (written.name != read.name || written.className != read.className || read.line != lines.at(next++) ||
        written.properties.size() != read.properties.size() || written.children.size() != read.children.size())
        return false;
    for (size_t i = 0; i < written.properties.size(); ++i) {
        const FormProperty& a = written.properties[i];
        const FormProperty& b = read.properties[i];
        if (a.name != b.name || !SameValue(a.value, b.value) || b.line != lines.at(next++)) return false;
    }
    for (size_t i = 0; i < written.children.size(); ++i)
        if (!SameTree(written.children[i], read.children[i], lines, next)) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    FormObject tree;
    try {
        tree = forms::ParseFormDescription(text);
    } catch (const FormDescriptionError& e) {
        const std::vector<std::string_view> lines = Lines(text);
        bool anyContent = false;
        for (const std::string_view line : lines) anyContent = anyContent || HasContent(line);
        if (e.Line() == 0) {
            if (anyContent) Fail("line 0 for a text with something on its lines");
        } else if (e.Line() < 0 || static_cast<size_t>(e.Line()) > lines.size() || !HasContent(lines[static_cast<size_t>(e.Line()) - 1])) {
            Fail("the error names a line that is not there or has nothing on it");
        }
        return 0;
    }

    Writer writer;
    writer.Object(tree, 0);
    FormObject reread;
    try {
        reread = forms::ParseFormDescription(writer.text);
    } catch (const FormDescriptionError& e) {
        std::fprintf(stderr, "%s\n%s", e.what(), writer.text.c_str());
        Fail("a tree written back out does not read");
    }
    size_t next = 0;
    if (!SameTree(tree, reread, writer.lines, next)) {
        std::fprintf(stderr, "%s", writer.text.c_str());
        Fail("a tree written back out reads as another tree");
    }
    return 0;
}
