/*
 * Saves a drawn sprite sheet, loads it back and compares the two, then gives the loader files that
 * are absent or of the wrong length. The path constructor reports through its error and missing
 * arguments, and in the failing cases the sheet still holds the drawn pixels. Each file is removed
 * as soon as the sheet is built, since the pixels are in memory by then.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "art/Sprites.h"

namespace netful {
namespace {

std::string TempPath(const char* name) {
    return (std::filesystem::temp_directory_path() /
            (std::string("netful-") + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + name))
        .string();
}

TEST(BakedSprites, ASavedSheetReadsBackAsTheDrawnOne) {
    SpriteSheet drawn;
    std::string path = TempPath("sprites.rgba"), error;
    ASSERT_TRUE(drawn.Save(path, error)) << error;
    // Starts as the wrong answer, so the constructor has to write it.
    bool missing = true;
    SpriteSheet baked(path, error, missing);
    std::remove(path.c_str());
    EXPECT_EQ(error, "");
    EXPECT_FALSE(missing);
    EXPECT_EQ(baked.Width(), drawn.Width());
    EXPECT_EQ(baked.Height(), drawn.Height());
    EXPECT_EQ(baked.Names(), drawn.Names());
    EXPECT_TRUE(baked.Pixels() == drawn.Pixels());
    Vec2 lo, hi;
    EXPECT_TRUE(baked.Find("Coin", lo, hi));
}

// A missing, cut or overlong file says so, naming the file, and the sheet is drawn instead.
TEST(BakedSprites, AFileOfTheWrongSizeIsReportedAndTheSheetDrawn) {
    SpriteSheet drawn;
    struct Case {
        const char* name;
        long bytes;  // -1: no file at all
        const char* says;
        bool missing;
    };
    // The file is the raw pixels and nothing else, so one byte less or more is already wrong.
    long whole = static_cast<long>(drawn.Pixels().size());
    for (const Case& c :
         {Case{"none", -1, "cannot be opened", true}, Case{"empty", 0, "too short", false},
          Case{"cut", whole - 1, "too short", false}, Case{"long", whole + 1, "too long", false}}) {
        SCOPED_TRACE(c.name);
        std::string path = TempPath(c.name), error;
        // The temporary stream closes at the end of its statement, so the bytes are written out
        // before the sheet reads them.
        if (c.bytes >= 0)
            std::ofstream(path, std::ios::binary) << std::string(static_cast<size_t>(c.bytes), '\x7f');
        bool missing = !c.missing;
        SpriteSheet sheet(path, error, missing);
        std::remove(path.c_str());
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(missing, c.missing);
        EXPECT_TRUE(sheet.Pixels() == drawn.Pixels());
    }
}

}  // namespace
}  // namespace netful
