/*
 * Reads the number texts a check is given and packs them into its settings, each number both as a
 * float for the model and in long double for judging the cells.
 */
#include "given_settings.h"

#include <cstdlib>

#include "table_cells.h"

namespace tableCheck {

std::optional<givenNumber> givenNumberOf(std::string_view text) {
  const std::optional<rttTables::decimalCell> cell = rttTables::decimalOf(text);
  if (!cell) return std::nullopt;
  // strtof needs a terminated string, which a string_view does not promise; it runs only on text
  // that decimalOf has accepted.
  const std::string copy(text);
  // strtof rounds the decimal to the nearest float at once, as a literal in rtt-table is.
  return givenNumber{copy, rttTables::valueOf(*cell), std::strtof(copy.c_str(), nullptr)};
}

settings settingsOfGiven(const givenNumber& gain, const givenNumber& deviationGain,
                         const givenNumber& deviation, const givenNumber& estimate,
                         const givenNumber& threshold, const std::vector<givenNumber>& samples,
                         int64_t rows) {
  settings given{};
  // The model's fields are filled by position, estimate before deviation, though the parameters
  // come the other way round; all are floats, so a swap would still compile.
  given.model = {
      gain.single, deviationGain.single, estimate.single, deviation.single, threshold.single, {},
      rows};
  for (const givenNumber& sample : samples) given.model.samples.push_back(sample.single);
  given.gainText = gain.text;
  given.deviationGainText = deviationGain.text;
  given.thresholdText = threshold.text;
  given.gain = gain.value;
  given.deviationGain = deviationGain.value;
  given.threshold = threshold.value;
  given.estimate = estimate.value;
  given.deviation = deviation.value;
  for (const givenNumber& sample : samples) given.samples.push_back(sample.value);
  given.compare = comparison::asWritten;
  return given;
}

}  // namespace tableCheck
