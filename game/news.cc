/*
 * Builds the texts of the day's news and adds entries to today.dat. append_news takes an entry at
 * any file size, while post_news_entry lets a size check refuse it and tells the caller so.
 */
#include "game/news.h"

#include <sys/stat.h>

#include "game/file_trouble.h"
#include "game/printer.h"
#include "records/text_files.h"

namespace {

constexpr const char* kNewsFile = "today.dat";

}  // namespace

std::string news_header() {
  std::string header(38, ' ');
  header += "^KNEWS\n^J";
  // 39 pairs and the closing plus make a rule 79 columns wide.
  for (int i = 0; i < 39; ++i) {
    header += "+=";
  }
  header += "+";
  return header;
}

void append_news(const std::string& entry) {
  RecordStatus status = append_text_file(kNewsFile, entry);
  report_file_trouble(status, kNewsFile);
}

bool news_is_full() {
  struct stat status;
  return ::stat(kNewsFile, &status) == 0 && status.st_size >= kMostPostedBytes;
}

void say_news_is_full() {
  print_coded("\n^EThe news is full for today.");
}

void post_news_entry(const std::string& entry) {
  // Judged on the size found during the append, since another node may add an entry after
  // news_is_full has answered.
  const RecordStatus status = append_text_file(kNewsFile, entry, false, [](int64_t size) {
    return size >= kMostPostedBytes ? RecordStatus::full : RecordStatus::ok;
  });
  if (status == RecordStatus::full) {
    say_news_is_full();
  } else {
    report_file_trouble(status, kNewsFile);
  }
}

std::string rescued_news(const std::string& alias) {
  return format_text(
      "\n\n^K%s ^Jhas been rescued from space and spent some time in a \nrejuvenation tank.",
      alias.c_str());
}
