// A small door on the kit alone, for the kit's own process tests: it shows
// what door_init read, then obeys keys, so a test can drive the key wait, the
// line editor, external programs and every way a call ends.
#include <unistd.h>

#include <cstdio>

#include "door/door.h"
#include "records/text_files.h"

namespace {

// The reason the kit gave for ending the call, for the test to read.
void note_end(DoorEndReason reason) {
  const char* names[] = {"lost_carrier", "time_limit", "idle", "sysop"};
  if (std::FILE* file = std::fopen("end_reason.txt", "w")) {
    std::fputs(names[static_cast<int>(reason)], file);
    std::fclose(file);
  }
}

}  // namespace

int main(int argc, char** argv) {
  door_init(argc, argv);
  door_set_end_handler(note_end);
  door_program_name = "Door Probe";
  door_printf("name=%s|alias=%s|ansi=%d|security=%d|minutes=%d|speed=%ld|port=%d|node=%d|",
              door_user_name.c_str(), door_user_alias.c_str(), door_ansi ? 1 : 0,
              door_security_level, door_minutes_allowed, static_cast<long>(door_connect_speed),
              door_com_port, door_node);
  door_printf("irq=%d|local=%d|location=%s|phone=%s|ec=%d|bbs=%s|sysop=%s|locked=%ld\n", door_irq,
              door_local ? 1 : 0, door_location.c_str(), door_phone.c_str(),
              door_error_correcting ? 1 : 0, door_bbs_name.c_str(), door_sysop_name.c_str(),
              static_cast<long>(door_locked_speed));
  while (true) {
    door_printf("[TL: %d] ", door_time_left());
    const int key = door_getch();
    switch (key) {
      case 'q':
        door_puts("bye\n");
        door_exit(0);
      case 'g': {
        door_puts("line? ");
        const std::string line = door_gets(21);
        door_puts("got<" + line + ">\n");
        break;
      }
      case 'r': {
        door_puts("command? ");
        const std::string line = door_gets(200);
        const int status = door_run_command(line);
        door_printf("status=%d\n", status);
        break;
      }
      case 'x': {
        int column = 0, row = 0;
        door_get_xy(column, row);
        door_printf("xy=%d,%d\n", column, row);
        break;
      }
      case 'c':
        door_set_color(14, 1);
        door_clear_screen();
        door_puts("cleared\n");
        break;
      case 'f':
        door_show_file("show.txt");
        door_puts("shown\n");
        break;
      case 'h':
        door_puts("high\xFF\xFE\n");
        break;
      case 'e':
        // CP437 letters whose byte values are 8-bit control codes elsewhere.
        door_puts(
            "c1<\x80\x85\x9B"
            "2J>\n");
        break;
      case 'p':
        door_printf("pid=%d\n", static_cast<int>(getpid()));
        break;
      case 's':
        // A pause, then a menu's prompt: what was typed during the pause is
        // thrown away.
        door_sleep(1);
        door_discard_typeahead();
        door_puts("after the pause\n");
        door_printf("key=%d\n", door_getch());
        break;
      case 'm':
        // A game's menu: type-ahead thrown away, then the key wait, over and
        // over; only Q leaves it.
        door_puts("menu\n");
        do {
          door_discard_typeahead();
        } while (door_getch() != 'q');
        break;
      case 'w':
        // A long stretch of output, then a file written: a call that ends
        // while the program prints must not end before the file is there.
        for (int line = 0; line < 4096; ++line) {
          door_printf("%04d the quick brown fox jumps over the lazy dog, again and again\n", line);
        }
        rewrite_text_file("written.txt", "done\n");
        door_puts("written\n");
        break;
      default:
        door_printf("key=%d\n", key);
        break;
    }
  }
}
