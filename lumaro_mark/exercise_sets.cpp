/*
 * Loads the numbers and options that students' work is checked with. The two set readers share one
 * path: list the folders with digits for a name, sort them, read one small file from each and
 * parse it into a variant. A set is taken whole or not at all, so one unreadable variant fails it
 * with the reason in problem. Options text goes through the same parser whether it comes from a
 * set or from the fixed tables, so both get the same defaults and range checks.
 */
#include "exercise_sets.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>
#include <map>
#include <system_error>

#include "given_settings.h"
#include "table_cells.h"

namespace lumaroMark {
namespace {

namespace fs = std::filesystem;

// A variant's files are small; a larger one is no file of a set.
constexpr std::size_t largestSetFile = std::size_t{1} << 20;

// The test for an empty name is needed because all_of is true of an empty range.
bool isVariantName(const std::string& name) {
  return !name.empty() &&
         std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The variant folders of a set, in the order of their names.
std::vector<fs::path> variantFolders(const fs::path& folder, std::string& problem) {
  std::vector<fs::path> found;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    if (isVariantName(entry.path().filename().string()) && entry.is_directory(error)) {
      found.push_back(entry.path());
    }
  }
  // For a folder that cannot be opened the iterator starts at its end, so the loop is passed over
  // and error still holds the reason here.
  if (error) {
    problem = "cannot read the set " + folder.string() + ": " + error.message();
    return {};
  }
  // Directory entries come in no fixed order. The names are compared as text, where 10 comes
  // before 2, so the order is numeric for names of equal width, such as 002 and 010.
  std::sort(found.begin(), found.end());
  if (found.empty()) problem = folder.string() + ": no variant folder (001, 002, ...) in the set";
  return found;
}

// The words are views into text, which must outlive them.
std::vector<std::string_view> wordsOf(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (true) {
    const std::size_t start = text.find_first_not_of(" \t\r\n", at);
    if (start == std::string_view::npos) return words;
    const std::size_t end = text.find_first_of(" \t\r\n", start);
    words.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return words;
    at = end;
  }
}

using tableCheck::givenNumber;

std::optional<givenNumber> numberOf(std::string_view text) {
  return tableCheck::givenNumberOf(text);
}

// The settings of the given numbers, as rtt-explain builds them from its options.
tableCheck::settings settingsOf(const givenNumber& gain, const givenNumber& deviationGain,
                                const givenNumber& deviation, const givenNumber& estimate,
                                const std::vector<givenNumber>& samples, int64_t rows) {
  // The 4.0 is fixed: settingsOfOptions has no option that changes it.
  return tableCheck::settingsOfGiven(gain, deviationGain, deviation, estimate, *numberOf("4.0"),
                                     samples, rows);
}

// Splits at the commas: 1.00,2.00 gives two samples. One field that is not a number rejects the
// whole list.
std::optional<std::vector<givenNumber>> samplesOf(std::string_view text) {
  std::vector<givenNumber> samples;
  while (true) {
    const std::size_t comma = text.find(',');
    const std::optional<givenNumber> sample = numberOf(text.substr(0, comma));
    if (!sample) return std::nullopt;
    samples.push_back(*sample);
    if (comma == std::string_view::npos) return samples;
    text.remove_prefix(comma + 1);
  }
}

// The folder of the running program.
std::optional<fs::path> programFolder() {
  std::array<char, 4096> target{};
  // readlink writes no terminating null, so the path is built from the length it returns.
  const ssize_t length = ::readlink("/proc/self/exe", target.data(), target.size() - 1);
  if (length <= 0) return std::nullopt;
  return fs::path(std::string(target.data(), static_cast<std::size_t>(length))).parent_path();
}

}  // namespace

std::optional<std::string> readWholeFile(const fs::path& path, std::size_t limit) {
  std::error_code error;
  // Keeps folders, devices and pipes from being opened; an empty regular file gives an empty
  // string, not nullopt.
  if (!fs::is_regular_file(path, error)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text;
  std::array<char, 65536> buffer{};
  // The last block is usually short, which makes read fail although bytes have arrived; gcount
  // keeps that tail from being lost.
  while (in.read(buffer.data(), buffer.size()) || in.gcount() > 0) {
    text.append(buffer.data(), static_cast<std::size_t>(in.gcount()));
    // Tested after each block, so a huge file is given up at most one buffer past the limit. A
    // file of exactly limit bytes is accepted.
    if (text.size() > limit) return std::nullopt;
  }
  return text;
}

std::vector<int32_t> numbersOf(std::string_view text) {
  std::vector<int32_t> numbers;
  for (const std::string_view word : wordsOf(text)) {
    int32_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // The whole word must be a number in range: "5 7 12x 9" gives 5 and 7, because from_chars
    // stops at the x before the end of the word.
    if (error != std::errc() || end != word.data() + word.size()) break;
    numbers.push_back(value);
  }
  return numbers;
}

std::optional<backoffSet> readBackoffSet(const fs::path& folder, std::string& problem) {
  backoffSet set;
  for (const fs::path& variant : variantFolders(folder, problem)) {
    const std::optional<std::string> text =
        readWholeFile(variant / numbersFileName, largestSetFile);
    if (!text) {
      problem = "cannot read " + (variant / numbersFileName).string();
      return std::nullopt;
    }
    // The text is kept beside the numbers, since numbersOf may stop before its end.
    set.variants.push_back({variant.filename().string(), numbersOf(*text), *text});
  }
  // For an empty list variantFolders has already put the reason in problem.
  if (set.variants.empty()) return std::nullopt;
  return set;
}

std::optional<timeoutSet> readTimeoutSet(const fs::path& folder, std::string& problem) {
  timeoutSet set;
  for (const fs::path& variant : variantFolders(folder, problem)) {
    const std::optional<std::string> text = readWholeFile(variant / "options", largestSetFile);
    // An unreadable file and options that do not parse both end as nullopt and share one message.
    const std::optional<tableCheck::settings> settings =
        text ? settingsOfOptions(*text) : std::nullopt;
    if (!settings) {
      problem = "cannot read the options of " + (variant / "options").string();
      return std::nullopt;
    }
    set.variants.push_back({variant.filename().string(), *settings});
  }
  if (set.variants.empty()) return std::nullopt;
  return set;
}

std::optional<tableCheck::settings> settingsOfOptions(std::string_view options) {
  const std::vector<std::string_view> words = wordsOf(options);
  std::map<std::string_view, std::string_view> given;
  // Words are taken in pairs of option and value, and the last of a repeated option wins. The
  // bound i + 1 keeps the loop in range for an odd count, which is refused just after.
  for (std::size_t i = 0; i + 1 < words.size(); i += 2) given[words[i]] = words[i + 1];
  if (words.size() % 2 != 0) return std::nullopt;
  const auto number = [&](std::string_view option, std::string_view fallback) {
    const auto found = given.find(option);
    return numberOf(found == given.end() ? fallback : found->second);
  };
  const std::optional<givenNumber> gain = number("--gain", "");
  // Without an option of its own the deviation gain is the gain.
  const std::optional<givenNumber> deviationGain =
      given.contains("--deviation-gain") ? number("--deviation-gain", "") : gain;
  const std::optional<givenNumber> deviation = number("--deviation", "");
  const std::optional<givenNumber> estimate = number("--estimate", "4.0");
  const auto samplesGiven = given.find("--samples");
  const std::optional<std::vector<givenNumber>> samples =
      samplesOf(samplesGiven == given.end() ? "1.0" : samplesGiven->second);
  // 0 stands for rows not given; a given count must lie between 1 and mostIterations, so 0 cannot
  // be asked for in the options.
  int64_t rows = 0;
  if (const auto rowsGiven = given.find("--rows"); rowsGiven != given.end()) {
    const std::string_view text = rowsGiven->second;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), rows);
    if (error != std::errc() || end != text.data() + text.size() || rows < 1 ||
        rows > timeoutModel::mostIterations) {
      return std::nullopt;
    }
  }
  if (!gain || !deviationGain || !deviation || !estimate || !samples) return std::nullopt;
  // The gain must be above 0 and at most 1: 0.125 and 1 pass, 0 and 1.5 do not. A deviation of 0
  // is allowed.
  if (!(gain->value > 0 && gain->value <= 1) || deviation->value < 0) return std::nullopt;
  return settingsOf(*gain, *deviationGain, *deviation, *estimate, *samples, rows);
}

// What the strings leave out takes the parser's defaults: an estimate of 4.0, the single sample
// 1.0, and a deviation gain equal to the gain.
std::optional<tableCheck::settings> namedTableSettings(std::string_view fileName) {
  // rtt-table's three tables: the gain and the start of Deviation of each.
  if (fileName == "P3A.txt") return settingsOfOptions("--gain 0.125 --deviation 0.5");
  if (fileName == "P3B.txt") return settingsOfOptions("--gain 0.125 --deviation 1.5");
  if (fileName == "P3C.txt") return settingsOfOptions("--gain 0.25 --deviation 0.5");
  return std::nullopt;
}

std::optional<numbersFile> exampleNumbers() {
  const std::optional<fs::path> folder = programFolder();
  if (!folder) return std::nullopt;
  // Tried in this order, so an installed file goes before the one in the source tree.
  for (const fs::path& candidate :
       {*folder / "../share/doc/lumaro-traces/examples" / numbersFileName,
        *folder / "../../examples" / numbersFileName}) {
    if (std::optional<std::string> text = readWholeFile(candidate, largestSetFile)) {
      // Braced initialisers are evaluated from left to right, so the numbers are read before the
      // text is moved away.
      return numbersFile{"example", numbersOf(*text), std::move(*text)};
    }
  }
  return std::nullopt;
}

}  // namespace lumaroMark
