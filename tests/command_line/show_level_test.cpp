// The levels of --show: each name stands for its level and back; nothing else is a level.
#include "show_level.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

using commandLine::showLevel;

TEST(ShowLevel, EachNameStandsForItsLevel) {
  // The levels are listed by hand, so one added to the enum is tested only once it is added here.
  for (const showLevel level : {showLevel::full, showLevel::hints, showLevel::verdict}) {
    const commandLine::showOption parsed =
        commandLine::parseShowLevel(commandLine::showLevelName(level));
    // Ends the test on failure, since the next line dereferences the level.
    ASSERT_TRUE(parsed.level) << commandLine::showLevelName(level);
    EXPECT_EQ(*parsed.level, level);
    EXPECT_EQ(parsed.problem, "");
  }
}

TEST(ShowLevel, AnyOtherTextIsRefusedByName) {
  // Near misses: a capital, a missing letter and a trailing blank are each enough to be refused.
  for (const std::string_view text : {"", "Full", "hint", "hints ", "verdict=1", "-"}) {
    const commandLine::showOption parsed = commandLine::parseShowLevel(text);
    EXPECT_FALSE(parsed.level) << text;
    EXPECT_NE(parsed.problem.find("is not full, hints or verdict"), std::string::npos) << text;
  }
  // The newline is shown in the shell's quoting, which keeps the message on one line.
  EXPECT_EQ(commandLine::parseShowLevel("a\nb").problem,
            "--show: 'a'$'\\n''b' is not full, hints or verdict");
}

}  // namespace
