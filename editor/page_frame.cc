/*
 * Draws the windows shared by the editor's pages and turns a failed RecordStatus into a message
 * that waits for a key. Text with colour markup goes through print_colored, while file names and
 * formatted values go through print_plain, so a message is pieced together from both kinds of
 * call.
 */
#include "editor/page_frame.h"

#include <cstdarg>
#include <cstdio>

#include "console/console.h"

// A result longer than 255 characters is cut there, because vsnprintf keeps the last byte of the
// buffer for the NUL.
std::string format_value(const char* format, ...) {
  char buffer[256];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(buffer, sizeof buffer, format, arguments);
  va_end(arguments);
  return buffer;
}

void open_record_window() {
  open_window(1, 1, 80, 21, 0, 14);
}

void open_command_bar() {
  open_window(1, 22, 80, 25, 7, 15);
}

void show_record_problem(RecordStatus status, const char* file_name, const char* what, int number) {
  // Red on light grey, so the file name and number printed between the
  // coded texts stand out in the same colour as the message.
  open_window(1, 22, 80, 25, 7, 4);
  print_colored("^EH ");
  print_plain(file_name);
  switch (status) {
    case RecordStatus::missing:
      print_colored("^EH is missing or cannot be opened.  A Game Reset (G) creates it.");
      break;
    case RecordStatus::short_file:
      // Only this case uses `what` and `number`: "pilot slot" and 3 end the message with "does not
      // hold pilot slot 3."
      print_colored("^EH does not hold ");
      print_plain(what);
      print_plain(format_value(" %d.", number));
      break;
    case RecordStatus::busy:
      print_colored("^EH is in use by another node.  Nothing was changed; try again.");
      break;
    case RecordStatus::denied:
      print_colored("^EH may not be opened (no permission, or a read-only disk).");
      break;
    case RecordStatus::not_regular:
      print_colored("^EH is not a plain file (a directory, a device or a pipe?).");
      break;
    case RecordStatus::too_large:
      print_colored("^EH is larger than any real one could be (damaged?).");
      break;
    case RecordStatus::damaged:
      print_colored(
          "^EH holds pilots beyond the count in its header (damaged).  Nothing was changed.");
      break;
    case RecordStatus::full:
      print_colored("^EH already holds as many records as the game supports.");
      break;
    // These share the general message. With no default label, a compiler that warns about switches
    // can point out a status added later.
    case RecordStatus::out_of_range:  // the editor reads records as they stand
    case RecordStatus::io_error:
    case RecordStatus::taken:  // only enlisting in the game asks about conflicts
    case RecordStatus::ok:
      print_colored("^EH could not be read or written (read-only, or the disk full?).");
      break;
  }
  print_colored("#^AH (Press a Key)");
  read_key();
}
