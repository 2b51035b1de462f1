#include "game/barracks.h"

#include <optional>
#include <string>

#include "door/door.h"
#include "game/alias_rules.h"
#include "game/file_display.h"
#include "game/file_trouble.h"
#include "game/mail.h"
#include "game/menu_frame.h"
#include "game/news.h"
#include "game/news_reader.h"
#include "game/pilot_lists.h"
#include "game/printer.h"
#include "game/roster_search.h"
#include "game/stats_screen.h"
#include "game/typed_line.h"
#include "game/visit.h"
#include "records/text_files.h"

namespace {

constexpr const char* kChalkboardFile = "cboard.dat";
constexpr int kAliasSize = 21;  // 20 characters

void chalkboard() {
  show_paged_file(kChalkboardFile);
  print_coded("\n\n^JWould you like to add your thoughts ^K@d^J?");
  if (!ask_yes_no()) {
    return;
  }
  print_coded("\n^JType your thoughts ^K@d^J.\n^G");
  door_printf("%s", kTypingRuler);
  print_coded("^P=>");
  const std::string line = read_typed_line();
  const std::string entry =
      format_text("\n^K%s ^Kleft this message:", visit.current_pilot.alias.c_str()) +
      format_text("\n^P%s", line.c_str());
  report_file_trouble(append_text_file(kChalkboardFile, entry), kChalkboardFile);
}

// The posting goes into the news as one entry once it is typed, so entries
// that other nodes add meanwhile never land between its lines.
void post_news() {
  print_coded("\n\n^JWould you like to post a message in the Daily News ^K@d^J?");
  if (!ask_yes_no()) {
    return;
  }
  if (news_is_full()) {
    say_news_is_full();  // told before anything is typed for nothing
    return;
  }
  print_coded("\n^JType your message ^K@d^J.\n^G");
  door_printf("%s", kNewsRuler);
  std::string entry =
      format_text("\n\n^K%s ^Kleft this universal message:", visit.current_pilot.alias.c_str());
  for (const std::string& line : read_message_lines()) {
    entry += format_text("\n^P%s", line.c_str());
  }
  post_news_entry(entry);
}

void send_mail() {
  const std::optional<FoundPilot> chosen = find_pilot_prompt();
  if (!chosen) {
    print_coded("\n^ESorry, but that pilot could not be found.");
    return;
  }
  print_coded("\n^JDo you wish to send a message to ^K@f^J?", PrintNames{chosen->record.alias, ""});
  if (ask_yes_no()) {
    write_mail(chosen->slot);
  }
}

// There is no way back: the question is asked until an alias is accepted
// (keeping the present one is accepted too).
// The new call sign is the pilot's only once accepted: a call that ends at
// one of the questions saves the old one, never one another pilot uses.
void new_alias() {
  PlayerRecord renamed = visit.current_pilot;
  do {
    print_coded("\n^JWhat alias would you like as your ^KNEW ^Jcall sign in ^P@a^J?\n");
    renamed.alias = door_gets(kAliasSize);
  } while (!alias_accepted(renamed));
  visit.current_pilot.alias = renamed.alias;
}

void colour_help() {
  door_printf("\n\n - Colors require a ^ and a capital letter A - P. You can use colors in your");
  door_printf("\n   name, mail, and other places. The colors are:");
  print_coded("\n     ^AA  ^BB  ^CC  ^DD  ^EE  ^FF  ^GG  ^HH");
  print_coded("\n     ^II  ^JJ  ^KK  ^LL  ^MM  ^NN  ^OO  ^PP^J");
  door_printf("\n\n - You can also use @d in places like the Chalkboard, News, etc to make a");
  door_printf("\n   message use the current player's name. A message like:");
  door_printf("\n     Hello @d.");
  door_printf("\n - would look like:");
  print_coded("\n     Hello @d.");
}

}  // namespace

void barracks() {
  show_help_section("*&BARRACKS");
  for (;;) {
    print_coded("\n\n^FBarracks ^J(E,D,U,W,V,P,O,A,N,I,C,S,L,?=menu)");
    switch (menu_prompt()) {
      case 'E':
        chalkboard();
        break;
      case 'D':
        view_news();
        break;
      case 'U':
        post_news();
        break;
      case 'W':
        send_mail();
        break;
      case 'V':
        show_stats();
        break;
      case 'P':
        pilot_list();
        break;
      case 'O':
        online_list();
        break;
      case 'A':
        completed_list();
        break;
      case 'N':
        new_alias();
        break;
      case 'I':
        print_coded("\n\n^K");
        door_show_file("instruct.doc");
        break;
      case 'C':
        colour_help();
        break;
      case 'S':
        quit_game();
        break;
      case '?':
        show_help_section("*&BARRACKS");
        break;
      case 'L':
        return;
      default:
        break;
    }
  }
}
