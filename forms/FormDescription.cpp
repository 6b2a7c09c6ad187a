/*
 * Turns the text of a form description into a tree of FormObject, in one pass over its lines.
 * ParseFormDescription cuts the text into lines and gives each its own LineReader, whose cursor
 * moves rightwards as the parser asks for names, signs and values. Objects not yet ended wait on a
 * stack; an "end" moves the innermost into its parent's children or, with no parent left, makes it
 * the root. The first fault throws FormDescriptionError, so a caller gets a whole tree or none.
 */
#include "forms/FormDescription.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace forms {

// A line of 0 or less stands for a fault that belongs to no single line, and the message then
// leaves the number out.
FormDescriptionError::FormDescriptionError(int line, const std::string& message)
    : std::runtime_error(line > 0 ? "form description, line " + std::to_string(line) + ": " + message
                                  : "form description: " + message),
      line_(line) {}

namespace {

// Without the cast a byte above 127 could reach std::isalpha as a negative number, which is
// undefined behaviour.
bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Reads one line's tokens from left to right; every fault names the line.
class LineReader {
public:
    LineReader(std::string_view text, int line) : text_(text), line_(line) {}

    [[noreturn]] void Fail(const std::string& message) const { throw FormDescriptionError(line_, message); }

    void SkipBlanks() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
    }
    bool AtEnd() {
        SkipBlanks();
        return pos_ == text_.size();
    }
    // Takes c if it comes next after any blanks. When it does not, the cursor moves past the
    // blanks alone, so the caller can still try something else.
    bool Accept(char c) {
        SkipBlanks();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    void Expect(char c, const std::string& what) {
        if (!Accept(c)) Fail("expected " + what);
    }
    void ExpectEnd() {
        if (!AtEnd()) Fail("unexpected text \"" + std::string(text_.substr(pos_)) + "\" at the end of the line");
    }

    std::string Identifier(const char* what) {
        SkipBlanks();
        if (pos_ == text_.size() || !IsIdentStart(text_[pos_])) Fail(std::string("expected ") + what);
        size_t start = pos_;
        while (pos_ < text_.size() && IsIdentChar(text_[pos_])) ++pos_;
        return std::string(text_.substr(start, pos_ - start));
    }

    // A name with dotted parts: Font.Height.
    std::string PropertyName() {
        std::string name = Identifier("a property name, an object or \"end\"");
        while (pos_ < text_.size() && text_[pos_] == '.') {
            ++pos_;
            // Checked before Identifier is called, because that skips blanks and would let "Font.
            // Height" pass as one name.
            if (pos_ == text_.size() || !IsIdentStart(text_[pos_])) Fail("expected a name after '.' in " + name);
            name += '.' + Identifier("a name after '.'");
        }
        return name;
    }

    // The first character settles the kind of value. List items are read by calling this method
    // again, so lists may nest: [1, [2, 3]] gives an integer and a list of two.
    FormValue Value() {
        SkipBlanks();
        if (pos_ == text_.size()) Fail("expected a value");
        char c = text_[pos_];
        FormValue value;
        if (c == '"') {
            value.kind = FormValue::Kind::Text;
            value.text = FromUtf8(QuotedString());
        } else if (c == '-' || c == '+' || std::isdigit(static_cast<unsigned char>(c))) {
            value.kind = FormValue::Kind::Integer;
            value.integer = Integer();
        } else if (IsIdentStart(c)) {
            value.kind = FormValue::Kind::Identifier;
            value.text = FromUtf8(Identifier("a value"));
        } else if (c == '[') {
            ++pos_;
            value.kind = FormValue::Kind::List;
            // "[]" is an empty list. Past this point a value must follow the bracket and each
            // comma, so "[1,]" fails at the ']'. The list must also close on its own line, since
            // the reader sees no other.
            if (!Accept(']')) {
                do value.items.push_back(Value());
                while (Accept(','));
                Expect(']', "',' or ']' in the list");
            }
        } else {
            Fail(std::string("expected a value, not '") + c + "'");
        }
        return value;
    }

private:
    // The cursor must be on the opening quote, as Value has checked. The bytes come back with
    // escapes undone and are still UTF-8; Value converts them.
    std::string QuotedString() {
        ++pos_;  // the opening quote
        std::string out;
        while (true) {
            if (pos_ == text_.size()) Fail("the string has no closing '\"'");
            char c = text_[pos_++];
            if (c == '"') return out;
            if (c == '\\') {
                if (pos_ == text_.size() || (text_[pos_] != '"' && text_[pos_] != '\\'))
                    Fail("unknown escape in the string: only \\\" and \\\\ are allowed");
                c = text_[pos_++];
            }
            out += c;
        }
    }

    int32_t Integer() {
        bool negative = text_[pos_] == '-';
        if (text_[pos_] == '-' || text_[pos_] == '+') ++pos_;
        if (pos_ == text_.size() || !std::isdigit(static_cast<unsigned char>(text_[pos_])))
            Fail("expected digits after the sign");
        int64_t magnitude = 0;
        // A negative number may reach one further than a positive one: -2147483648 passes and
        // 2147483648 does not.
        const int64_t limit = negative ? -int64_t{std::numeric_limits<int32_t>::min()}
                                       : int64_t{std::numeric_limits<int32_t>::max()};
        while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
            magnitude = magnitude * 10 + (text_[pos_++] - '0');
            // Testing after each digit stops a long run of digits before the 64-bit magnitude can
            // overflow.
            if (magnitude > limit) Fail("the integer is out of the 32-bit range");
        }
        // Rejects a number that runs into a word, such as 12px.
        if (pos_ < text_.size() && IsIdentChar(text_[pos_])) Fail("expected an integer");
        // The sign is applied in 64 bits, before narrowing, because 2147483648 does not fit the
        // result type until it is negated.
        return static_cast<int32_t>(negative ? -magnitude : magnitude);
    }

    // A view, not a copy: the text must outlive the reader.
    std::string_view text_;
    int line_;
    size_t pos_ = 0;
};

std::string_view WithoutBom(std::string_view text) {
    return text.starts_with("\xEF\xBB\xBF") ? text.substr(3) : text;
}

}  // namespace

FormObject ParseFormDescription(std::string_view text) {
    text = WithoutBom(text);
    std::vector<FormObject> open;  // the objects whose "end" is still to come, outermost first
    FormObject root;
    bool haveRoot = false;
    int line = 0;
    size_t start = 0;
    // With <=, a text that ends in a newline, or is empty, yields one last empty line, which is
    // skipped below. After the last line start is one past the size, and the loop ends.
    while (start <= text.size()) {
        // find gives npos when no newline is left; min turns that into the end of the text.
        size_t stop = std::min(text.find('\n', start), text.size());
        std::string_view content = text.substr(start, stop - start);
        // Lets files with CR LF line ends parse like those with LF alone.
        if (content.ends_with('\r')) content.remove_suffix(1);
        start = stop + 1;
        ++line;

        LineReader reader(content, line);
        // AtEnd has skipped the blanks, so a comment may be indented. A '#' after other text on a
        // line does not start a comment.
        if (reader.AtEnd() || reader.Accept('#')) continue;
        // Comes after the test for blank lines and comments, so both may still follow the root's
        // "end".
        if (haveRoot) reader.Fail("text after the end of the form's object");

        std::string word = reader.PropertyName();
        if (word == "object") {
            FormObject object;
            object.line = line;
            object.name = reader.Identifier("the object's name after \"object\"");
            reader.Expect(':', "':' and the class after the object's name");
            object.className = reader.Identifier("the object's class after ':'");
            reader.ExpectEnd();
            open.push_back(std::move(object));
        } else if (word == "end") {
            reader.ExpectEnd();
            if (open.empty()) reader.Fail("\"end\" without an object to end");
            FormObject done = std::move(open.back());
            open.pop_back();
            if (open.empty()) {
                root = std::move(done);
                haveRoot = true;
            } else {
                // Siblings are stored in the order of their "end" lines, which is also the order
                // in which they stand in the text.
                open.back().children.push_back(std::move(done));
            }
        } else {
            if (open.empty()) reader.Fail("property " + word + " outside any object");
            reader.Expect('=', "'=' after " + word);
            // The name is copied, not moved, because the messages and the search for a duplicate
            // below still use word.
            FormProperty property{word, reader.Value(), line};
            reader.ExpectEnd();
            auto& properties = open.back().properties;
            for (const auto& earlier : properties)
                if (earlier.name == word)
                    reader.Fail(word + " is set twice in " + open.back().name + " (first on line " +
                                std::to_string(earlier.line) + ")");
            properties.push_back(std::move(property));
        }
    }
    // Names the innermost open object, at the line where it starts.
    if (!open.empty())
        throw FormDescriptionError(open.back().line, "object " + open.back().name + " has no \"end\"");
    if (!haveRoot) throw FormDescriptionError(0, "the description holds no object");
    return root;
}

}  // namespace forms
