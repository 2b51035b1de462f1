// The game's own words that the session tests wait for: each menu's heading
// as the caller sees it (colours stripped), the menu prompt, and the
// questions a call keeps meeting. A text the game changes is changed here,
// once; the tests name the constant.
//
// Each heading is printed by the menu's loop (game/main_menu.cc,
// game/rebel_camp.cc, game/barracks.cc, ...) just before menu_prompt()
// (game/menu_frame.cc) waits for the key; a test waits for the heading and
// then for prompt(alias), and only then types.
#pragma once

#include <string>
#include <string_view>

namespace session {

// The menus, by the name the game gives them.
inline constexpr const char* kMainMenu = "Main Menu (E,P,T,I,Q,?)";
inline constexpr const char* kRebelCamp = "Rebel Camp (G,C,L,F,S,R,Q,P,O,A,V,D,T,B,?)";
inline constexpr const char* kBarracks = "Barracks (E,D,U,W,V,P,O,A,N,I,C,S,L,?=menu)";
inline constexpr const char* kBank = "Bank (D,W,1,2,T,L,?=menu)";
inline constexpr const char* kLarrysBar = "Larry's Bar (G,J,H,L,?)";
inline constexpr const char* kChallengeAPilot = "Challenge A Pilot (C,P,T,B,V,L,?=menu)";
inline constexpr const char* kScottysMaintenance = "Scotty's Maintenance (R,Q,W,S,B,L,?=menu)";
inline constexpr const char* kBribeScotty = "Bribe Scotty (S,W,E,A,T,I,N,?=menu)";
inline constexpr const char* kSpace = "Space (S,C,U,G,R,?=menu)";
inline constexpr const char* kGameRoom = "Game Room (Q,?)";
inline constexpr const char* kElsewhere = "Elsewhere (Q,?)";
inline constexpr const char* kNewsMenu = "News (Today,Yesterday,Abort)";
// The weapon and shield dealers' counter.
inline constexpr const char* kDealerCounter = "Buy  Sell  List  Quit =>";

// The menu prompt, the wait that reads a menu's key: "[TL: minutes] Pick
// one ALIAS =>".
inline std::string prompt(std::string_view alias, int minutes = 60) {
  return "[TL: " + std::to_string(minutes) + "] Pick one " + std::string(alias) + " =>";
}

// The pause after a screen: "Zap a Key", and with the pilot's alias once
// the pilot is known.
inline constexpr const char* kZapAKey = "Zap a Key";
inline std::string zap_a_key(std::string_view alias) {
  return "Zap a Key, " + std::string(alias);
}
// The title screen's pause.
inline constexpr const char* kPressAKey = "Press A Key";

// The local logon's question (U+25A0 is CP437's 254, the small square).
inline constexpr const char* kNamePrompt = "\u25a0 Please enter your name: ";
// The end of every yes-or-no question.
inline constexpr const char* kYesNo = "(y/n)=> ";
// Q at a menu of the camp or the main menu.
inline constexpr const char* kQuitQuestion = "Do you really want to quit? (y/n)=> ";
inline std::string thanks_for_playing(std::string_view alias) {
  return "Thanks " + std::string(alias) + " for playing Voidrake 1.0!";
}

// The roster's questions while enlisting.
inline constexpr const char* kBecomeAPilot = "Would you like to become a\npilot? (y/n)=> ";
inline constexpr const char* kAliasQuestion =
    "What alias would you like as your call sign in Voidrake 1.0?\n";
inline constexpr const char* kGenderQuestion = "What is your gender (M/F)? ";
// The question after an alias is typed, while enlisting or for a new call
// sign at the barracks.
inline std::string is_what_you_want(std::string_view alias) {
  return std::string(alias) + " is what you want? (y/n)=> ";
}
// A returning pilot's greeting on a day already played.
inline std::string on_today(std::string_view alias) {
  return "You have been on today " + std::string(alias) + ".";
}

// The search for another pilot (the bank's transfer, mail, the challenge):
// the question, then the match offered.
inline constexpr const char* kPilotNameQuestion = "What is the name of the pilot?";
inline std::string do_you_mean(std::string_view alias) {
  return "Do you mean " + std::string(alias) + "? (y/n)=> ";
}

// The barracks' questions before a posting in the news (U) and a letter (W,
// once the pilot is found).
inline std::string post_in_the_news(std::string_view alias) {
  return "Would you like to post a message in the Daily News " + std::string(alias) + "? (y/n)=> ";
}
inline std::string send_a_letter_to(std::string_view alias) {
  return "Do you wish to send a message to " + std::string(alias) + "? (y/n)=> ";
}

}  // namespace session
