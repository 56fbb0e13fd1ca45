/*
 * Checks two ways of making text printable, on input with control bytes, backslashes and malformed
 * UTF-8. Printable leaves a backslash alone, so a second pass changes nothing, but its output
 * can't be read back for certain. PrintableExactly doubles the backslash, and that is what lets
 * FromPrintableExactly restore the input.
 */
#include "engine/core/Printable.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace netful {
namespace {

using namespace std::literals;

TEST(Printable, EscapesControlsAndBrokenUtf8AndKeepsTextAsItIs) {
    struct Case {
        std::string_view text;
        const char* shown;
    } cases[] = {
        {"save.db", "save.db"},
        {"\x1b[2J", "\\x1b[2J"},
        {"a\nb\r\tc\x7f", "a\\x0ab\\x0d\\x09c\\x7f"},
        {"nul\0here"sv, "nul\\x00here"},
        {"C:\\saves", "C:\\saves"},
        {"h\xc3\xa4"
         "fen \xe2\x82\xac \xf0\x9f\x90\x9f",
         "h\xc3\xa4"
         "fen \xe2\x82\xac \xf0\x9f\x90\x9f"},
        // A C1 control (CSI, U+009B) obeyed by some terminals, raw and as UTF-8.
        {"\x9b"
         "31m",
         "\\x9b31m"},
        {"\xc2\x9b"
         "31m",
         "\\xc2\\x9b31m"},
        // Cut, overlong and surrogate sequences are not text.
        {"\xe2\x82", "\\xe2\\x82"},
        {"\xc0\xaf", "\\xc0\\xaf"},
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Printable(c.text), c.shown);
        EXPECT_EQ(Printable(Printable(c.text)), c.shown) << "escaping twice changes nothing more";
    }
}

TEST(Printable, ExactlyKeepsTwoDifferentTextsApartAndReadsBack) {
    EXPECT_EQ(PrintableExactly("a\x1b"), "a\\x1b");
    EXPECT_EQ(PrintableExactly("a\\x1b"), "a\\\\x1b");
    // The sv suffix keeps the full length; as a plain literal, the text with a NUL inside would
    // end after "nul".
    for (std::string_view text : {"coinAmountKey"sv, "a\x1b"sv, "a\\x1b"sv, "nul\0\n\xc2\x9b\\"sv, ""sv}) {
        std::string back;
        EXPECT_TRUE(FromPrintableExactly(PrintableExactly(text), back)) << PrintableExactly(text);
        EXPECT_EQ(back, text);
    }
    // A failed read must leave its output untouched, so this value has to outlast all four broken
    // inputs.
    std::string back = "kept";
    for (const char* broken : {"a\\", "\\x1", "\\xg0", "\\n"})
        EXPECT_FALSE(FromPrintableExactly(broken, back)) << broken;
    EXPECT_EQ(back, "kept");
}

}  // namespace
}  // namespace netful
