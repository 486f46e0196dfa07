// The programs a student handed in, each built once and run on the student's variant and on
// hidden variants; a program's part is the share of its runs that is right.
#include <algorithm>

#include "copies.h"
#include "program_runs.h"
#include "student_marking.h"
#include "work_check.h"

namespace lumaroMark {
namespace {

// What of a program's standard error goes into the feedback with its compile messages.
constexpr std::size_t shownErrorBytes = 4096;
// backoff-trace5 prints without end: its output is taken up to this much, far more than the
// slots it is checked to.
constexpr uint64_t trace5OutputBytes = uint64_t{1} << 20;

// The part of a program whose name says nothing, from what its run on the student's own
// variant printed or wrote.
std::string partOfOutput(const programOutput& output, const ownVariant& own) {
  if (!output.tables.empty()) return std::string(rttTablePart);
  if (own.numbers == nullptr) return {};
  const traceCheck::traceProgram* program =
      traceProgramByContent(output.standardOutput, own.numbers->numbers);
  return program == nullptr ? std::string() : std::string(partOfProgram(*program));
}

// A run of a simulator's program on numbers, checked; the lines with their notes into
// explained, where given, for a run that is wrong.
programRun traceRun(const markingContext& context, const traceCheck::traceProgram& program,
                    const programOutput& output, const numbersFile& numbers,
                    std::string* explained = nullptr) {
  programRun run;
  run.variant = numbers.name;
  run.end = output.end;
  if (output.end == runEnd::notRun) {
    run.firstWrong = output.trouble.empty() ? "the program did not run" : output.trouble;
    return run;
  }
  const verdict judged =
      checkTraceOf(program, output.standardOutput, numbers.numbers, strictness::exact,
                   partNamed(context.rules, trace5Part)->minimumSlots);
  run.right = judged.right;
  run.firstWrong = judged.firstWrong;
  run.firstWrongRule = judged.firstWrongRule;
  if (explained != nullptr && !judged.right) *explained = judged.explained;
  return run;
}

// rtt-table's run: a run record per table it is to write, each checked with its parameters.
std::vector<programRun> tableRuns(const programOutput& output) {
  std::vector<programRun> runs;
  for (const char* name : timeoutTableNames) {
    programRun run;
    run.variant = name;
    run.end = output.end;
    const auto written = std::find_if(output.tables.begin(), output.tables.end(),
                                      [&](const auto& table) { return table.first == name; });
    if (written == output.tables.end()) {
      run.firstWrong = output.end == runEnd::notRun ? "the program did not run"
                                                    : std::string(name) + " was not written";
    } else {
      // A table is judged as a careful person's is: a program in double precision gives the
      // real-number table, which is right too.
      const verdict judged =
          checkTableOf(written->second, *namedTableSettings(name), strictness::asWritten);
      run.right = judged.right;
      run.firstWrong = judged.firstWrong;
      run.firstWrongRule = judged.firstWrongRule;
    }
    runs.push_back(std::move(run));
  }
  return runs;
}

void scoreRuns(partMark& part) {
  const auto right = std::count_if(part.runs.begin(), part.runs.end(),
                                   [](const programRun& run) { return run.right; });
  part.right = !part.runs.empty() && right == static_cast<std::ptrdiff_t>(part.runs.size());
  part.points = part.runs.empty() ? 0
                                  : part.maxPoints * static_cast<double>(right) /
                                        static_cast<double>(part.runs.size());
  for (const programRun& run : part.runs) {
    if (!run.right) {
      part.firstWrong = run.firstWrong;
      part.firstWrongRule = run.firstWrongRule;
      break;
    }
  }
}

std::string programTrouble(const markingContext& context) {
  return context.sandboxProblem.empty() ? "programs are not run without a working sandbox"
                                        : "programs are not run: " + context.sandboxProblem;
}

// The marks of one program whose part is known or found from its own run.
void markProgram(const markingContext& context, const handedProgram& program, const ownVariant& own,
                 const std::string& scratch, const std::vector<numbersFile>& hidden,
                 studentMark& student) {
  partMark marked;
  marked.source = program.main->path;
  marked.program = true;
  marked.handedIn = true;
  std::string part = program.part;
  if (context.policy == programPolicy::refused) {
    marked.trouble = programTrouble(context);
    marked.runs.push_back({own.name, false, runEnd::notRun, marked.trouble, {}});
    student.troubles.push_back(program.main->path + ": " + marked.trouble);
    if (partMark* kept = partOf(student, part.empty() ? std::string_view() : part)) {
      marked.part = kept->part;
      marked.maxPoints = kept->maxPoints;
      keepBetter(*kept, std::move(marked));
    }
    return;
  }
  const builtProgram built = buildProgram(context, program, scratch);
  marked.compileMessages = built.messages;
  if (!built.built) {
    marked.firstWrong = built.trouble;
    marked.runs.push_back({own.name, false, built.compileEnd, built.trouble, {}});
    if (part.empty()) {
      student.troubles.push_back(program.main->path + ": " + built.trouble +
                                 ", and its name gives no part");
      return;
    }
  } else if (own.numbers == nullptr && part != rttTablePart) {
    marked.trouble = "no variant of the backoff set for this student";
  } else {
    const std::string& ownNumbers = own.numbers != nullptr ? own.numbers->text : std::string();
    const bool endless = part == trace5Part;
    const programOutput first =
        runProgram(context, built, ownNumbers, scratch, endless ? trace5OutputBytes : 0);
    if (program.language == sourceLanguage::python && !first.standardError.empty()) {
      marked.compileMessages += first.standardError.substr(0, shownErrorBytes);
    }
    if (part.empty()) part = partOfOutput(first, own);
    if (part.empty()) {
      student.troubles.push_back(
          program.main->path + ": neither its name nor what it printed tells which program it is");
      return;
    }
    if (part == rttTablePart) {
      marked.runs = tableRuns(first);
    } else {
      const traceCheck::traceProgram& simulator = *programOfPart(part);
      marked.runs.push_back(traceRun(context, simulator, first, *own.numbers, &marked.explained));
      marked.runs.front().variant = own.name;
      if (!marked.runs.front().right && first.end != runEnd::notRun) {
        findTraceCopy(context, simulator, first.standardOutput, strictness::exact, own.name,
                      marked);
      }
      const uint64_t cap = part == trace5Part ? trace5OutputBytes : 0;
      for (const numbersFile& numbers : hidden) {
        marked.runs.push_back(traceRun(
            context, simulator, runProgram(context, built, numbers.text, scratch, cap), numbers));
      }
    }
  }
  partMark* kept = partOf(student, part);
  if (kept == nullptr) return;
  marked.part = kept->part;
  marked.maxPoints = kept->maxPoints;
  scoreRuns(marked);
  if (!built.built) marked.firstWrong = built.trouble;
  keepBetter(*kept, std::move(marked));
}

}  // namespace

void markPrograms(const markingContext& context, const std::vector<handedProgram>& programs,
                  const ownVariant& own, const std::string& scratch, const std::string& seed,
                  studentMark& student) {
  if (programs.empty()) return;
  const std::vector<numbersFile> hidden = hiddenVariants(seed, context.hiddenVariants);
  for (const handedProgram& program : programs) {
    markProgram(context, program, own, scratch, hidden, student);
  }
}

}  // namespace lumaroMark
