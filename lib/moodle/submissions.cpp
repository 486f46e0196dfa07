/*
 * Reads a class's submissions from a zip or a folder into one classSubmissions. readSubmissions
 * chooses by the type of the given path; either way a top-level folder becomes a student in a
 * classBeingRead, whose studentFiles takes the files beneath it, each with a function that reads
 * the content on demand. Faults of single files become notes of the student or of the class, while
 * a zip or top folder that cannot be read throws. done() comes last: it splits the folder names
 * and moves the result out.
 */
#include "submissions.h"

#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "archive_unpacking.h"
#include "folder_names.h"

namespace moodle {
namespace {

namespace fs = std::filesystem;

// A student's folder as it is being read.
struct studentBeingRead {
  // files keeps a reference to submission, so the object must stay where it was built: in a copy
  // or after a move, files would still refer to the old submission. classBeingRead therefore holds
  // it behind a unique_ptr.
  studentSubmission submission;
  studentFiles files;
  studentBeingRead(std::string folder, const unpackLimits& limits)
      : submission{std::move(folder), {}, {}, {}, {}}, files(submission, limits) {}
};

class classBeingRead {
 public:
  explicit classBeingRead(const unpackLimits& limits) : limits(limits) {}

  // The student whose folder's name is rawFolder (cp437: a zip's name).
  studentFiles& student(const std::string& rawFolder, bool cp437) {
    // The key is the raw name, not the shown one, so two folders whose names are shown alike stay
    // two students. The entry is made at first sight, so a student with an empty folder is listed
    // too.
    auto found = students.find(rawFolder);
    if (found == students.end()) {
      found = students
                  .emplace(rawFolder, std::make_unique<studentBeingRead>(
                                          shownFileName(rawFolder, cp437), limits))
                  .first;
    }
    return found->second->files;
  }

  void note(std::string text) { read.notes.push_back(std::move(text)); }

  // Moves the submissions out, so it is callable on an rvalue only and ends the object's use.
  // Students come in the map's order, that of the raw names' bytes. A folder without a number,
  // such as "Zoë ONeill", becomes the full name as a whole, and participant stays unset.
  classSubmissions done() && {
    for (auto& [raw, student] : students) {
      studentSubmission& submission = student->submission;
      if (const std::optional<folderOwner> owner = folderOwnerOf(submission.folder)) {
        submission.fullName = owner->fullName;
        submission.participant = owner->participant;
      } else {
        submission.fullName = submission.folder;
      }
      read.students.push_back(std::move(submission));
    }
    return std::move(read);
  }

 private:
  // Held by reference, here and in each studentFiles, so the caller's limits must outlive the
  // reading.
  const unpackLimits& limits;
  std::map<std::string, std::unique_ptr<studentBeingRead>> students;
  classSubmissions read;
};

std::string why(int error) { return std::strerror(error); }

struct readerFreer {
  void operator()(archive* reader) const { archive_read_free(reader); }
};

std::string readerError(archive* reader) {
  // Null when the reader has recorded no error text.
  const char* text = archive_error_string(reader);
  return shownFileName(text != nullptr ? text : "not an archive", false);
}

void readZipEntry(classBeingRead& reading, archive* reader, archive_entry* entry) {
  const char* name = archive_entry_pathname(entry);
  if (name == nullptr) {
    reading.note("an entry left out: its name is marked UTF-8 and is not");
    return;
  }
  const std::string_view path = name;
  if (isQuietlyLeftOut(path)) return;
  // The whole path is checked before it is split, so a refused entry makes no student and its note
  // goes to the class.
  if (const std::optional<std::string> problem = pathProblem(path)) {
    reading.note(shownFileName(path, true) + ": left out: " + *problem);
    return;
  }
  const std::size_t slash = path.find('/');
  const mode_t type = archive_entry_filetype(entry);
  if (slash == std::string_view::npos) {
    if (type != AE_IFDIR) reading.note(shownFileName(path, true) + ": in no student's folder");
    return;
  }
  // "Zoë ONeill_41_assignsubmission_file/src/main.c" goes to the student of the first part as
  // "src/main.c". The student is made before the type is looked at, so that a mere folder entry
  // counts.
  studentFiles& student = reading.student(std::string(path.substr(0, slash)), true);
  const std::string_view inside = path.substr(slash + 1);
  if (type == AE_IFDIR || inside.empty()) return;
  // libarchive can give a hard link the type of a regular file, so the type alone does not show
  // one.
  if (type != AE_IFREG || archive_entry_hardlink(entry) != nullptr) {
    student.leaveOut(inside, true, "a link or a special file");
    return;
  }
  // The function reads the reader's current entry, so it is of use only until the next
  // archive_read_next_header.
  student.take(inside, true, [&](uint64_t most) -> std::optional<std::string> {
    return entryData(reader, most);
  });
}

classSubmissions readZip(const fs::path& zip, const unpackLimits& limits) {
  const utf8Names names;
  const std::unique_ptr<archive, readerFreer> reader(newArchiveReader());
  constexpr std::size_t blockSize = 65536;
  if (archive_read_open_filename(reader.get(), zip.c_str(), blockSize) != ARCHIVE_OK) {
    throw submissionsError(shownFileName(zip.string(), false) +
                           ": not a zip: " + readerError(reader.get()));
  }
  classBeingRead reading(limits);
  archive_entry* entry = nullptr;
  for (int status; (status = archive_read_next_header(reader.get(), &entry)) != ARCHIVE_EOF;) {
    // A warning still comes with an entry to read. ARCHIVE_FAILED and ARCHIVE_FATAL lie below
    // ARCHIVE_WARN and end the reading without a partial result.
    if (status < ARCHIVE_WARN) {
      throw submissionsError(shownFileName(zip.string(), false) + ": " + readerError(reader.get()));
    }
    readZipEntry(reading, reader.get(), entry);
  }
  return std::move(reading).done();
}

// The content of a file of the disk, never through a link and never blocking on a FIFO.
std::optional<std::string> diskFileData(const fs::path& file, uint64_t most, std::string& problem) {
  const int descriptor = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) {
    problem = why(errno);
    return std::nullopt;
  }
  struct stat status {};
  std::string data;
  // The type is asked of the open descriptor, not of the path, so it is that of the very file read
  // below, even if the path was replaced after the walk saw it.
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    problem = "not a regular file";
  } else {
    std::array<char, 65536> buffer{};
    while (data.size() <= most) {
      const ssize_t got = ::read(descriptor, buffer.data(), buffer.size());
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) problem = why(errno);
      if (got <= 0) break;
      data.append(buffer.data(), static_cast<std::size_t>(got));
    }
  }
  ::close(descriptor);
  // A read that fails midway drops the bytes it already has, so that a part is not taken for the
  // whole file.
  if (!problem.empty()) return std::nullopt;
  return data;
}

// The paths under a student's folder, sorted, so that the files come in the same order on
// every file system; hidden folders and resource forks are not entered.
std::vector<std::pair<std::string, fs::file_status>> pathsUnder(const fs::path& folder,
                                                                std::error_code& error) {
  std::vector<std::pair<std::string, fs::file_status>> paths;
  fs::recursive_directory_iterator walk(folder, fs::directory_options::none, error);
  for (; !error && walk != fs::recursive_directory_iterator(); walk.increment(error)) {
    // symlink_status together with the walk's default options keeps a link to a folder a link: it
    // is not entered, but listed as a path that readStudentFolder then notes.
    const fs::file_status status = walk->symlink_status(error);
    if (error) break;
    if (isQuietlyLeftOut(walk->path().filename().string())) {
      // Must come before the loop's increment, which would otherwise step into the folder.
      if (fs::is_directory(status)) walk.disable_recursion_pending();
      continue;
    }
    if (!fs::is_directory(status)) {
      paths.emplace_back(walk->path().lexically_relative(folder).string(), status);
    }
  }
  std::sort(paths.begin(), paths.end(),
            [](const auto& one, const auto& other) { return one.first < other.first; });
  return paths;
}

// An error that stops the walk does not lose the student: the paths found before it are still
// taken, and the note for "." at the end tells that the rest is absent.
void readStudentFolder(studentFiles& student, const fs::path& folder) {
  std::error_code error;
  for (const auto& [inside, status] : pathsUnder(folder, error)) {
    if (fs::is_symlink(status)) {
      student.leaveOut(inside, false, "a symbolic link, not followed");
    } else if (fs::is_regular_file(status)) {
      // Carries the reason out of the read function, whose nullopt cannot. It is new for each
      // file, so one failure is not noted again for the next.
      std::string problem;
      const fs::path path = folder / inside;
      const auto read = [&](uint64_t most) -> std::optional<std::string> {
        return diskFileData(path, most, problem);
      };
      student.take(inside, false, read);
      if (!problem.empty()) student.leaveOut(inside, false, "cannot be read: " + problem);
    } else {
      student.leaveOut(inside, false, "not a regular file");
    }
  }
  if (error) student.leaveOut(".", false, "cannot be read further: " + error.message());
}

classSubmissions readFolder(const fs::path& folder, const unpackLimits& limits) {
  const utf8Names names;
  classBeingRead reading(limits);
  std::error_code error;
  // A directory_iterator has no set order; the map sorts the names, so that the notes come out
  // alike everywhere.
  std::map<std::string, fs::file_status> entries;
  for (fs::directory_iterator list(folder, error); !error && list != fs::directory_iterator();
       list.increment(error)) {
    entries.emplace(list->path().filename().string(), list->symlink_status());
  }
  if (error) {
    throw submissionsError(shownFileName(folder.string(), false) + ": " + error.message());
  }
  for (const auto& [name, status] : entries) {
    if (isQuietlyLeftOut(name)) continue;
    if (fs::is_directory(status)) {
      readStudentFolder(reading.student(name, false), folder / name);
    } else if (fs::is_symlink(status)) {
      reading.note(shownFileName(name, false) + ": left out: a symbolic link, not followed");
    } else {
      reading.note(shownFileName(name, false) + ": in no student's folder");
    }
  }
  return std::move(reading).done();
}

}  // namespace

classSubmissions readSubmissions(const fs::path& given, const unpackLimits& limits) {
  struct stat status {};
  // stat follows links, so the given path may itself be one, unlike what lies beneath it.
  if (::stat(given.c_str(), &status) != 0) {
    throw submissionsError(shownFileName(given.string(), false) + ": " + why(errno));
  }
  if (S_ISDIR(status.st_mode)) return readFolder(given, limits);
  if (S_ISREG(status.st_mode)) return readZip(given, limits);
  throw submissionsError(shownFileName(given.string(), false) + ": neither a zip nor a folder");
}

}  // namespace moodle
