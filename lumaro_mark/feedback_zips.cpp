#include "feedback_zips.h"

#include <cstddef>

namespace lumaroMark {
namespace {

// The end record that closes a zip without a comment: a zip of several folders is the sum of
// their zips alone less one such record each but one.
constexpr uint64_t endRecordBytes = 22;

std::vector<moodle::zipEntry> entriesOf(const feedbackFolderFiles& folder) {
  std::vector<moodle::zipEntry> entries;
  for (const moodle::zipEntry& file : folder.files) {
    entries.push_back({folder.folder + "/" + file.name, file.bytes});
  }
  return entries;
}

// The zip of folders first to last, one past the end.
std::string zipOf(const std::vector<std::vector<moodle::zipEntry>>& folders, std::size_t first,
                  std::size_t last) {
  std::vector<moodle::zipEntry> entries;
  for (std::size_t i = first; i < last; ++i) {
    entries.insert(entries.end(), folders[i].begin(), folders[i].end());
  }
  return moodle::zipBytes(entries);
}

}  // namespace

std::vector<std::string> feedbackZips(const std::vector<feedbackFolderFiles>& folders,
                                      uint64_t maxBytes) {
  std::vector<std::vector<moodle::zipEntry>> entries;
  std::vector<uint64_t> sizes;
  for (const feedbackFolderFiles& folder : folders) {
    entries.push_back(entriesOf(folder));
    const uint64_t alone = moodle::zipBytes(entries.back()).size();
    sizes.push_back(alone > endRecordBytes ? alone - endRecordBytes : 0);
  }
  std::vector<std::string> zips;
  std::size_t first = 0;
  while (first < entries.size()) {
    // As many folders as the estimate lets fit, at least one.
    std::size_t last = first + 1;
    uint64_t estimate = sizes[first] + endRecordBytes;
    while (last < entries.size() && estimate + sizes[last] <= maxBytes) estimate += sizes[last++];
    std::string zip = zipOf(entries, first, last);
    // Should the zip come out larger than the estimate, it takes one folder fewer.
    while (zip.size() > maxBytes && last > first + 1) zip = zipOf(entries, first, --last);
    zips.push_back(std::move(zip));
    first = last;
  }
  return zips;
}

std::string feedbackZipName(std::size_t index) {
  return index == 0 ? "feedback.zip" : "feedback-" + std::to_string(index + 1) + ".zip";
}

}  // namespace lumaroMark
