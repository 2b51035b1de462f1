/*
 * Turns the status of a file operation, or a value found outside its range, into a coloured
 * message for the caller. The report functions build the text with format_text and most of it
 * passes through show_trouble, which prints it and then logs it. A caller may hand over any status
 * without testing it first, since ok says nothing.
 */
#include "game/file_trouble.h"

#include <optional>

#include "game/call_log.h"
#include "game/printer.h"
#include "records/config_ranges.h"

// The switch has no default and each case returns, so a new RecordStatus needs a case of its own
// here or it passes in silence.
void report_file_trouble(RecordStatus status, const std::string& file_name) {
  // The file name is ours, never a player's, so it may sit in the format.
  switch (status) {
    case RecordStatus::ok:
      return;
    case RecordStatus::missing:
      show_trouble(format_text("\n^EThe file ^P%s ^Eis missing. Please tell your SYSOP.\n",
                               file_name.c_str()));
      return;
    case RecordStatus::short_file:
      show_trouble(
          format_text("\n^EThe file ^P%s ^Eis damaged (too short). Please tell your SYSOP.\n",
                      file_name.c_str()));
      return;
    case RecordStatus::busy:
      show_trouble(format_text(
          "\n^EThe file ^P%s ^Eis busy on another node. Please try again in a moment.\n",
          file_name.c_str()));
      return;
    case RecordStatus::io_error:
      show_trouble(
          format_text("\n^EThe file ^P%s ^Ecould not be read or written. Please tell your SYSOP.\n",
                      file_name.c_str()));
      return;
    case RecordStatus::denied:
      show_trouble(format_text(
          "\n^EThe file ^P%s ^Emay not be opened (no permission, or a read-only disk).\nPlease "
          "tell "
          "your SYSOP.\n",
          file_name.c_str()));
      return;
    case RecordStatus::not_regular:
      show_trouble(format_text("\n^EThe file ^P%s ^Eis not a plain file. Please tell your SYSOP.\n",
                               file_name.c_str()));
      return;
    case RecordStatus::too_large:
      show_trouble(
          format_text("\n^EThe file ^P%s ^Eis too large to be read. Please tell your SYSOP.\n",
                      file_name.c_str()));
      return;
    case RecordStatus::damaged:
      show_trouble(format_text(
          "\n^EThe file ^P%s ^Eis damaged (it counts fewer pilots than it holds).\nPlease tell "
          "your "
          "SYSOP.\n",
          file_name.c_str()));
      return;
    case RecordStatus::out_of_range:
      show_trouble(format_text(
          "\n^EThe file ^P%s ^Eholds a value outside its range. Please tell your SYSOP.\n",
          file_name.c_str()));
      return;
    // This status and taken are answers about the roster rather than about a file: they leave
    // file_name out and go to print_coded directly, so this function does not log them.
    case RecordStatus::full:
      print_coded("\n^EThe pilot roster is full.\n");
      return;
    case RecordStatus::taken:
      print_coded("\n^MSorry, but that name is already being used.\n");
      return;
  }
}

// Names the one fault that config_fault hands back, with its value and both limits. The result is
// true when there is a fault, so a caller goes on only after false.
bool report_config_fault(const GameConfig& config) {
  const std::optional<ConfigFault> fault = config_fault(config);
  if (!fault) {
    return false;
  }
  show_trouble(format_text(
      "\n^EThe setting ^P%s ^Ein ^P%s ^Eis ^P%i^E, outside its range of ^P%i ^Eto ^P%i^E.\n"
      "The game can not be played until the SYSOP mends it with vredit.\n",
      fault->name, kConfigFile, fault->value, fault->lowest, fault->highest));
  return true;
}

void report_record_trouble(RecordStatus status, const char* file_name, const char* what, int number,
                           const FieldFault& fault) {
  if (status != RecordStatus::out_of_range) {
    report_file_trouble(status, file_name);
    return;
  }
  // The casts make the three numbers match %lld whatever integer type FieldFault holds, since the
  // format cannot convert them.
  show_trouble(format_text(
      "\n^EThe ^P%s ^Eof %s %i in ^P%s ^Eis ^P%lld^E, outside its range of ^P%lld ^Eto ^P%lld^E.\n"
      "Please tell your SYSOP.\n",
      fault.label, what, number, file_name, static_cast<long long>(fault.value),
      static_cast<long long>(fault.lowest), static_cast<long long>(fault.highest)));
}

// The text must be fully formatted by now. The log is given the same text as the screen, colour
// codes included.
void show_trouble(std::string_view coded_text) {
  print_coded(coded_text);
  log_trouble(coded_text);
}
