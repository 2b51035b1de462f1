#include "game/news.h"

#include "game/file_trouble.h"
#include "game/printer.h"
#include "records/text_files.h"

std::string news_header() {
  std::string header(38, ' ');
  header += "^KNEWS\n^J";
  for (int i = 0; i < 39; ++i) {
    header += "+=";
  }
  header += "+";
  return header;
}

void append_news(const std::string& entry) {
  RecordStatus status = append_text_file("today.dat", entry);
  report_file_trouble(status, "today.dat");
}

std::string rescued_news(const std::string& alias) {
  return format_text(
      "\n\n^K%s ^Jhas been rescued from space and spent some time in a \nrejuvenation tank.",
      alias.c_str());
}
