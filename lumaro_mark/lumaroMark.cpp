// lumaro-mark: marks a class. Reads the grading worksheet, the class list that gives each
// student a variant, the sets and the submissions; marks every student's hand work and
// programs against the student's own variant, the programs in the sandbox; and writes the
// filled worksheet, the feedback pages, the summary, the results files and junit.xml into OUT.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "class_list.h"
#include "class_roster.h"
#include "command_line.h"
#include "exercise_sets.h"
#include "failure.h"
#include "handed_work.h"
#include "interrupted_marking.h"
#include "mark_options.h"
#include "marking_context.h"
#include "marking_words.h"
#include "sandbox.h"
#include "student_marking.h"
#include "submissions.h"
#include "worksheet.h"
#include "written_outputs.h"

namespace contention {
const char* const programName = "lumaro-mark";
}

namespace {

namespace fs = std::filesystem;
using lumaroMark::markingContext;
using lumaroMark::markOptions;

// A rubric file is a few lines; a larger one is no rubric.
constexpr std::size_t largestRubric = 64 << 10;

lumaroMark::rubric rubricOf(const markOptions& given) {
  if (!given.rubricFile) return lumaroMark::defaultRubric();
  const std::optional<std::string> text =
      lumaroMark::readWholeFile(*given.rubricFile, largestRubric);
  if (!text)
    contention::fail("cannot read the rubric " + commandLine::quotedName(*given.rubricFile));
  std::string problem;
  const std::optional<lumaroMark::rubric> read =
      lumaroMark::readRubric(*text, lumaroMark::defaultRubric(), problem);
  if (!read) contention::fail(commandLine::quotedName(*given.rubricFile) + ":" + problem);
  return *read;
}

// How programs are run: in the sandbox when a box can be made.
void choosePolicy(const markOptions& given, const fs::path& scratch, markingContext& context) {
  std::string folder;
  try {
    folder = sandbox::makeBoxFolder(scratch.string());
  } catch (const std::exception& error) {
    contention::fail(error.what());
  }
  sandbox::policy probe;
  probe.limit.cpuSeconds = 2;
  probe.limit.wallSeconds = 10;
  probe.workFolder = folder;
  probe.command = {"/usr/bin/true"};
  const sandbox::runRecord record = sandbox::runInBox(probe);
  sandbox::removeBoxFolder(folder);
  if (record.started && record.exitStatus == 0) {
    context.policy = lumaroMark::programPolicy::inSandbox;
    return;
  }
  context.sandboxProblem = record.trouble.empty() ? "the sandbox cannot be made" : record.trouble;
  context.policy = given.unsafeNoSandbox ? lumaroMark::programPolicy::withoutSandbox
                                         : lumaroMark::programPolicy::refused;
  if (given.unsafeNoSandbox) {
    contention::warn("the sandbox cannot be made (" + context.sandboxProblem +
                     "): students' programs run WITHOUT it, as --unsafe-no-sandbox asks");
  } else {
    contention::warn("the sandbox cannot be made (" + context.sandboxProblem +
                     "): students' programs are not run; hand work is marked. "
                     "lumaro-mark --check-sandbox tells what to do");
  }
}

markingContext contextOf(const markOptions& given, const moodle::worksheet& sheet,
                         const std::vector<moodle::classMember>& members) {
  markingContext context;
  context.rules = rubricOf(given);
  context.maximumGrade = sheet.rows.empty() ? 0 : sheet.rows.front().maximumGrade;
  std::string problem;
  std::optional<lumaroMark::backoffSet> backoff = lumaroMark::readBackoffSet(given.set, problem);
  if (!backoff) contention::fail(problem);
  context.backoff = std::move(*backoff);
  if (given.rttSet) {
    context.timeout = lumaroMark::readTimeoutSet(*given.rttSet, problem);
    if (!context.timeout) contention::fail(problem);
  }
  context.example = lumaroMark::exampleNumbers();
  for (const moodle::classMember& member : members) {
    context.variantOwners[member.variant].push_back(member.fullName);
  }
  context.limits = given.limits;
  return context;
}

// The files of a student's folder, as the marking takes them.
std::vector<lumaroMark::handedFile> filesOf(const moodle::studentSubmission& submission) {
  std::vector<lumaroMark::handedFile> files;
  for (const moodle::submittedFile& file : submission.files) {
    files.push_back({file.shownName, file.bytes});
  }
  return files;
}

// Whether anyone handed in a program: only then is the sandbox needed.
bool anyProgram(const moodle::classSubmissions& submissions) {
  return std::any_of(submissions.students.begin(), submissions.students.end(),
                     [](const moodle::studentSubmission& submission) {
                       const std::vector<lumaroMark::handedFile> files = filesOf(submission);
                       return !lumaroMark::sortWork(files).programs.empty();
                     });
}

// Marks the students, jobs at once; each student's boxes under a scratch folder of its own.
void markStudents(const markingContext& context, lumaroMark::roster& matched, int jobs,
                  const fs::path& scratch) {
  std::atomic<std::size_t> next{0};
  const auto worker = [&]() {
    for (std::size_t index = next++; index < matched.entries.size(); index = next++) {
      lumaroMark::rosterEntry& entry = matched.entries[index];
      entry.student.parts = lumaroMark::emptyParts(context);
      if (entry.submission == nullptr || !entry.markable) continue;
      for (const std::string& note : entry.submission->notes)
        entry.student.troubles.push_back(note);
      const fs::path folder = scratch / std::to_string(index);
      std::error_code error;
      fs::create_directory(folder, error);
      lumaroMark::markWork(context, filesOf(*entry.submission), folder.string(), entry.student);
      fs::remove_all(folder, error);
    }
  };
  std::vector<std::thread> threads;
  for (int i = 1; i < jobs; ++i) threads.emplace_back(worker);
  worker();
  for (std::thread& thread : threads) thread.join();
}

int checkSandboxOnly() {
  const sandbox::sandboxCheck check = sandbox::checkSandbox();
  std::cout << check.report << std::flush;
  if (check.works) return commandLine::rightStatus;
  std::cerr << contention::programName << ": the sandbox does not work: " << check.fix << "\n";
  return commandLine::troubleStatus;
}

// Whether the box's user can pass through every folder down to folder. As root the boxes run
// as an unprivileged user, which a private folder (a home of mode 0700) keeps out.
bool reachableByTheBox(const fs::path& folder) {
  if (::geteuid() != 0) return true;
  for (fs::path at = folder; !at.empty() && at != at.parent_path(); at = at.parent_path()) {
    std::error_code error;
    const fs::perms mode = fs::status(at, error).permissions();
    if (error || (mode & fs::perms::others_exec) == fs::perms::none) return false;
  }
  return true;
}

// A scratch folder for the boxes' work folders: inside OUT, or in the temporary folder where
// the box's user cannot reach OUT. Removed before the program ends.
fs::path makeScratch(const fs::path& out) {
  std::error_code error;
  fs::create_directories(out, error);
  if (error)
    contention::fail("cannot make " + commandLine::quotedName(out.string()) + ": " +
                     error.message());
  fs::path parent = fs::absolute(out, error);
  if (!reachableByTheBox(parent)) parent = fs::temp_directory_path(error);
  std::string pattern = (parent / ".lumaro-mark-boxes-XXXXXX").string();
  if (error || ::mkdtemp(pattern.data()) == nullptr) {
    contention::fail("cannot make a scratch folder in " + commandLine::quotedName(parent.string()));
  }
  // The box's own user, which is not the caller's when the caller is root, passes through it
  // to its work folder, and lists nothing.
  fs::permissions(pattern, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec,
                  error);
  return pattern;
}

int markClass(const markOptions& given) {
  moodle::worksheet sheet;
  std::vector<moodle::classMember> members;
  moodle::classSubmissions submissions;
  try {
    sheet = moodle::readWorksheet(given.worksheet);
    members = moodle::readClassList(
        given.classFile.value_or((fs::path(given.set) / "class.tsv").string()));
    submissions = moodle::readSubmissions(given.submissions);
  } catch (const std::exception& error) {
    contention::fail(error.what());
  }
  markingContext context = contextOf(given, sheet, members);
  lumaroMark::roster matched = lumaroMark::matchClass(sheet, members, submissions);
  const fs::path scratch = makeScratch(given.out);
  lumaroMark::removeOnInterruption(scratch);
  if (anyProgram(submissions)) choosePolicy(given, scratch, context);
  markStudents(context, matched, given.jobs, scratch);
  std::error_code error;
  fs::remove_all(scratch, error);

  lumaroMark::classMarks marks;
  marks.maximumGrade = context.maximumGrade;
  marks.troubles = matched.troubles;
  bool everyStudentMarked = !matched.unmarkedWork;
  for (lumaroMark::rosterEntry& entry : matched.entries) {
    const std::vector<std::string> troubles = lumaroMark::troublesOf(entry.student);
    if (entry.student.handedIn && !troubles.empty()) everyStudentMarked = false;
    for (const std::string& trouble : troubles) {
      contention::warn(commandLine::quotedName(entry.student.identifier) + ": " +
                       commandLine::quotedName(trouble));
    }
    marks.students.push_back(std::move(entry.student));
  }
  for (const std::string& trouble : marks.troubles)
    contention::warn(commandLine::quotedName(trouble));
  try {
    lumaroMark::outputOptions options;
    options.maxZipBytes = static_cast<uint64_t>(given.maxZipMiB * 1024 * 1024);
    lumaroMark::writeOutputs(marks, sheet, given.out, options);
  } catch (const std::exception& failed) {
    contention::fail(failed.what());
  }
  return everyStudentMarked ? commandLine::rightStatus : commandLine::troubleStatus;
}

}  // namespace

int main(int argc, char* argv[]) {
  contention::setFailureStatus(commandLine::troubleStatus);
  const markOptions given = lumaroMark::parseMarkOptions(argc, argv);
  if (given.checkSandbox) return checkSandboxOnly();
  return markClass(given);
}
