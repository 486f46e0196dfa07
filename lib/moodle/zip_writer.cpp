#include "zip_writer.h"

#include <archive.h>
#include <archive_entry.h>

#include <memory>

namespace moodle {
namespace {

constexpr mode_t entryMode = 0644;

struct archiveCloser {
  void operator()(archive* zip) const { archive_write_free(zip); }
};
struct entryFreer {
  void operator()(archive_entry* entry) const { archive_entry_free(entry); }
};

// The writer's output, gathered in memory.
la_ssize_t appendBytes(archive* /*zip*/, void* bytes, const void* buffer, size_t length) {
  static_cast<std::string*>(bytes)->append(static_cast<const char*>(buffer), length);
  return static_cast<la_ssize_t>(length);
}

void check(archive* zip, int status, const std::string& what) {
  if (status < ARCHIVE_WARN) {
    const char* why = archive_error_string(zip);
    throw zipError("cannot write " + what + ": " + (why != nullptr ? why : "libarchive failed"));
  }
}

void writeEntry(archive* zip, const zipEntry& given) {
  const std::unique_ptr<archive_entry, entryFreer> entry(archive_entry_new());
  archive_entry_set_pathname_utf8(entry.get(), given.name.c_str());
  archive_entry_set_filetype(entry.get(), AE_IFREG);
  archive_entry_set_perm(entry.get(), entryMode);
  archive_entry_set_size(entry.get(), static_cast<la_int64_t>(given.bytes.size()));
  // No time: the zip's time fields then hold their earliest value, 1980-01-01 00:00, in every
  // time zone (a time given would be written as local time), so that the bytes depend on the
  // entries alone.
  archive_entry_unset_mtime(entry.get());
  check(zip, archive_write_header(zip, entry.get()), given.name);
  std::size_t written = 0;
  while (written < given.bytes.size()) {
    const la_ssize_t done =
        archive_write_data(zip, given.bytes.data() + written, given.bytes.size() - written);
    if (done <= 0) check(zip, ARCHIVE_FATAL, given.name);
    written += static_cast<std::size_t>(done);
  }
  check(zip, archive_write_finish_entry(zip), given.name);
}

}  // namespace

std::string zipBytes(const std::vector<zipEntry>& entries) {
  std::string bytes;
  const std::unique_ptr<archive, archiveCloser> zip(archive_write_new());
  check(zip.get(), archive_write_set_format_zip(zip.get()), "a zip");
  // Names are UTF-8, flagged so in every entry, whatever the locale; no extra fields of the
  // owner, which would carry the user's numbers into the bytes.
  check(zip.get(), archive_write_set_options(zip.get(), "zip:hdrcharset=UTF-8"), "a zip");
  check(zip.get(), archive_write_set_bytes_in_last_block(zip.get(), 1), "a zip");
  check(zip.get(), archive_write_open2(zip.get(), &bytes, nullptr, appendBytes, nullptr, nullptr),
        "a zip");
  for (const zipEntry& entry : entries) writeEntry(zip.get(), entry);
  check(zip.get(), archive_write_close(zip.get()), "a zip");
  return bytes;
}

}  // namespace moodle
