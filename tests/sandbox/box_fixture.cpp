#include "box_fixture.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace boxTest {

const std::string& boxTrouble() {
  static const std::string trouble = [] {
    if (::access("/usr/bin/gcc", X_OK) != 0) return std::string("gcc is not installed");
    const std::string work = sandbox::makeBoxFolder("");
    sandbox::policy plain;
    plain.workFolder = work;
    plain.command = {"/bin/true"};
    const sandbox::runRecord record = sandbox::runInBox(plain);
    sandbox::removeBoxFolder(work);
    return record.started ? std::string() : record.trouble;
  }();
  return trouble;
}

void boxFixture::SetUp() {
  if (!boxTrouble().empty()) {
    const char* required = std::getenv("LUMARO_REQUIRE_SANDBOX");
    if (required != nullptr && *required != '\0' && std::string(required) != "0") {
      FAIL() << "no box can be made here, and LUMARO_REQUIRE_SANDBOX is set: " << boxTrouble();
    }
    GTEST_SKIP() << "no box can be made here: " << boxTrouble();
  }
  folderFixture::SetUp();
}

void folderFixture::SetUp() { folder = sandbox::makeBoxFolder(); }

void folderFixture::TearDown() {
  if (!folder.empty()) sandbox::removeBoxFolder(folder);
}

void folderFixture::writeFile(const std::string& name, const std::string& content) const {
  const std::string path = folder + "/" + name;
  std::ofstream(path, std::ios::binary) << content;
  ::chmod(path.c_str(), 0644);
}

void folderFixture::compile(const std::string& name, const std::string& source,
                            const std::string& program, const std::vector<std::string>& compiler) {
  writeFile(name, source);
  std::vector<std::string> command = compiler;
  command.insert(command.end(), {"-o", std::string(sandbox::boxFolder) + "/" + program,
                                 std::string(sandbox::boxFolder) + "/" + name});
  const sandbox::runRecord record =
      sandbox::runInBox(policyFor(sandbox::compilerLimits(), command));
  ASSERT_TRUE(record.started) << record.trouble;
  ASSERT_EQ(record.exitStatus, 0) << record.standardError;
}

sandbox::policy folderFixture::policyFor(const sandbox::limits& limit,
                                         const std::vector<std::string>& command) const {
  sandbox::policy given;
  given.limit = limit;
  given.workFolder = folder;
  given.command = command;
  return given;
}

sandbox::limits smallLimits() {
  sandbox::limits limit;
  limit.cpuSeconds = 1;
  limit.wallSeconds = 3;
  limit.outputBytes = 1 << 20;
  limit.memoryBytes = 64 << 20;
  limit.processes = 8;
  limit.openFiles = 32;
  limit.tmpBytes = 1 << 20;
  limit.workFolderBytes = 4 << 20;
  limit.workFolderEntries = 64;
  return limit;
}

std::vector<int> processesNamed(const std::string& name) {
  std::vector<int> found;
  DIR* processes = ::opendir("/proc");
  if (processes == nullptr) return found;
  while (const dirent* entry = ::readdir(processes)) {
    const int pid = std::atoi(entry->d_name);
    if (pid <= 0) continue;
    std::ifstream comm("/proc/" + std::string(entry->d_name) + "/comm");
    std::string command;
    if (std::getline(comm, command) && command == name.substr(0, 15)) found.push_back(pid);
  }
  ::closedir(processes);
  return found;
}

}  // namespace boxTest
