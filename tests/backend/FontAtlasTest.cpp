/*
 * Checks text layout through the quads it produces, measured as one ink box, and the decoding of
 * UTF-8. The layout tests share a fixture that loads the first DejaVu font it can and skips them
 * when there is none. The decoding test needs no font, so it runs either way.
 */
#include <gtest/gtest.h>

#include "backend/FontAtlas.h"
#include "backend/GlRenderer.h"

using namespace netful;

namespace {

class Font : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        for (const std::string& path : GlRenderer::DefaultFontPaths())
            if (font_.Load(path, error)) return;
        // Skipping in SetUp keeps the test body from running, so no layout test uses an unloaded
        // font.
        GTEST_SKIP() << "no DejaVu font installed (fonts-dejavu-core): " << error;
    }

    // The box around every glyph.
    static Rect Extent(const std::vector<FontAtlas::Quad>& quads) {
        // Starts inside out, so the first quad sets both corners. With no quads it stays that way
        // and its size is negative.
        Rect r{Vec2(1e9f), Vec2(-1e9f)};
        for (const auto& q : quads) {
            r.min = glm::min(r.min, q.min);
            r.max = glm::max(r.max, q.max);
        }
        return r;
    }

    FontAtlas font_;
};

}  // namespace

TEST_F(Font, AlignsEachLineInsideItsRectangleAndCentresTheBlock) {
    const Rect box{{100, 100}, {700, 300}};
    struct Case {
        Text::Align align;
        const char* name;
    };
    for (Case c : {Case{Text::Align::Left, "left"}, Case{Text::Align::Center, "center"},
                   Case{Text::Align::Right, "right"}}) {
        SCOPED_TRACE(c.name);
        Rect ink = Extent(font_.Layout("Hello", 60, box, c.align));
        EXPECT_GE(ink.min.x, box.min.x);
        EXPECT_LE(ink.max.x, box.max.x);
        if (c.align == Text::Align::Left) {
            EXPECT_LT(ink.min.x - box.min.x, 10);
        } else if (c.align == Text::Align::Right) {
            EXPECT_LT(box.max.x - ink.max.x, 10);
        } else {
            EXPECT_NEAR(ink.Center().x, box.Center().x, 6);
        }
        // "Hello" has no descenders, so its ink need not be centred in the line; the margin allows
        // for that.
        EXPECT_NEAR(ink.Center().y, box.Center().y, 12);
    }
}

TEST_F(Font, BreaksLongTextBetweenWordsToFitTheWidth) {
    const Rect box{{0, 0}, {300, 1000}};
    std::string text = "catch the fish and sell them at the shop";
    // If the text fitted on one line, the width check below would pass without a single break.
    ASSERT_GT(font_.LineWidth(text, 40), 300);
    std::vector<FontAtlas::Quad> quads = font_.Layout(text, 40, box, Text::Align::Left);
    Rect ink = Extent(quads);
    EXPECT_LE(ink.max.x, box.max.x);
    EXPECT_GT(ink.Size().y, 2 * font_.LineHeight(40));  // three lines at least

    // A hard break always starts a line; a word wider than the box stays whole on its own.
    Rect two = Extent(font_.Layout("a\nb", 40, box, Text::Align::Left));
    EXPECT_GT(two.Size().y, font_.LineHeight(40));
    std::vector<FontAtlas::Quad> longWord = font_.Layout("Supercalifragilistic", 80, box, Text::Align::Left);
    EXPECT_LT(Extent(longWord).Size().y, font_.LineHeight(80));
}

TEST(Utf8, ReadsCodePointsAndTurnsBrokenBytesIntoQuestionMarks) {
    struct Case {
        std::string text;
        std::vector<uint32_t> expected;
    };
    // C3 A9 decodes as 3 * 64 + 41 = 233, which is E9. Two literals are split because a hex escape
    // takes in every hex digit after it: \xC3A would be one escape.
    const Case cases[] = {
        {"A\xC3\xA9", {'A', 0xE9}},  // é
        {"\xE2\x82\xAC", {0x20AC}},  // €
        {"\xC3", {'?'}},             // cut short at the end
        {"\xE2\x82", {'?', '?'}},    // cut short: the lone continuation byte is its own '?'
        {"\xC3"
         "A",
         {'?', 'A'}},  // a lead byte without its continuation
        {"\xFF"
         "b",
         {'?', 'b'}},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> got;
        // NextCodepoint moves i itself; it must advance on broken bytes too, or the loop would
        // never end.
        for (size_t i = 0; i < c.text.size();) got.push_back(NextCodepoint(c.text, i));
        EXPECT_EQ(got, c.expected) << c.text;
    }
}
