/*
 * Turns the text of a form description into a tree of FormObject, one line at a time.
 * ParseFormDescription cuts the text into lines and gives each its own LineReader, whose token
 * methods all advance one shared position from left to right. The first word of a line decides
 * whether it opens an object, ends one or sets a property. Objects still open wait on a stack; an
 * "end" moves the top one into its parent's children, or makes it the root. A fault throws at
 * once, so the caller gets a whole tree or none.
 */
#include "forms/description/FormDescription.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace forms {

FormDescriptionError::FormDescriptionError(int line, const std::string& message)
    : std::runtime_error(line > 0 ? "form description, line " + std::to_string(line) + ": " + message
                                  : "form description: " + message),
      line_(line) {}

namespace {

// The format's own classes of characters, in ASCII. Not <cctype>'s: those follow the C
// library's locale, which the Qt backend takes from the environment, and under which a byte
// such as 0xE7 may count as a letter.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsIdentChar(char c) { return IsIdentStart(c) || IsDigit(c); }

// Reads one line's tokens from left to right; every fault names the line.
class LineReader {
public:
    LineReader(std::string_view text, int line) : text_(text), line_(line) {}

    [[noreturn]] void Fail(const std::string& message) const { throw FormDescriptionError(line_, message); }

    void SkipBlanks() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
    }
    // Moves past blanks even when it returns false, so ExpectEnd quotes stray text from its first
    // visible character.
    bool AtEnd() {
        SkipBlanks();
        return pos_ == text_.size();
    }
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
        // No blanks are skipped before the dot: "Font .Height" ends the name at Font, and the
        // caller then misses its '='.
        while (pos_ < text_.size() && text_[pos_] == '.') {
            ++pos_;
            // Checked here because Identifier would skip blanks first and so take "Font. Height"
            // as a dotted name.
            if (pos_ == text_.size() || !IsIdentStart(text_[pos_])) Fail("expected a name after '.' in " + name);
            name += '.' + Identifier("a name after '.'");
        }
        return name;
    }

    // A value, inside `depth` lists.
    FormValue Value(int depth = 0) {
        SkipBlanks();
        if (pos_ == text_.size()) Fail("expected a value");
        char c = text_[pos_];
        FormValue value;
        if (c == '"') {
            value.kind = FormValue::Kind::Text;
            value.text = FromUtf8(QuotedString());
        } else if (c == '-' || c == '+' || IsDigit(c)) {
            value.kind = FormValue::Kind::Integer;
            value.integer = Integer();
        } else if (IsIdentStart(c)) {
            value.kind = FormValue::Kind::Identifier;
            value.text = FromUtf8(Identifier("a value"));
        } else if (c == '[') {
            // The outermost list is read at depth 0, so 32 lists may nest and the 33rd fails here,
            // before the recursion goes any deeper.
            if (depth == kMaxFormNesting) Fail("lists nest deeper than " + std::to_string(kMaxFormNesting) + " levels");
            ++pos_;
            value.kind = FormValue::Kind::List;
            // An empty list is complete at once. After a comma another value is required, so
            // "[a,]" fails on the ']'.
            if (!Accept(']')) {
                do value.items.push_back(Value(depth + 1));
                while (Accept(','));
                Expect(']', "',' or ']' in the list");
            }
        } else {
            Fail(std::string("expected a value, not '") + c + "'");
        }
        return value;
    }

private:
    // Expects the position to be on the opening quote, which Value has seen but not consumed.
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
                // Takes the escaped character past the closing-quote test above, so an escaped
                // quote joins the text instead of ending it.
                c = text_[pos_++];
            }
            out += c;
        }
    }

    int32_t Integer() {
        bool negative = text_[pos_] == '-';
        if (text_[pos_] == '-' || text_[pos_] == '+') ++pos_;
        if (pos_ == text_.size() || !IsDigit(text_[pos_]))
            Fail("expected digits after the sign");
        int64_t magnitude = 0;
        // The magnitude is gathered without its sign, so the negative limit is one larger:
        // 2147483648 against 2147483647. Negating in 64 bits keeps the smallest int32_t from
        // overflowing.
        const int64_t limit = negative ? -int64_t{std::numeric_limits<int32_t>::min()}
                                       : int64_t{std::numeric_limits<int32_t>::max()};
        while (pos_ < text_.size() && IsDigit(text_[pos_])) {
            magnitude = magnitude * 10 + (text_[pos_++] - '0');
            // Tested after each digit, so the magnitude never grows past 21474836489 and a run of
            // digits of any length cannot overflow the 64 bits.
            if (magnitude > limit) Fail("the integer is out of the 32-bit range");
        }
        // Rejects a number that runs into a name, such as "12px". Other leftovers, such as the
        // ".5" of "12.5", are left for the caller to refuse.
        if (pos_ < text_.size() && IsIdentChar(text_[pos_])) Fail("expected an integer");
        return static_cast<int32_t>(negative ? -magnitude : magnitude);
    }

    std::string_view text_;
    int line_;
    size_t pos_ = 0;
};

// An object whose "end" is still to come, with the line on which each of its properties was
// first set: one look-up per property finds a repeat.
struct OpenObject {
    FormObject object;
    std::unordered_map<std::string, int> propertyLines;
};

// The mark's first byte starts no token, so leaving it in would make the first line fail.
std::string_view WithoutBom(std::string_view text) {
    return text.starts_with("\xEF\xBB\xBF") ? text.substr(3) : text;
}

}  // namespace

FormObject ParseFormDescription(std::string_view text) {
    text = WithoutBom(text);
    std::vector<OpenObject> open;  // outermost first
    FormObject root;
    bool haveRoot = false;
    int line = 0;
    size_t start = 0;
    // The comparison includes the end of the text, so empty text or text after a final newline is
    // read as one last blank line. Setting start to stop + 1 then passes the size and ends the
    // loop.
    while (start <= text.size()) {
        size_t stop = std::min(text.find('\n', start), text.size());
        std::string_view content = text.substr(start, stop - start);
        // Lines may end in CR LF. A '\r' left in place is not a blank and would be refused as
        // unexpected text.
        if (content.ends_with('\r')) content.remove_suffix(1);
        start = stop + 1;
        ++line;

        LineReader reader(content, line);
        // Comes before the haveRoot test, so blank lines and comments may follow the last "end". A
        // '#' after a value is no comment and fails in ExpectEnd.
        if (reader.AtEnd() || reader.Accept('#')) continue;
        if (haveRoot) reader.Fail("text after the end of the form's object");

        std::string word = reader.PropertyName();
        if (word == "object") {
            FormObject object;
            object.line = line;
            object.name = reader.Identifier("the object's name after \"object\"");
            reader.Expect(':', "':' and the class after the object's name");
            object.className = reader.Identifier("the object's class after ':'");
            reader.ExpectEnd();
            // The root counts as a level: with 32 objects open, a 33rd is refused.
            if (open.size() == kMaxFormNesting)
                reader.Fail("object " + object.name + " nests deeper than " + std::to_string(kMaxFormNesting) + " levels");
            open.push_back({std::move(object), {}});
        } else if (word == "end") {
            reader.ExpectEnd();
            if (open.empty()) reader.Fail("\"end\" without an object to end");
            // Moved out before pop_back destroys its entry; after that, open.back() is the parent.
            FormObject done = std::move(open.back().object);
            open.pop_back();
            if (open.empty()) {
                root = std::move(done);
                haveRoot = true;
            } else {
                open.back().object.children.push_back(std::move(done));
            }
        } else {
            if (open.empty()) reader.Fail("property " + word + " outside any object");
            reader.Expect('=', "'=' after " + word);
            FormProperty property{word, reader.Value(), line};
            reader.ExpectEnd();
            OpenObject& owner = open.back();
            // The key is the whole dotted name, so Font.Name and Font.Height do not clash. For a
            // repeat, try_emplace keeps the earlier entry, whose line the message cites.
            const auto [first, isNew] = owner.propertyLines.try_emplace(word, line);
            if (!isNew)
                reader.Fail(word + " is set twice in " + owner.object.name + " (first on line " +
                            std::to_string(first->second) + ")");
            owner.object.properties.push_back(std::move(property));
        }
    }
    // Names the innermost object left open, at its opening line. When an inner object lacks its
    // "end", the next "end" closes it instead, so the object named may be an outer one.
    if (!open.empty())
        throw FormDescriptionError(open.back().object.line, "object " + open.back().object.name + " has no \"end\"");
    if (!haveRoot) throw FormDescriptionError(0, "the description holds no object");
    return root;
}

}  // namespace forms
