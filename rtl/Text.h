#pragma once
// The program's string: UTF-16 on every platform, so that its texts mean the same
// thing under Win32 (where wchar_t is 16 bits) and elsewhere.

#include <string>

namespace rtl {

using String = std::u16string;

// UTF-8 <-> UTF-16, for sources, test messages and backends whose APIs speak UTF-8.
// Ill-formed input is replaced by U+FFFD rather than refused: texts here are display text.
std::string ToUtf8(const String& text);
String FromUtf8(const std::string& text);

// Whether a character is an invisible format character (Unicode's category Cf: zero width space,
// the byte order mark, direction marks and embeddings, soft hyphen, ...). In a field of digits
// it would take a place and show nothing.
bool IsFormatCharacter(char32_t cp);

// Whether a character is a control character: C0 (U+0000-U+001F), DEL, or C1 (U+0080-U+009F).
// C1 controls come in with text decoded in the wrong code page, and show as boxes.
bool IsControlCharacter(char32_t cp);

// What a single-line field takes of a text typed or pasted into it when it has room for `room`
// more UTF-16 code units: the text up to its first line break or NUL, without other control
// characters (C0 and C1) and without format characters, and of that as many whole characters as
// fit. The characters are dropped before the room is counted, so each costs nothing, and the whole
// text is seen, however long: no cut comes before the filter. The scan stops once the room is
// filled, so a huge paste is read only as far as the characters it gives the field. A surrogate pair is
// never split: one that does not fit is dropped whole, and a lone surrogate is dropped.
String SingleLineInput(const String& text, size_t room);

}  // namespace rtl
