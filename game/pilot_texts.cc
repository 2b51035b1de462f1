/*
 * Turns fields of a pilot's record into short coloured texts, each kind of one fixed length so
 * that columns stay in line. A "^" and the character after it take no room on screen, which
 * code_filler makes up for.
 */
#include "game/pilot_texts.h"

#include <algorithm>

#include "records/records.h"

// "^Kbo" has four characters but shows two, so padding by length falls two short.
std::string code_filler(std::string_view text) {
  return std::string(2 * static_cast<size_t>(std::count(text.begin(), text.end(), '^')), ' ');
}

const char* status_text(int status) {
  switch (status) {
    case kStatusReady:
      return "^CREADY  ";
    case kStatusEjected:
      return "^EEJECTED";
    case kStatusBeaten:
      return "^OBEATEN ";
    default:
      return "         ";  // a damaged record: as wide as the others with their fillers
  }
}

const char* ship_type_text(int ship_type) {
  switch (ship_type) {
    case kDualGun:
      return "^FDual-Gun ";
    case kTriGun:
      return "^CTri-Gun  ";
    case kQuadGun:
      return "^BQuad-Gun ";
    case kPentaGun:
      return "^DPenta-Gun";
    default:
      return "           ";
  }
}

// A missing mark keeps its code and a blank, so the text always has three codes.
std::string completed_text(bool dual_gun_complete, bool tri_gun_complete, bool quad_gun_complete) {
  std::string text = "^F";
  text += dual_gun_complete ? 'D' : ' ';
  text += "^C";
  text += tri_gun_complete ? 'T' : ' ';
  text += "^B";
  text += quad_gun_complete ? 'Q' : ' ';
  return text;
}
