/*
 * Turns a student's sources into something that can be run, runs it, and draws the numbers files
 * it is tried on. buildProgram fills a builtProgram and runProgram takes it from there: the
 * compiled bytes or the Python sources are carried in memory, because the box folder of one step
 * is removed before the next makes its own. Both follow one path: a fresh folder, files written
 * into it, run, endOf to name the end, results read back, folder removed. Failures come back as a
 * text in trouble rather than as an exception from making the folder. hiddenVariants stands apart
 * and needs no box.
 */
#include "program_runs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <exception>
#include <optional>

#include "backoff_variant.h"
#include "direct_run.h"
#include "sandbox.h"
#include "split_mix.h"
#include "work_check.h"

namespace lumaroMark {
namespace {

// The compiled program's name in its box.
constexpr const char* programFile = "program";
// The largest compiled program taken from the compiler's box.
constexpr uint64_t largestExecutable = uint64_t{64} << 20;

// Writes a file into a box's work folder, never through a link the folder may hold.
bool writeBoxFile(const std::string& folder, const std::string& name, const std::string& bytes,
                  mode_t mode) {
  const std::string path = folder + "/" + name;
  // O_EXCL with O_CREAT refuses a name that already exists, a link included, so the first file of
  // a name stays and a second write returns false. O_CLOEXEC keeps the descriptor out of programs
  // started later.
  const int descriptor =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (descriptor < 0) return false;
  std::size_t written = 0;
  // A write may take fewer bytes than asked, so the loop goes on from where it stopped. After an
  // error the count stays short, and the size comparison in the return turns that into false. The
  // fchmod before it sets the exact mode, since the process's umask may have cleared bits at open.
  while (written < bytes.size()) {
    const ssize_t wrote = ::write(descriptor, bytes.data() + written, bytes.size() - written);
    if (wrote <= 0) break;
    written += static_cast<std::size_t>(wrote);
  }
  ::fchmod(descriptor, mode);
  return ::close(descriptor) == 0 && written == bytes.size();
}

// Runs the policy in a box, or without one where the teacher asked for that.
sandbox::runRecord run(const markingContext& context, const sandbox::policy& given) {
  return context.policy == programPolicy::withoutSandbox ? runWithoutBox(given)
                                                         : sandbox::runInBox(given);
}

// A fresh work folder for a box, or empty with the reason in trouble.
std::string freshFolder(const std::string& scratch, std::string& trouble) {
  try {
    return sandbox::makeBoxFolder(scratch);
  } catch (const std::exception& error) {
    // The callers test for the empty string, so a failure here ends their work with the reason
    // already in place and no folder to remove.
    trouble = error.what();
    return {};
  }
}

// A file's name as it goes into a box: its base name, when that is a plain name.
std::optional<std::string> boxName(const std::string& path) {
  const std::string name(baseName(path));
  if (name.empty() || name == "." || name == ".." || name.find('\\') != std::string::npos) {
    return std::nullopt;
  }
  return name;
}

// Only these five limits come from the marking context; the other fields keep the defaults of
// sandbox::limits.
sandbox::limits runLimitsOf(const markingContext& context) {
  sandbox::limits limit;
  limit.cpuSeconds = context.limits.cpuSeconds;
  limit.wallSeconds = context.limits.wallSeconds;
  limit.outputBytes = context.limits.outputBytes;
  limit.memoryBytes = context.limits.memoryBytes;
  limit.processes = context.limits.processes;
  return limit;
}

// How a run ended, from its record: a limit first, then a signal, then the exit status.
runEnd endOf(const sandbox::runRecord& record, const sandbox::limits& limit) {
  // A run that never started must be told apart first: its exit status says nothing about the
  // program. The limit recorded by the sandbox comes next, because a program stopped at a limit
  // may also show a signal.
  if (!record.started) return runEnd::notRun;
  switch (record.limit) {
    case sandbox::limitHit::cpu: return runEnd::cpuLimit;
    case sandbox::limitHit::wall: return runEnd::wallLimit;
    // Too much printed and too much written to the work folder are reported as the same end.
    case sandbox::limitHit::output:
    case sandbox::limitHit::workFolder: return runEnd::outputLimit;
    case sandbox::limitHit::memory: return runEnd::memoryLimit;
    case sandbox::limitHit::none: break;
  }
  // These signals can come from the CPU limit or from elsewhere, so the time used decides. With a
  // limit of 10 seconds, SIGKILL after 10 is cpuLimit, but after 2 it is crashed.
  if (record.signal == SIGXCPU || record.signal == SIGKILL) {
    return record.cpuSeconds >= limit.cpuSeconds ? runEnd::cpuLimit : runEnd::crashed;
  }
  if (record.signal == SIGXFSZ) return runEnd::outputLimit;
  if (record.signal != 0) return runEnd::crashed;
  return record.exitStatus == 0 ? runEnd::finished : runEnd::nonZeroExit;
}

// Anything but C gets the C++ compiler here and the C++ standard below; Python never gets this
// far, as buildProgram returns before it builds a command.
const char* compilerOf(sourceLanguage language) {
  return language == sourceLanguage::c ? "/usr/bin/gcc" : "/usr/bin/g++";
}
const char* standardOf(sourceLanguage language) {
  return language == sourceLanguage::c ? "-std=gnu17" : "-std=gnu++20";
}

// Puts the program's sources and the headers of its folder into the box's src folder; the
// command line names the sources compiled, in order.
bool putSources(const handedProgram& program, const std::string& folder,
                std::vector<std::string>& command, std::string& trouble) {
  const std::string sources = folder + "/src";
  if (::mkdir(sources.c_str(), 0755) != 0) {
    trouble = "cannot make the compiler's folder";
    return false;
  }
  // All copied files are written, but only those in program.compiled go on the command line, so
  // headers are there to be included without being compiled themselves. Folders in a path are
  // dropped: lab/main.c is written as src/main.c and named by its path inside the box. A file
  // without a usable name is skipped in both loops.
  for (const handedFile* file : program.copied) {
    const std::optional<std::string> name = boxName(file->path);
    if (!name) continue;
    if (!writeBoxFile(sources, *name, file->bytes, 0644)) continue;  // a name twice: the first
  }
  for (const handedFile* file : program.compiled) {
    const std::optional<std::string> name = boxName(file->path);
    if (name) command.push_back(std::string(sandbox::boxFolder) + "/src/" + *name);
  }
  return true;
}

}  // namespace

// Python sources are only gathered, without a box or a syntax check, so built is true at once and
// program.main must be set. For C and C++, every return after the folder is made removes it again,
// and built becomes true only when the compiler finished with status 0 and the executable could be
// read back.
builtProgram buildProgram(const markingContext& context, const handedProgram& program,
                          const std::string& scratch) {
  builtProgram built;
  built.language = program.language;
  if (program.language == sourceLanguage::python) {
    for (const handedFile* file : program.copied) {
      const std::optional<std::string> name = boxName(file->path);
      if (name && name->ends_with(".py")) built.files.push_back({*name, file->bytes});
    }
    built.mainName = boxName(program.main->path).value_or("main.py");
    built.built = true;
    return built;
  }
  const std::string folder = freshFolder(scratch, built.trouble);
  if (folder.empty()) return built;
  std::vector<std::string> command = {compilerOf(program.language),
                                      standardOf(program.language),
                                      "-O2",
                                      "-Wall",
                                      "-Wextra",
                                      "-o",
                                      std::string(sandbox::boxFolder) + "/" + programFile};
  if (!putSources(program, folder, command, built.trouble)) {
    sandbox::removeBoxFolder(folder);
    return built;
  }
  // The linker takes its inputs from left to right, so the maths library has to follow the sources
  // that use it.
  command.push_back("-lm");
  sandbox::limits limit = sandbox::compilerLimits();
  limit.cpuSeconds = context.limits.compileCpuSeconds;
  // The wall limit is never below the compiler default and leaves at least three times the CPU
  // limit: 20 CPU seconds give 60 wall seconds or more.
  limit.wallSeconds = std::max(limit.wallSeconds, 3 * context.limits.compileCpuSeconds);
  // Both sizes follow the cap used for reading the executable back, 64 MiB or 67108864 bytes.
  // Change them together, or a program that may be read could no longer be written.
  limit.workFolderBytes = largestExecutable;
  limit.outputBytes = largestExecutable;
  const sandbox::runRecord record = run(context, {limit, folder, command, {}});
  // Messages are kept after a successful build too, so warnings are not lost.
  built.messages = record.standardError + record.standardOutput;
  built.compileEnd = endOf(record, limit);
  if (!record.started) {
    built.trouble = record.trouble;
  } else if (built.compileEnd == runEnd::finished &&
             sandbox::readBoxFile(folder, programFile, largestExecutable, built.executable)) {
    built.built = true;
  } else {
    // A finished compiler whose executable cannot be read counts as not compiling; a limit or a
    // signal counts as stopped.
    built.trouble = built.compileEnd == runEnd::finished || built.compileEnd == runEnd::nonZeroExit
                        ? "the program does not compile"
                        : "the compiler was stopped";
  }
  sandbox::removeBoxFolder(folder);
  return built;
}

// Each call works in a new folder, so nothing a program writes in one run is found by the next. If
// output.end is still notRun, trouble may hold the reason.
programOutput runProgram(const markingContext& context, const builtProgram& built,
                         const std::string& numbersText, const std::string& scratch,
                         uint64_t outputCap) {
  programOutput output;
  const std::string folder = freshFolder(scratch, output.trouble);
  if (folder.empty()) return output;
  sandbox::limits limit = runLimitsOf(context);
  // The cap can only lower the limit, and 0 means no cap: with a limit of 5000 bytes, a cap of
  // 1000 gives 1000 and a cap of 9000 leaves 5000.
  if (outputCap > 0 && outputCap < limit.outputBytes) limit.outputBytes = outputCap;
  std::vector<std::string> command;
  bool placed = writeBoxFile(folder, numbersFileName, numbersText, 0644);
  if (built.language == sourceLanguage::python) {
    for (const handedFile& file : built.files) {
      // The numbers file is already in place. A handed-in file of that name would be refused by
      // writeBoxFile and fail the whole run, so it is passed over and the marking's numbers stay.
      if (file.path != numbersFileName)
        placed = writeBoxFile(folder, file.path, file.bytes, 0644) && placed;
    }
    command = {"/usr/bin/python3", "-I", "-S",
               std::string(sandbox::boxFolder) + "/" + built.mainName};
  } else {
    placed = writeBoxFile(folder, programFile, built.executable, 0755) && placed;
    command = {std::string(sandbox::boxFolder) + "/" + programFile};
  }
  if (!placed) {
    output.trouble = "cannot put the program into its box";
    sandbox::removeBoxFolder(folder);
    return output;
  }
  const sandbox::runRecord record = run(context, {limit, folder, command, {}});
  output.end = endOf(record, limit);
  output.trouble = record.trouble;
  output.standardOutput = record.standardOutput;
  output.standardError = record.standardError;
  // Every run is asked for the tables, and those that cannot be read are left out without an
  // error. This has to come before the folder is removed. The size bound is the run's output
  // limit, so a lower outputCap bounds the tables as well.
  for (const char* table : timeoutTableNames) {
    std::string content;
    if (sandbox::readBoxFile(folder, table, limit.outputBytes, content)) {
      output.tables.emplace_back(table, std::move(content));
    }
  }
  sandbox::removeBoxFolder(folder);
  return output;
}

std::vector<numbersFile> hiddenVariants(const std::string& seedText, int count) {
  // FNV-1a over the seed's bytes: the same student gets the same hidden variants every time.
  uint64_t seed = 0xcbf29ce484222325ULL;
  for (const char c : seedText) {
    seed = (seed ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
  }
  // The lock is held until the function returns, over all the draws.
  const std::lock_guard<std::mutex> held(checkerLock());
  exercises::splitMix64 generator{seed};
  // The generators' default rules: numbers 0 to 99, pt1b-solver's sixth success in slot 15 to 60.
  const exercises::variantRules rules{0, 99, 15, 60};
  std::vector<numbersFile> made;
  constexpr int mostDraws = 10000;
  // A draw may give no variant, so the attempts are bounded and the result can be shorter than
  // count. A count of 0 or less gives an empty list.
  for (int draw = 0; draw < mostDraws && static_cast<int>(made.size()) < count; ++draw) {
    const std::optional<exercises::backoffVariant> variant =
        exercises::drawBackoffVariant(generator, rules);
    if (!variant) continue;
    // The name counts the variants kept, not the draws: the first one kept is "hidden 1" even when
    // earlier draws failed.
    made.push_back({"hidden " + std::to_string(made.size() + 1), variant->numbers,
                    exercises::numberFileText(variant->numbers)});
  }
  return made;
}

}  // namespace lumaroMark
