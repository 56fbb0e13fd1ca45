/*
 * Checks DefaultSavePath against a table of folder pairs, passed as arguments so the process
 * environment plays no part.
 */
#include <gtest/gtest.h>

#include "engine/prefs/SaveFiles.h"

namespace netful {
namespace {

TEST(DefaultSavePath, PrefersXdgDataHomeThenHome) {
    struct Case {
        const char* xdgDataHome;
        const char* home;
        const char* expected;
    };
    // An empty or relative first folder counts as unset and falls back to home; with no home
    // either, the path is empty.
    const Case cases[] = {
        {"/data", "/home/ann", "/data/netful/save.db"},
        {"/data/", "/home/ann", "/data/netful/save.db"},
        {nullptr, "/home/ann", "/home/ann/.local/share/netful/save.db"},
        {"", "/home/ann", "/home/ann/.local/share/netful/save.db"},
        {"relative/data", "/home/ann", "/home/ann/.local/share/netful/save.db"},
        {nullptr, nullptr, ""},
        {nullptr, "", ""},
    };
    for (const Case& c : cases) {
        // Null is replaced because streaming a null char pointer is undefined.
        EXPECT_EQ(DefaultSavePath(c.xdgDataHome, c.home), c.expected)
            << (c.xdgDataHome ? c.xdgDataHome : "(unset)") << " / " << (c.home ? c.home : "(unset)");
    }
}

}  // namespace
}  // namespace netful
