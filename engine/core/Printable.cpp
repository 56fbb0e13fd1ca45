/*
 * Walks text byte by byte and rewrites what a terminal could act on. Escaped serves both printing
 * functions: it judges ASCII bytes alone and hands higher ones to PrintableSequence, which tells
 * how many to copy whole. FromPrintableExactly reverses the form with doubled backslashes, where a
 * backslash can only begin an escape.
 */
#include "engine/core/Printable.h"

#include <cstdint>
#include <utility>

namespace netful {

namespace {

// Two digits even for small values, so a reader knows where the escape ends: a newline becomes
// \x0a.
void Escape(unsigned char c, std::string& out) {
    static const char kHex[] = "0123456789abcdef";
    out += "\\x";
    out += kHex[c >> 4];
    out += kHex[c & 0xf];
}

// The length of the UTF-8 sequence of a printable character starting at `at`, or 0 when the
// bytes there are not one (a stray continuation, a cut or overlong sequence, a surrogate, or a
// C1 control, which some terminals obey as ESC would be).
size_t PrintableSequence(std::string_view s, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(at);
    size_t length = 0;
    uint32_t code = 0;
    // 0xc0 and 0xc1 could only begin overlong forms, so two-byte sequences need no overlong test
    // below.
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        code = lead & 0x1fu;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        code = lead & 0x0fu;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        code = lead & 0x07u;
    } else {
        return 0;
    }
    // Must come before the loop, which reads the continuation bytes without checking the end.
    if (at + length > s.size()) return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xc0) != 0x80) return 0;
        // Each continuation adds six bits: c3 a9 starts as 3, then 3 * 64 + 41 = 233, which is
        // U+00E9.
        code = (code << 6) | (byte(at + i) & 0x3fu);
    }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool surrogate = code >= 0xd800 && code <= 0xdfff;
    const bool c1 = code >= 0x80 && code <= 0x9f;
    if (overlong || surrogate || c1 || code > 0x10ffff) return 0;
    return length;
}

std::string Escaped(std::string_view text, bool backslash) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if (c < 0x20 || c == 0x7f)
                Escape(c, out);
            else if (c == '\\' && backslash)
                out += "\\\\";
            else
                out += static_cast<char>(c);
            ++i;
        } else if (size_t n = PrintableSequence(text, i); n > 0) {
            out.append(text.substr(i, n));
            i += n;
        } else {
            // Only this byte is escaped and the next is tried afresh, so e2 41 becomes \xe2A and
            // the letter survives.
            Escape(c, out);
            ++i;
        }
    }
    return out;
}

}  // namespace

std::string Printable(std::string_view text) {
    return Escaped(text, false);
}

std::string PrintableExactly(std::string_view text) {
    return Escaped(text, true);
}

bool FromPrintableExactly(std::string_view printed, std::string& out) {
    const auto hex = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    // Built aside, so a failure leaves `out` as it was.
    std::string text;
    for (size_t i = 0; i < printed.size(); ++i) {
        if (printed[i] != '\\') {
            text += printed[i];
        } else if (i + 1 < printed.size() && printed[i + 1] == '\\') {
            text += '\\';
            i += 1;
        } else if (i + 3 < printed.size() && printed[i + 1] == 'x' && hex(printed[i + 2]) >= 0 &&
                   hex(printed[i + 3]) >= 0) {
            // For \x1b this is 1 * 16 + 11 = 27; the loop's own step then passes the fourth
            // character.
            text += static_cast<char>(hex(printed[i + 2]) * 16 + hex(printed[i + 3]));
            i += 3;
        } else {
            return false;
        }
    }
    out = std::move(text);
    return true;
}

}  // namespace netful
