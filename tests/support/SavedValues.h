#pragma once
// A save's stored values read back as a sorted map, for tests that compare a save before and
// after a launch.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tools/SaveDump.h"

namespace netful::testing {

inline std::map<std::string, int> SavedValues(const std::string& save) {
    SaveContents c = ReadSave(save);
    EXPECT_TRUE(c.ok) << c.error;
    return {c.values.begin(), c.values.end()};
}

}  // namespace netful::testing
