/*
 * Converts between UTF-16 and UTF-8 and filters text for single-line fields. Both converters work
 * one code point at a time: they decode a unit, pair or byte sequence, put U+FFFD in place of what
 * is ill-formed, and pass the result to an append helper that does no checking of its own. The
 * filter shares the surrogate helpers, but drops lone surrogates where the converters replace
 * them. No state is kept between calls.
 */
#include "rtl/Text.h"

namespace rtl {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
// The code point a surrogate pair stands for.
char32_t FromPair(char32_t high, char32_t low) { return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00); }

// Relies on the caller to keep surrogates out, since they would be encoded as three bytes like
// their neighbours. U+00E9 takes the second branch: 0xC0 | 3 and 0x80 | 0x29 give C3 A9.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

void AppendUtf16(String& out, char32_t cp) {
    if (cp < 0x10000) {
        out += static_cast<char16_t>(cp);
    } else {
        // U+1F600 leaves 0xF600 here; its upper bits, 0x3D, give D83D and its lower ten, 0x200,
        // give DE00.
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
}

}  // namespace

std::string ToUtf8(const String& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t unit = text[i];
        if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            AppendUtf8(out, FromPair(unit, text[++i]));
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            AppendUtf8(out, kReplacement);  // a lone surrogate
        } else {
            AppendUtf8(out, unit);
        }
    }
    return out;
}

String FromUtf8(const std::string& text) {
    String out;
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // Length of the sequence the lead byte announces; 0 for a byte that cannot lead one.
        const size_t length = lead < 0x80 ? 1 : lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
        // The mask keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4.
        char32_t cp = length == 1 ? lead : lead & (0xFF >> (length + 1));
        bool ok = length != 0 && i + length <= text.size();
        for (size_t k = 1; ok && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            ok = (next & 0xC0) == 0x80;
            cp = (cp << 6) | (next & 0x3F);
        }
        // Smallest code point for each length, indexed by length, so that overlong forms are
        // refused: E0 80 80 decodes to 0, below 0x800.
        static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        ok = ok && cp >= kLeast[length] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
        AppendUtf16(out, ok ? cp : kReplacement);
        // After a failure only one byte is skipped, so a valid character right behind a broken
        // sequence is still read. A text ending in E2 82 therefore yields two U+FFFD.
        i += ok ? length : 1;
    }
    return out;
}

namespace {
// Other controls, such as tab or U+0085, do not stop the scan; they are dropped and the text after
// them is still taken.
bool EndsTheLine(char16_t c) { return c == u'\0' || c == u'\n' || c == u'\r' || c == u'\u2028' || c == u'\u2029'; }
}  // namespace

bool IsControlCharacter(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

bool IsFormatCharacter(char32_t cp) {
    // Unicode's general category Cf, as of Unicode 15, in ranges of code points.
    static constexpr struct {
        char32_t first, last;
    } kFormat[] = {
        {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},   {0x070F, 0x070F},
        {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},   {0x200B, 0x200F},   {0x202A, 0x202E},
        {0x2060, 0x2064},   {0x2066, 0x206F},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD},
        {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
        {0xE0020, 0xE007F},
    };
    for (const auto& range : kFormat)
        if (cp >= range.first && cp <= range.last) return true;
    return false;
}

String SingleLineInput(const String& text, size_t room) {
    String taken;
    // Once the room is filled nothing more can be taken, so the rest of a huge paste is not read.
    for (size_t i = 0; i < text.size() && taken.size() < room && !EndsTheLine(text[i]); ++i) {
        const char16_t c = text[i];
        if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            // Tested on the joined code point, because the table has ranges above U+FFFF that
            // neither half would match.
            if (IsFormatCharacter(FromPair(c, text[i + 1]))) {
                ++i;
                continue;
            }
            // Stops instead of skipping the pair, so that no later, shorter character slips in
            // ahead of it: with room for 3 and 2 taken, a pair ends the result at 2.
            if (taken.size() + 2 > room) break;
            taken += c;
            taken += text[++i];
        } else if (!IsControlCharacter(c) && !IsFormatCharacter(c) && !IsHighSurrogate(c) && !IsLowSurrogate(c)) {
            if (taken.size() + 1 > room) break;
            taken += c;
        }
    }
    return taken;
}

}  // namespace rtl
