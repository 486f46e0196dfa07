// rtt-exercises, run for real: rtt-explain --exact with each variant's options passes its
// table, and the table, the options and the answers agree; the drawn values have two
// decimals and lie in their ranges; a seed makes the same bytes again; the quiz is
// well-formed and its embedded answers are the answers file's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "run_program.h"

namespace {

namespace fs = std::filesystem;

// Generates sets with the real rtt-exercises in scratch directories, reads back answers.tsv, the
// options, the tables and the quiz, and checks them against each other, with rtt-explain and
// xmllint as outside judges. Small text helpers cut the files into words and turn decimals into
// scaled integers, so that digits are compared without rounding. Rows are matched by position:
// answers.tsv has two lines before its first answer, a table has a header and row 0 before row 1,
// and question n + 1 of the quiz is variant n, since question 1 is the category. The tests share
// nothing but the two program paths, and each works in directories of its own.
const std::string rttExercises = RTT_EXERCISES;
const std::string rttExplain = RTT_EXPLAIN;

// For commands that need the shell to split or expand text, such as an options line pasted in or
// read with $(cat ...). Callers put the program's path in single quotes, so a path with blanks
// stays one word, but it must hold no single quote itself.
harness::runResult shell(const harness::scratchDirectory& directory, const std::string& command) {
  return harness::runIn(directory, "/bin/sh", {"-c", command});
}

// The words of a line between blanks and tabs.
std::vector<std::string> wordsOf(const std::string& line) {
  std::vector<std::string> out;
  std::stringstream in(line);
  // Extraction skips whole runs of blanks and tabs, so the several tabs between two columns of a
  // table give no empty words. The "-" of an unused cell is a word like any other, and an empty
  // line gives an empty vector.
  for (std::string word; in >> word;) out.push_back(word);
  return out;
}

// The value of an option in an options line.
std::string optionValue(const std::vector<std::string>& words, const std::string& name) {
  // Whole words are compared, so "--deviation" does not find "--deviation-gain". An option that is
  // absent, or stands last without a value, gives an empty string; callers take that as "left
  // out".
  const auto at = std::find(words.begin(), words.end(), name);
  return at == words.end() || at + 1 == words.end() ? std::string() : *(at + 1);
}

// The shape is checked before the number: "1.5", "1.500" and "-1.00" fail whatever the range. Both
// bounds are inclusive, and "0.10" parses to the same double as the literal 0.1, so a value on the
// bound passes.
bool hasTwoDecimalsWithin(const std::string& value, double lowest, double highest) {
  if (!std::regex_match(value, std::regex("[0-9]+\\.[0-9][0-9]"))) return false;
  const double number = std::stod(value);
  return number >= lowest && number <= highest;
}

// One set to generate: the options to pass, and what must then be found in the files. The gains
// are compared as text, so they are spelled here as the options file spells them, and samples must
// agree with --samples, or with the default of 3 where options leave it out.
struct rttSetCase {
  const char* name;
  std::vector<std::string> options;
  std::string gain;
  std::string deviationGain;  // as the options file gives it; empty when it leaves it out
  std::size_t samples;
};

class rttSet : public ::testing::TestWithParam<rttSetCase> {};

// Every variant's table passes rtt-explain --exact with its options; the table's rows are the
// answers; the options give the set's gains and K samples with two decimals in their ranges.
TEST_P(rttSet, TablesPassRttExplainAndAgreeWithTheAnswers) {
  const rttSetCase& each = GetParam();
  harness::scratchDirectory directory;
  std::vector<std::string> arguments = each.options;
  // The case's options come first and the folder, the operand, last. A fixed seed keeps the 40
  // variants the same from one run of the test to the next.
  arguments.insert(arguments.end(), {"--count", "40", "--seed", "31", "set"});
  const harness::runResult made = harness::runIn(directory, rttExercises, arguments);
  ASSERT_EQ(made.exitStatus, 0) << made.err;
  EXPECT_EQ(made.out + made.err, "");
  const std::vector<std::string> answers = harness::linesOf(directory.read("set/answers.tsv"));
  // The options line and the header, then one line for each row of each variant: 2 + 40 * 3 = 122
  // lines for Defaults, 242 for OwnGains, 42 for OneSample.
  ASSERT_EQ(answers.size(), 2 + 40 * each.samples);
  EXPECT_EQ(answers[1], "variant\trow\testimated_rtt\tdeviation\ttimeout");
  // Index of the next unread line of answers. It is not reset between variants, so the answers
  // must come in the order of the variants and, within each, of the rows.
  std::size_t answer = 2;
  for (int number = 1; number <= 40; ++number) {
    // Pads to the three digits of the folder names: 7 gives "007" and 40 gives "040". This form
    // holds up to 99, so a count of 100 or more needs another padding.
    const std::string name = (number < 10 ? "00" : "0") + std::to_string(number);
    SCOPED_TRACE(name);
    // The $(cat ...) is left unquoted on purpose: the shell splits the options line into separate
    // arguments, just as a user would pass it on.
    const harness::runResult checked = shell(directory, std::string("'")
                                                            .append(rttExplain)
                                                            .append("' --exact $(cat set/")
                                                            .append(name)
                                                            .append("/options) set/")
                                                            .append(name)
                                                            .append("/table.txt"));
    EXPECT_EQ(checked.exitStatus, 0) << checked.err;
    EXPECT_EQ(checked.err, "");
    const std::vector<std::string> options =
        harness::linesOf(directory.read("set/" + name + "/options"));
    ASSERT_EQ(options.size(), 1U);
    const std::vector<std::string> words = wordsOf(options[0]);
    EXPECT_EQ(optionValue(words, "--gain"), each.gain);
    EXPECT_EQ(optionValue(words, "--deviation-gain"), each.deviationGain);
    EXPECT_EQ(optionValue(words, "--rows"), std::to_string(each.samples));
    EXPECT_TRUE(hasTwoDecimalsWithin(optionValue(words, "--estimate"), 1, 6)) << options[0];
    EXPECT_TRUE(hasTwoDecimalsWithin(optionValue(words, "--deviation"), 0.1, 2)) << options[0];
    std::stringstream samples(optionValue(words, "--samples"));
    std::size_t count = 0;
    // The loop's own step counts the samples, after each has been checked; the count is compared
    // with K below, so a list too short or too long fails too.
    for (std::string sample; std::getline(samples, sample, ','); ++count) {
      EXPECT_TRUE(hasTwoDecimalsWithin(sample, 0.5, 8)) << options[0];
    }
    EXPECT_EQ(count, each.samples);
    const std::vector<std::string> table =
        harness::linesOf(directory.read("set/" + name + "/table.txt"));
    ASSERT_EQ(table.size(), 2 + each.samples);
    for (std::size_t row = 1; row <= each.samples; ++row, ++answer) {
      // The table's lines count from 0 with the header and row 0 in front, so row 1 is table[2].
      // Of its six cells the answers repeat 2, 3 and 5; the iteration number, the sample and the
      // difference are not asked for. The comparison is of text, so the digits must agree and not
      // just the values.
      const std::vector<std::string> cells = wordsOf(table[1 + row]);
      ASSERT_EQ(cells.size(), 6U);
      EXPECT_EQ(answers.at(answer), name + "\t" + std::to_string(row) + "\t" + cells[2] + "\t" +
                                        cells[3] + "\t" + cells[5]);
    }
  }
}

// Defaults and OneSample leave --deviation-gain out, so the options must leave it out as well;
// OwnGains is the case with two different gains. OneSample takes the top of the gain's range and
// the least number of samples: with a gain of 1 the estimate becomes the sample itself.
INSTANTIATE_TEST_SUITE_P(
    Gains, rttSet,
    ::testing::Values(rttSetCase{"Defaults", {}, "0.125", "", 3},
                      rttSetCase{"OwnGains",
                                 {"--gain", "0.25", "--deviation-gain", "0.5", "--samples", "6"},
                                 "0.25",
                                 "0.5",
                                 6},
                      rttSetCase{"OneSample", {"--gain", "1", "--samples", "1"}, "1", "", 1}),
    [](const ::testing::TestParamInfo<rttSetCase>& info) { return info.param.name; });

TEST(RttExercises, OptionsLineRemakesTheSetAndAnotherSeedDiffers) {
  harness::scratchDirectory directory;
  // No --seed, --gain or --samples is given here, so the options line has to record the seed the
  // program chose and the defaults it used; without them the set could not be made again.
  const harness::runResult made =
      harness::runIn(directory, rttExercises,
                     {"--count", "8", "--deviation-gain", "0.25", "--moodle", "one.xml", "first"});
  ASSERT_EQ(made.exitStatus, 0) << made.err;
  const std::string optionsLine = harness::linesOf(directory.read("first/answers.tsv")).at(0);
  ASSERT_TRUE(std::regex_match(optionsLine,
                               std::regex("# rtt-exercises --seed [0-9]+ --count 8 --gain 0.125 "
                                          "--deviation-gain 0.25 --samples 3")))
      << optionsLine;
  // What remains after the prefix is pasted into a shell command as it stands. The line does not
  // name the quiz or the folder, so both are added by hand.
  const std::string options = optionsLine.substr(std::string("# rtt-exercises ").size());
  const harness::runResult again =
      shell(directory, "'" + rttExercises + "' " + options + " --moodle two.xml second");
  ASSERT_EQ(again.exitStatus, 0) << again.err;
  // Both sides map file names to contents, so a missing file, an extra one or a single different
  // byte fails.
  EXPECT_EQ(harness::filesUnder(directory.path / "first"),
            harness::filesUnder(directory.path / "second"));
  EXPECT_EQ(directory.read("one.xml"), directory.read("two.xml"));
  // The words are "#", "rtt-exercises", "--seed" and then the number, at index 3; the pattern
  // above has already fixed that order.
  const std::string seed = wordsOf(optionsLine).at(3);
  // The first seed was not chosen by the test and could be 1 itself; then 2 is taken, so the two
  // seeds always differ.
  const std::string otherSeed = seed == "1" ? "2" : "1";
  const harness::runResult other =
      harness::runIn(directory, rttExercises,
                     {"--count", "8", "--seed", otherSeed, "--deviation-gain", "0.25", "third"});
  ASSERT_EQ(other.exitStatus, 0) << other.err;
  const auto first = harness::filesUnder(directory.path / "first");
  const auto third = harness::filesUnder(directory.path / "third");
  // The options hold the drawn values, so each variant must differ and not just the set as a
  // whole. The answers are no use for this: their first line names the seed and would differ
  // anyway.
  for (const auto& [name, bytes] : third) {
    if (name.ends_with("options")) {
      EXPECT_NE(bytes, first.at(name)) << name;
    }
  }
}

// A value with four decimals in units of the last: "-3.0000" is -30000.
int64_t unitsOf(const std::string& text) {
  // Dropping the point leaves an integer with its sign: "0.6875" becomes "06875", which stoll
  // reads in base 10 as 6875. The check on the length is what ties the result to four decimals;
  // with three, the same digits would mean ten times as much.
  std::string digits = text;
  digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
  EXPECT_EQ(text.size() - text.find('.'), 5U) << text;
  return std::stoll(digits);
}

std::string xpath(const harness::scratchDirectory& directory, const std::string& expression) {
  // Needs quiz.xml in the directory. The callers ask for string() or count(), so xmllint prints
  // plain text with the entities resolved, not markup. A path that matches nothing gives an empty
  // string and no error, so callers must check what they get.
  const harness::runResult result =
      harness::runIn(directory, "/usr/bin/xmllint", {"--xpath", expression, "quiz.xml"});
  EXPECT_EQ(result.exitStatus, 0) << expression << ": " << result.err;
  // xmllint ends what it prints with a newline of its own.
  return result.out.ends_with('\n') ? result.out.substr(0, result.out.size() - 1) : result.out;
}

TEST(RttExercises, QuizIsWellFormedAndItsAnswersAreTheAnswersFile) {
  harness::scratchDirectory directory;
  const harness::runResult made = harness::runIn(
      directory, rttExercises,
      {"--count", "25", "--seed", "8", "--samples", "4", "--moodle", "quiz.xml", "set"});
  ASSERT_EQ(made.exitStatus, 0) << made.err;
  // Well-formedness is asserted before any query, since the XPath calls below can read nothing
  // useful from a file that does not parse.
  const harness::runResult lint =
      harness::runIn(directory, "/usr/bin/xmllint", {"--noout", "quiz.xml"});
  ASSERT_EQ(lint.exitStatus, 0) << lint.err;
  EXPECT_TRUE(
      directory.read("quiz.xml").starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>"));
  EXPECT_EQ(xpath(directory, "count(/quiz/question)"), "26");
  EXPECT_EQ(xpath(directory, "string(/quiz/question[1]/@type)"), "category");
  EXPECT_EQ(xpath(directory, "string(/quiz/question[1]/category/text)"),
            "$course$/Time-out variants");
  const std::vector<std::string> answers = harness::linesOf(directory.read("set/answers.tsv"));
  // Finds each gap of the question by its braces. What stands inside must then match the rule as a
  // whole, so a gap of another kind fails the test instead of being passed over.
  static const std::regex braces("\\{([^{}]*)\\}");
  // EstimatedRTT and Deviation take a unit either way; a Timeout takes a range around its
  // value, which QuizTimeoutsAreWhatRttExplainTakes below compares with rtt-explain.
  static const std::regex rule("1:NUMERICAL:=(-?[0-9]+\\.[0-9]+):([0-9]+\\.[0-9]+)");
  std::size_t answer = 2;
  // Question 1 is the category, so the 25 variants are questions 2 to 26. The variant's name is
  // read from the quiz, then checked against answers.tsv and used to find the variant's folder.
  for (int question = 2; question <= 26; ++question) {
    const std::string at = "/quiz/question[" + std::to_string(question) + "]";
    const std::string name = xpath(directory, "string(" + at + "/name/text)");
    SCOPED_TRACE(name);
    EXPECT_EQ(xpath(directory, "string(" + at + "/@type)"), "cloze");
    const std::string html = xpath(directory, "string(" + at + "/questiontext/text)");
    EXPECT_NE(html.find("with a point as the decimal separator"), std::string::npos);
    std::vector<std::string> values;
    std::vector<std::string> tolerances;
    for (auto match = std::sregex_iterator(html.begin(), html.end(), braces);
         match != std::sregex_iterator(); ++match) {
      const std::string inside = (*match)[1];
      std::smatch parts;
      ASSERT_TRUE(std::regex_match(inside, parts, rule)) << inside;
      values.push_back(parts[1]);
      tolerances.push_back(parts[2]);
    }
    // Four rows of three gaps each, in the order EstimatedRTT, Deviation, Timeout: the gaps of a
    // row start at row * 3.
    ASSERT_EQ(values.size(), 12U);
    for (std::size_t row = 0; row < 4; ++row, ++answer) {
      // Split at tabs: variant, row, EstimatedRTT, Deviation, Timeout are fields 0 to 4. The first
      // two values must match the quiz as text; the Timeout is compared as a number, because the
      // quiz may centre its range on a slightly different value.
      std::stringstream line(answers.at(answer));
      std::vector<std::string> fields;
      for (std::string field; std::getline(line, field, '\t');) fields.push_back(field);
      EXPECT_EQ(fields.at(0), name);
      EXPECT_EQ(fields.at(2), values[row * 3]);
      EXPECT_EQ(fields.at(3), values[row * 3 + 1]);
      EXPECT_EQ(tolerances[row * 3], "0.0001");
      EXPECT_EQ(tolerances[row * 3 + 1], "0.0001");
      // rtt-table's Timeout lies within the Timeout's answer.
      const double timeout = std::stod(fields.at(4));
      EXPECT_LE(std::fabs(timeout - std::stod(values[row * 3 + 2])),
                std::stod(tolerances[row * 3 + 2]))
          << row;
    }
    // The start values and the samples stand in the text.
    const std::vector<std::string> words = wordsOf(directory.read("set/" + name + "/options"));
    // The blank after the value, like the comma after the deviation, ends the match: without it
    // "2.50" would also be found in "2.507".
    EXPECT_NE(html.find("EstimatedRTT = " + optionValue(words, "--estimate") + " "),
              std::string::npos);
    EXPECT_NE(html.find("Deviation = " + optionValue(words, "--deviation") + ","),
              std::string::npos);
    std::stringstream samples(optionValue(words, "--samples"));
    for (std::string sample; std::getline(samples, sample, ',');) {
      EXPECT_NE(html.find("<td>" + sample + "</td>"), std::string::npos) << sample;
    }
  }
}

// A value in units of the fifth decimal: "8.87010" is 887010, "8.8701" 887010.
int64_t fifthsOf(const std::string& text) {
  // The text must have a point. The fraction is padded or cut to five digits, and the sign is
  // applied at the end, because the whole part of "-0.2373" is just 0 and would lose it: 0 *
  // 100000 + 23730 gives -23730. For a negative number the piece given to stoll still ends in the
  // point, where stoll stops.
  const std::size_t point = text.find('.');
  std::string fraction = text.substr(point + 1);
  fraction.resize(5, '0');
  const int64_t magnitude =
      std::stoll(text.substr(text[0] == '-' ? 1 : 0, point)) * 100000 + std::stoll(fraction);
  return text[0] == '-' ? -magnitude : magnitude;
}

std::string withFourDecimals(int64_t units) {
  // The reverse of unitsOf, for units of 0 or more. Adding 10000 keeps the fraction's leading
  // zeros: 10762 gives 1 and 762, then "10762" without its first digit, so "1.0762" and not
  // "1.762".
  return std::to_string(units / 10000) + "." + std::to_string(10000 + units % 10000).substr(1);
}

// For every variant of a class, the Timeouts that the quiz's answers take are those that
// rtt-explain takes in a table whose EstimatedRTT and Deviation are the answers', or are
// written another way that rtt-explain takes as right (a tie written the other way, as 1.2762
// for the 1.27625 of variant 001 of --seed 7 --samples 4): each Timeout typed with four
// decimals, in a window around the answer.
// The feedback is the variant's table as rtt-table writes it, its tabs set every 4 columns as
// the table is aligned for (a browser sets them every 8), in a box that scrolls sideways: row
// 0's values stand under their headings.
TEST(RttExercises, FeedbackIsTheTableWithoutTabs) {
  harness::scratchDirectory directory;
  const harness::runResult made = harness::runIn(
      directory, rttExercises, {"--count", "2", "--seed", "8", "--moodle", "quiz.xml", "set"});
  ASSERT_EQ(made.exitStatus, 0) << made.err;
  for (const char* variant : {"001", "002"}) {
    // Variant 001 is question 2, after the category.
    const std::string at = "/quiz/question[" + std::to_string(std::stoi(variant) + 1) + "]";
    const std::string feedback = xpath(directory, "string(" + at + "/generalfeedback/text)");
    std::string table;
    for (const char c : directory.read("set/" + std::string(variant) + "/table.txt")) {
      // The column counts from the last newline. Before the first one rfind gives npos, and npos +
      // 1 wraps to 0, so the first line counts from its start. A tab at column 4 becomes four
      // blanks, at column 5 three.
      const std::size_t column = table.size() - (table.rfind('\n') + 1);
      table += c == '\t' ? std::string(4 - column % 4, ' ') : std::string(1, c);
    }
    EXPECT_EQ(feedback.find('\t'), std::string::npos);
    EXPECT_NE(feedback.find("<pre style=\"max-width: 100%; overflow-x: auto; white-space: pre\">" +
                            table + "</pre>"),
              std::string::npos)
        << feedback;
    const std::vector<std::string> lines = harness::linesOf(table);
    // Row 0: "0", "-", then its EstimatedRTT, which stands under its heading.
    const std::size_t estimate = lines[1].find_first_of("0123456789", lines[1].find('-'));
    const std::size_t heading = lines[0].find("EstimatedRTT");
    EXPECT_GE(estimate, heading);
    // The first blank after the number marks its end, so the whole number must lie within the 12
    // columns of its heading, not just begin there.
    EXPECT_LE(lines[1].find(' ', estimate), heading + std::string("EstimatedRTT").size());
  }
}

TEST(RttExercises, QuizTimeoutsAreWhatRttExplainTakes) {
  harness::scratchDirectory directory;
  const harness::runResult made = harness::runIn(
      directory, rttExercises,
      {"--count", "3", "--seed", "7", "--samples", "4", "--moodle", "quiz.xml", "set"});
  ASSERT_EQ(made.exitStatus, 0) << made.err;
  // The closing tags tie the match to the last cell of a row, the Timeout; the gaps for
  // EstimatedRTT and Deviation are not followed by the end of the row.
  static const std::regex timeoutAnswer("\\{1:NUMERICAL:=([0-9.]+):([0-9.]+)\\}</td></tr>");
  // Twelve units are 0.0012, so each row is tried with 25 Timeouts. The comparison at the end
  // covers the same stretch and says nothing of values beyond it.
  constexpr int reach = 12;  // units of the fourth decimal either way
  for (int question = 2; question <= 4; ++question) {
    const std::string at = "/quiz/question[" + std::to_string(question) + "]";
    const std::string name = xpath(directory, "string(" + at + "/name/text)");
    SCOPED_TRACE(name);
    const std::string html = xpath(directory, "string(" + at + "/questiontext/text)");
    std::vector<std::pair<int64_t, int64_t>> quiz;  // value and tolerance, in fifths
    for (auto match = std::sregex_iterator(html.begin(), html.end(), timeoutAnswer);
         match != std::sregex_iterator(); ++match) {
      quiz.emplace_back(fifthsOf((*match)[1]), fifthsOf((*match)[2]));
    }
    ASSERT_EQ(quiz.size(), 4U);
    const std::vector<std::string> table =
        harness::linesOf(directory.read("set/" + name + "/table.txt"));
    const std::vector<std::string> options = wordsOf(directory.read("set/" + name + "/options"));
    // The rows in real numbers, worked here: a cell of the answers a unit from one of them is
    // a tie, which may be written the other way.
    const double gain = std::stod(optionValue(options, "--gain"));
    const std::string deviationGainText = optionValue(options, "--deviation-gain");
    // The options leave --deviation-gain out when none was given; the deviation then uses the
    // plain gain.
    const double deviationGain = deviationGainText.empty() ? gain : std::stod(deviationGainText);
    double estimate = std::stod(optionValue(options, "--estimate"));
    double deviation = std::stod(optionValue(options, "--deviation"));
    std::vector<std::pair<double, double>> real;
    std::stringstream samples(optionValue(options, "--samples"));
    for (std::string sample; std::getline(samples, sample, ',');) {
      // The difference is taken from the estimate before its update, and both updates use it, so
      // it must be worked out first. With estimate 4, deviation 0.5, gain 0.125 for both and
      // sample 1: difference -3, estimate 3.625, deviation 0.5 + 0.125 * (3 - 0.5) = 0.8125.
      const double difference = std::stod(sample) - estimate;
      estimate += gain * difference;
      deviation += deviationGain * (std::fabs(difference) - deviation);
      real.emplace_back(estimate, deviation);
    }
    const auto isTie = [](int64_t units, double value) {
      // True when the value rounds to these units, so also for a cell that is no tie. A neighbour
      // one unit away passes only at a tie: for 1.27625 both 12762 and 12763 are half a unit off,
      // for 1.27628 just 12763 passes. The 1e-12 allows for the error of the doubles.
      return std::fabs(static_cast<double>(units) / 10000 - value) <= 0.00005 + 1e-12;
    };
    // What rtt-explain takes, row by row: the Timeouts of four decimals around rtt-table's.
    std::vector<std::set<int64_t>> taken(4);
    // Tries the cells as written and one unit either way, which makes 3 * 3 * 25 = 225 runs of
    // rtt-explain for each variant. In a row without a tie a shift changes nothing, and the
    // repeated results fall together in the set.
    for (const int estimateShift : {0, -1, 1}) {
      for (const int deviationShift : {0, -1, 1}) {
        for (int offset = -reach; offset <= reach; ++offset) {
          std::string text;
          for (std::size_t line = 0; line < table.size(); ++line) {
            std::vector<std::string> cells = wordsOf(table[line]);
            if (line >= 2) {
              const std::pair<double, double>& values = real[line - 2];
              const int64_t e = unitsOf(cells[2]) + estimateShift;
              const int64_t d = unitsOf(cells[3]) + deviationShift;
              if (isTie(e, values.first)) cells[2] = withFourDecimals(e);
              if (isTie(d, values.second)) cells[3] = withFourDecimals(d);
              cells[5] = withFourDecimals(unitsOf(cells[5]) + offset);
            }
            // Split into words, the heading "Iteration #" would be two and make seven headings
            // over six cells; these six names restore one for each column.
            if (line == 0)
              cells = {"Iteration", "SampleRTT",  "EstimatedRTT",
                       "Deviation", "Difference", "Timeout"};
            for (const std::string& cell : cells) text += cell + " ";
            text += "\n";
          }
          directory.write("mine.txt", text);
          std::vector<std::string> arguments = options;
          arguments.emplace_back("mine.txt");
          // Run without --exact, unlike the first test, because the leeway for Timeouts is what is
          // measured here. The messages decide, row by row; the exit status speaks for the whole
          // table and is not looked at.
          const harness::runResult run = harness::runIn(directory, rttExplain, arguments);
          for (std::size_t row = 0; row < 4; ++row) {
            const std::string line = "mine.txt:" + std::to_string(row + 3) + ": ";
            const auto flagged = [&](const std::string& column) {
              return run.err.find(line + column + ":") != std::string::npos;
            };
            // A Timeout counts only in a row whose EstimatedRTT and Deviation are right.
            if (flagged("EstimatedRTT") || flagged("Deviation") || flagged("Timeout")) continue;
            taken[row].insert(unitsOf(wordsOf(table[row + 2])[5]) + offset);
          }
        }
      }
    }
    for (std::size_t row = 0; row < 4; ++row) {
      const int64_t exact = unitsOf(wordsOf(table[row + 2])[5]);
      for (int64_t units = exact - reach; units <= exact + reach; ++units) {
        // Units of the fourth decimal times 10 are units of the fifth, as the quiz's numbers are:
        // 88701 becomes 887010. Both ends of the tolerance count as right. A Timeout that one side
        // takes and the other does not fails, whichever side it is.
        const bool byQuiz = std::llabs(units * 10 - quiz[row].first) <= quiz[row].second;
        EXPECT_EQ(byQuiz, taken[row].contains(units))
            << "row " << row + 1 << ", Timeout " << withFourDecimals(units);
      }
    }
  }
}

TEST(RttExercises, FolderThatIsNotEmptyIsRefusedUnlessForced) {
  harness::scratchDirectory directory;
  fs::create_directory(directory.path / "set");
  directory.write("set/keep", "x");
  const harness::runResult refused = harness::runIn(directory, rttExercises, {"set"});
  EXPECT_EQ(refused.exitStatus, 1);
  EXPECT_EQ(refused.err, "rtt-exercises: set: exists and is not empty (--force replaces it)\n");
  // The refusal must come before anything is written: the old file is still there, unchanged and
  // alone.
  EXPECT_EQ(harness::filesUnder(directory.path / "set"),
            (std::map<std::string, std::string>{{"keep", "x"}}));
  const harness::runResult forced =
      harness::runIn(directory, rttExercises, {"--force", "--count", "2", "set"});
  EXPECT_EQ(forced.exitStatus, 0) << forced.err;
  // With --force the old folder is replaced, not added to, so a file that belongs to no variant
  // goes too.
  EXPECT_FALSE(fs::exists(directory.path / "set/keep"));
  EXPECT_TRUE(fs::exists(directory.path / "set/002/table.txt"));
}

// A command line to be refused and the message it must give, without the program's name in front.
struct usageCase {
  std::vector<std::string> arguments;
  std::string message;
};

TEST(RttExercises, UsageErrors) {
  const std::vector<usageCase> cases = {
      {{}, "missing operand DIR"},
      {{"--gain", "0", "a"}, "--gain: '0' is not a gain in (0, 1] such as 0.125"},
      {{"--gain", "1.5", "a"}, "--gain: '1.5' is not a gain in (0, 1] such as 0.125"},
      {{"--gain", "-0.1", "a"}, "--gain: '-0.1' is not a gain in (0, 1] such as 0.125"},
      {{"--deviation-gain", "x", "a"},
       "--deviation-gain: 'x' is not a gain in (0, 1] such as 0.125"},
      {{"--samples", "0", "a"}, "--samples: '0' is not a number from 1 to 999"},
      {{"--samples", "1000", "a"}, "--samples: '1000' is not a number from 1 to 999"},
      {{"--count", "x", "a"}, "--count: 'x' is not a number from 1 to 1000000"},
  };
  for (const usageCase& each : cases) {
    harness::scratchDirectory directory;
    const harness::runResult result = harness::runIn(directory, rttExercises, each.arguments);
    // Wrong usage exits with 2, whereas a folder that cannot be used, as in the test before, exits
    // with 1.
    EXPECT_EQ(result.exitStatus, 2) << each.message;
    EXPECT_TRUE(result.err.starts_with("rtt-exercises: " + each.message + "\n")) << result.err;
    EXPECT_NE(result.err.find("Usage: rtt-exercises "), std::string::npos) << result.err;
    // The operand "a" in these cases must not have been created: the arguments are judged before
    // any output is made.
    EXPECT_TRUE(fs::is_empty(directory.path));
  }
}

TEST(RttExercises, HelpAndVersion) {
  harness::scratchDirectory directory;
  const harness::runResult help = harness::runIn(directory, rttExercises, {"--help"});
  EXPECT_EQ(help.exitStatus, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: rtt-exercises [--count N]")) << help.out;
  const harness::runResult version = harness::runIn(directory, rttExercises, {"--version"});
  EXPECT_EQ(version.exitStatus, 0);
  EXPECT_TRUE(version.out.starts_with("rtt-exercises (lumaro-traces) ")) << version.out;
}

}  // namespace
