// feedback.zip, and feedback-2.zip ... past a size: the students' feedback folders packed into
// zips of at most a given size each, every zip an upload of its own ("Upload multiple feedback
// files in a zip") and no student's folder split between two.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "zip_writer.h"

namespace lumaroMark {

// One student's folder, "<Full name>_<number>_assignfeedback_file", and its files.
struct feedbackFolderFiles {
  std::string folder;
  std::vector<moodle::zipEntry> files;  // names within the folder
};

// The zips' bytes, in the folders' order: each as many whole folders as fit in maxBytes, a
// folder larger than that alone in a zip of its own; none for no folders.
std::vector<std::string> feedbackZips(const std::vector<feedbackFolderFiles>& folders,
                                      uint64_t maxBytes);

// "feedback.zip" for the first zip, "feedback-2.zip" for the second, and so on.
std::string feedbackZipName(std::size_t index);

}  // namespace lumaroMark
