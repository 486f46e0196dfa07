// What the sandbox tests share: a fixture with a fresh work folder that skips (or, where a box
// is required, fails) when no box can be made here, the compilation of a test program in a box,
// and looks at the host from outside the box.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sandbox.h"

namespace boxTest {

// Why no box can be made on this machine, or empty where one can; found once.
const std::string& boxTrouble();

// A test in a fresh work folder, removed afterwards.
class folderFixture : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes a file of the work folder, readable by the box's user.
  void writeFile(const std::string& name, const std::string& content) const;
  // Compiles source (named name, e.g. "probe.c") in a box with the compiler's limits into
  // program in the work folder; the compilation must succeed.
  void compile(const std::string& name, const std::string& source, const std::string& program,
               const std::vector<std::string>& compiler = {"/usr/bin/gcc", "-std=gnu17", "-O2"});
  // A policy of the given limits that runs command in this fixture's work folder.
  [[nodiscard]] sandbox::policy policyFor(const sandbox::limits& limit,
                                          const std::vector<std::string>& command) const;

  std::string folder;
};

// A test that needs a box: skipped with the reason where none can be made here, failed instead
// where LUMARO_REQUIRE_SANDBOX is set.
class boxFixture : public folderFixture {
 protected:
  void SetUp() override;
};

// Small limits that keep the hostile tests fast.
sandbox::limits smallLimits();

// The pids of the host's processes whose command name is name (at most 15 characters).
std::vector<int> processesNamed(const std::string& name);

}  // namespace boxTest
