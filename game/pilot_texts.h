// The short texts that show a pilot's record in the game's colours, shared
// by the stats screen, the lists and the fights.
#pragma once

#include <string>
#include <string_view>

const char* status_text(int status);
const char* ship_type_text(int ship_type);
std::string completed_text(bool dual_gun_complete, bool tri_gun_complete, bool quad_gun_complete);

// Two spaces for every "^" of the text, so a list column after a coded name
// lines up with one after a plain name.
std::string code_filler(std::string_view text);
