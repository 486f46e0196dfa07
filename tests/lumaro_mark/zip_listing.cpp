/*
 * Unpacks a zip held in memory into names, contents and modification times, walking libarchive's
 * headers and draining each entry's data before asking for the next. A guard object holds a UTF-8
 * locale on the thread for the whole walk and puts the earlier one back on return. Problems are
 * recorded as non-fatal test failures, so the caller still gets the entries read up to then.
 */
#include "zip_listing.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <locale.h>

#include <memory>

namespace zipListing {

namespace {

// The names are UTF-8: read under a UTF-8 locale of this thread, whatever the test's is.
struct utf8Locale {
  utf8Locale()
      : own(::newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr)),
        previous(own != nullptr ? ::uselocale(own) : nullptr) {}
  ~utf8Locale() {
    // With no locale made, none was switched. Otherwise the earlier one returns first, since a
    // locale in use must not be freed.
    if (own == nullptr) return;
    ::uselocale(previous);
    ::freelocale(own);
  }
  utf8Locale(const utf8Locale&) = delete;
  utf8Locale& operator=(const utf8Locale&) = delete;
  // Must stay declared before previous, whose initializer reads it.
  locale_t own;
  locale_t previous;
};

}  // namespace

std::vector<entry> entriesOf(const std::string& zip) {
  const utf8Locale names;
  std::vector<entry> entries;
  const std::unique_ptr<archive, decltype(&archive_read_free)> reader(archive_read_new(),
                                                                      archive_read_free);
  archive_read_support_format_zip(reader.get());
  if (archive_read_open_memory(reader.get(), zip.data(), zip.size()) != ARCHIVE_OK) {
    ADD_FAILURE() << "not a zip: " << archive_error_string(reader.get());
    return entries;
  }
  archive_entry* header = nullptr;
  int status = ARCHIVE_OK;
  while ((status = archive_read_next_header(reader.get(), &header)) == ARCHIVE_OK) {
    const char* name = archive_entry_pathname(header);
    entry each{name != nullptr ? name : "", "",
               static_cast<long long>(archive_entry_mtime(header))};
    char buffer[65536];
    la_ssize_t got = 0;
    while ((got = archive_read_data(reader.get(), buffer, sizeof buffer)) > 0) {
      each.bytes.append(buffer, static_cast<std::size_t>(got));
    }
    if (got < 0) ADD_FAILURE() << each.name << ": " << archive_error_string(reader.get());
    entries.push_back(std::move(each));
  }
  // The loop stops at any status but ARCHIVE_OK; only the end of the archive counts as a full
  // read.
  if (status != ARCHIVE_EOF)
    ADD_FAILURE() << "zip cut short: " << archive_error_string(reader.get());
  return entries;
}

}  // namespace zipListing
