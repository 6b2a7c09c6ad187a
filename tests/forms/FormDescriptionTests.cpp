#include "forms/description/FormDescription.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "tests/window/Design.h"

namespace {

using forms::FormDescriptionError;
using forms::FormObject;
using forms::FormValue;
using forms::kMaxFormNesting;
using forms::ParseFormDescription;

// `depth` objects, each inside the one before: object O1 on line 1, O2 on line 2, ...
std::string NestedObjects(int depth) {
    std::string text;
    for (int i = 1; i <= depth; ++i) text += "object O" + std::to_string(i) + ": TO\n";
    for (int i = 1; i <= depth; ++i) text += "end\n";
    return text;
}

// A property on line 2 whose value is `depth` lists, each inside the one before.
std::string NestedLists(int depth) {
    return "object F: TF\n  L = " + std::string(static_cast<size_t>(depth), '[') +
           std::string(static_cast<size_t>(depth), ']') + "\nend\n";
}

// The line of the error the text gives, or -1 when it is accepted.
int ErrorLine(const std::string& text) {
    try {
        ParseFormDescription(text);
        return -1;
    } catch (const FormDescriptionError& e) {
        return e.Line();
    }
}

// The error reading the text reports; a test failure, and an error of line -1, when it is read.
FormDescriptionError Refusal(const std::string& text) {
    try {
        ParseFormDescription(text);
    } catch (const FormDescriptionError& e) {
        return e;
    }
    ADD_FAILURE() << "accepted";
    return FormDescriptionError(-1, "");
}

TEST(FormDescriptionTest, ReadsObjectsPropertiesAndEveryKindOfValue) {
    const auto form = ParseFormDescription(
        "\xEF\xBB\xBF# a comment\r\n"
        "object MainForm: TMainForm\r\n"
        "  Caption = \"\xE7\xA1\xAE\xE5\xAE\x9A \\\"quoted\\\" \\\\\"\n"
        "  Font.Height = -14\n"
        "  Big = 2147483647\n"
        "  Small = -2147483648\n"
        "\n"
        "  BorderStyle = bsDialog\n"
        "  Font.Style = [fsBold, fsItalic]\n"
        "    # indented comment\n"
        "  object Edit1: TEdit\n"
        "    Lines = [\"\", \"a, b\"]\n"
        "    Empty = []\n"
        "  end\n"
        "  object Button1 : TButton\n"
        "  end\n"
        "end\n");

    EXPECT_EQ(form.name, "MainForm");
    EXPECT_EQ(form.className, "TMainForm");
    EXPECT_EQ(form.line, 2);
    ASSERT_EQ(form.properties.size(), 6u);

    const auto& caption = form.properties[0];
    EXPECT_EQ(caption.name, "Caption");
    EXPECT_EQ(caption.line, 3);
    EXPECT_EQ(caption.value.kind, FormValue::Kind::Text);
    EXPECT_EQ(caption.value.text, u"确定 \"quoted\" \\");

    EXPECT_EQ(form.properties[1].name, "Font.Height");
    EXPECT_EQ(form.properties[1].value.kind, FormValue::Kind::Integer);
    EXPECT_EQ(form.properties[1].value.integer, -14);
    EXPECT_EQ(form.properties[2].value.integer, 2147483647);
    EXPECT_EQ(form.properties[3].value.integer, -2147483647 - 1);

    EXPECT_EQ(form.properties[4].value.kind, FormValue::Kind::Identifier);
    EXPECT_EQ(form.properties[4].value.text, u"bsDialog");
    EXPECT_EQ(form.properties[4].line, 8);

    const auto& style = form.properties[5].value;
    ASSERT_EQ(style.kind, FormValue::Kind::List);
    ASSERT_EQ(style.items.size(), 2u);
    EXPECT_EQ(style.items[1].text, u"fsItalic");

    ASSERT_EQ(form.children.size(), 2u);
    const auto& edit = form.children[0];
    EXPECT_EQ(edit.name, "Edit1");
    EXPECT_EQ(edit.className, "TEdit");
    EXPECT_EQ(edit.line, 11);
    ASSERT_EQ(edit.properties.size(), 2u);
    ASSERT_EQ(edit.properties[0].value.items.size(), 2u);
    EXPECT_EQ(edit.properties[0].value.items[0].text, u"");
    EXPECT_EQ(edit.properties[0].value.items[1].text, u"a, b");
    EXPECT_TRUE(edit.properties[1].value.items.empty());
    EXPECT_EQ(form.children[1].name, "Button1");
    EXPECT_TRUE(form.children[1].properties.empty());
}

TEST(FormDescriptionTest, MalformedTextNamesTheLineAtFault) {
    const struct {
        const char* text;
        int line;
        const char* saying;  // part of the message
    } cases[] = {
        {"", 0, "no object"},
        {"# only a comment\n", 0, "no object"},
        {"Caption = \"x\"\n", 1, "outside any object"},
        {"object F: TF\n  Caption \"x\"\nend\n", 2, "'='"},
        {"object F: TF\n  Caption =\nend\n", 2, "expected a value"},
        {"object F: TF\n  Caption = \"open\nend\n", 2, "closing"},
        {"object F: TF\n  Caption = \"a\\nb\"\nend\n", 2, "escape"},
        {"object F: TF\n  Width = 2147483648\nend\n", 2, "32-bit"},
        {"object F: TF\n  Width = -2147483649\nend\n", 2, "32-bit"},
        {"object F: TF\n  Width = 12px\nend\n", 2, "integer"},
        {"object F: TF\n  Width = -\nend\n", 2, "digits"},
        {"object F: TF\n  Style = [a, b\nend\n", 2, "']'"},
        {"object F: TF\n  Style = [a,]\nend\n", 2, "value"},
        {"object F: TF\n  Width = 1 2\nend\n", 2, "unexpected text"},
        {"object F: TF\n  Width = 1\n  Width = 2\nend\n", 3, "twice"},
        {"object F: TF\n  Font. = 1\nend\n", 2, "after '.'"},
        {"object F TF\nend\n", 1, "':'"},
        {"object F:\nend\n", 1, "class"},
        {"object : TF\nend\n", 1, "name"},
        {"object F: TF\n  object E: TEdit\n  end\n", 1, "no \"end\""},
        {"end\n", 1, "without an object"},
        {"object F: TF\nend\nobject G: TG\nend\n", 3, "after the end"},
        {"object F: TF\n  = 5\nend\n", 2, "property name"},
        {"object F: TF\n  Caption = 'x'\nend\n", 2, "expected a value"},
        {"object F: TF\nend extra\n", 2, "unexpected text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const FormDescriptionError e = Refusal(c.text);
        EXPECT_EQ(e.Line(), c.line) << e.what();
        EXPECT_NE(std::string(e.what()).find(c.saying), std::string::npos) << e.what();
        if (c.line > 0) {
            EXPECT_NE(std::string(e.what()).find("line " + std::to_string(c.line) + ":"), std::string::npos)
                << e.what();
        }
    }
}

TEST(FormDescriptionTest, NestingUpToTheBoundIsRead) {
    const FormObject form = ParseFormDescription(NestedObjects(kMaxFormNesting));
    int objects = 1;
    for (const FormObject* object = &form; !object->children.empty(); object = &object->children[0]) ++objects;
    EXPECT_EQ(objects, kMaxFormNesting);

    const FormObject withList = ParseFormDescription(NestedLists(kMaxFormNesting));
    ASSERT_EQ(withList.properties.size(), 1u);
    int lists = 0;
    const FormValue* value = &withList.properties[0].value;
    while (value->kind == FormValue::Kind::List) {
        ++lists;
        if (value->items.empty()) break;
        value = &value->items[0];
    }
    EXPECT_EQ(lists, kMaxFormNesting);
}

// Deeper nesting is refused at the first level past the bound, before the tree (whose reading
// and freeing recurse once a level) grows deeper; far deeper input must not crash.
TEST(FormDescriptionTest, NestingPastTheBoundIsRefusedNamingTheLine) {
    const struct {
        std::string text;
        int line;
    } cases[] = {
        {NestedObjects(kMaxFormNesting + 1), kMaxFormNesting + 1},
        {NestedObjects(200000), kMaxFormNesting + 1},
        {NestedLists(kMaxFormNesting + 1), 2},
        {NestedLists(45000), 2},
        {"object F: TF\n  L = " + std::string(45000, '[') + "\nend\n", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 60));
        const FormDescriptionError e = Refusal(c.text);
        EXPECT_EQ(e.Line(), c.line) << e.what();
        EXPECT_NE(std::string(e.what()).find("nest"), std::string::npos) << e.what();
    }
}

// Names are ASCII letters, digits and '_', whatever the C library's locale says a letter is
// (the Qt backend sets the locale from the environment). Returns the bytes the reader
// classifies otherwise: as part of a class name, as the first character of an identifier value.
std::vector<int> BytesClassifiedAgainstTheRule() {
    const std::string nameChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_";
    std::vector<int> wrong;
    for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        const bool nameChar = nameChars.find(c) != std::string::npos;
        const int inName = ErrorLine(std::string("object F: T") + c + "X\nend\n");
        if ((inName == -1) != nameChar) wrong.push_back(byte);
        if (byte >= 0x80 && ErrorLine(std::string("object F: TF\n  V = ") + c + "x\nend\n") != 2)
            wrong.push_back(byte);
    }
    return wrong;
}

TEST(FormDescriptionTest, NamesAreAsciiWhateverTheLocale) {
    EXPECT_EQ(BytesClassifiedAgainstTheRule(), std::vector<int>{}) << "locale " << std::setlocale(LC_CTYPE, nullptr);
#ifndef _WIN32
    // A single-byte locale in which bytes 0x80-0xFF are letters (0xE7 is 'ç'); scripts/setup.sh
    // makes it.
    const std::string before = std::setlocale(LC_CTYPE, nullptr);
    ASSERT_NE(std::setlocale(LC_CTYPE, "tr_TR.ISO-8859-9"), nullptr) << "locale tr_TR.ISO-8859-9 missing: run scripts/setup.sh";
    const std::vector<int> wrong = BytesClassifiedAgainstTheRule();
    std::setlocale(LC_CTYPE, before.c_str());
    EXPECT_EQ(wrong, std::vector<int>{}) << "under tr_TR.ISO-8859-9";
#endif
}

// Every property is checked against those before it in its object; the description below must
// not take time in the square of its length.
TEST(FormDescriptionTest, ManyPropertiesAndADuplicateAtTheEnd) {
    constexpr int kProperties = 200000;
    std::string text = "object F: TF\n  object Inner: TI\n    P1 = 0\n  end\n";
    for (int i = 1; i <= kProperties; ++i) text += "  P" + std::to_string(i) + " = " + std::to_string(i) + "\n";
    const std::string distinct = text + "end\n";
    const FormObject form = ParseFormDescription(distinct);
    ASSERT_EQ(form.properties.size(), static_cast<size_t>(kProperties));
    EXPECT_EQ(form.properties.back().value.integer, kProperties);

    // P1 first set on line 5 (the child's P1, line 3, is another object's); set again on the last.
    const int lastLine = 5 + kProperties;
    const FormDescriptionError e = Refusal(text + "  P1 = 7\nend\n");
    EXPECT_EQ(e.Line(), lastLine) << e.what();
    EXPECT_NE(std::string(e.what()).find("P1 is set twice in F (first on line 5)"), std::string::npos) << e.what();
}

// The program's own description, as the build compiles it in.
TEST(FormDescriptionTest, TheMainWindowsDescriptionIsWellFormed) {
    const auto form = ParseFormDescription(design::ReadDescriptionFile(CALCPI_MAIN_FORM_DESCRIPTION));
    EXPECT_EQ(form.className, "TCalcPIForm");
    std::vector<std::string> names;
    for (const auto& child : form.children) names.push_back(child.name);
    EXPECT_EQ(names, (std::vector<std::string>{"InputLabel", "Label1", "NEdit", "Button1", "Button2", "PiOutMemo"}));
    // The build reads the form's density apart (tests/CMakeLists.txt), for the window tests that run at it.
    EXPECT_EQ(design::Design(design::ReadDescriptionFile(CALCPI_MAIN_FORM_DESCRIPTION)).PixelsPerInch(),
              CALCPI_MAIN_FORM_PIXELS_PER_INCH);
}

}  // namespace
