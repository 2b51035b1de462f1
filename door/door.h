// The door kit: everything that talks to the caller's line. Every operation
// and every item of caller data carries the prefix door_, so any line of the
// programs shows at once whether it reaches the caller.
//
// The game speaks CP437 bytes. Output is buffered and flushed before every
// wait for a key, before a pause, before an external program and at exit.
// The kit keeps its own model of the 80 x 25 screen; door_get_xy reads it.
#pragma once

#include <cstdint>
#include <string>

#include "door/end_reason.h"
#include "door/key_codes.h"

// Caller data that door_init leaves. The kit keeps it in its own state;
// these names are the programs' view of it, to be read and set like
// variables.
extern std::string& door_user_name;     // the caller's full name; set before door_init, a LOCAL
                                        // logon takes it instead of asking
extern std::string& door_user_alias;    // handle where the drop file has one, else the name
extern std::string& door_bbs_name;      // door configuration line 3
extern std::string& door_sysop_name;    // door configuration line 4
extern std::string& door_program_name;  // set by the program after door_init
extern std::string& door_location;
extern std::string& door_phone;
extern bool& door_ansi;
extern bool& door_fossil;
extern bool& door_error_correcting;
extern bool& door_local;  // a LOCAL logon (or a drop file that says local)
extern int& door_security_level;
extern int& door_minutes_allowed;
extern int& door_node;
extern int& door_com_port;
extern int& door_irq;
extern int32_t& door_connect_speed;  // 0: local, nothing goes to a line
extern int32_t& door_locked_speed;   // door configuration line 5

// Reads the command line, the door configuration file and the drop file, or
// performs the local logon. On an error prints its message on standard error
// and ends the program with exit code 1 before anything reaches the caller.
void door_init(int argc, char** argv);

void door_putch(char c);  // '\n' goes out as LF CR
// printf-style, up to 1023 characters, no colour codes interpreted. Player
// text is never passed as the format: use door_puts.
void door_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void door_puts(const std::string& text);  // every byte through door_putch
// Sent before the next byte, and only when the caller's colour differs.
void door_set_color(int foreground, int background);
void door_clear_screen();
void door_goto_xy(int column, int row);
void door_get_xy(int& column, int& row);

// Waits for one key without echo. Ends the program itself (exit code 0) on
// lost carrier, time used up or three idle minutes, and handles the sysop's
// keys of a local logon. door_getch, door_gets, door_key_pressed,
// door_discard_typeahead and door_show_file called before door_init has opened a line are a fault
// of the program: a message on standard error, then abort().
int door_getch();
// Keys that are no character come back as the codes of key_codes.h.
// A line of at most size - 1 printable characters, echoed; Backspace edits.
std::string door_gets(int size);
// Like door_getch, ends the call when it finds the caller gone. Sends
// nothing: the output waits for the next key wait, so a screen goes out in
// one write.
bool door_key_pressed();
// Throws away what the caller has typed ahead: the keys the kit holds and
// whatever the line has delivered by now, without waiting for more, so that
// a caller who floods the line cannot keep it busy. The sysop's keys stay.
// Like door_getch, ends the call when it finds the caller gone.
void door_discard_typeahead();
// Paged display of a text file with the kit's More prompt; missing: nothing.
void door_show_file(const char* name);
int door_time_left();  // minutes
int door_time_on();    // minutes since door_init
void door_flush();
void door_sleep(int seconds);

// Runs a command line through /bin/sh in the game directory and waits; the
// caller's line stays open as the child's standard input and output. The
// terminal mode is restored around the run. Returns the exit status, or -1
// when the program could not be started.
int door_run_command(const std::string& command_line);

// The kit's exit step, then the end of the program.
[[noreturn]] void door_exit(int exit_code);

// The program's last word before the kit ends a call by itself (for one of
// the reasons of door/end_reason.h): called once, just before the
// kit's exit step, and never when the program ends the call itself through
// door_exit. The handler must not use the line (it may be gone) nor wait
// for a key; it saves what the program must keep. nullptr removes it.
void door_set_end_handler(void (*handler)(DoorEndReason reason));
