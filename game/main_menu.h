// The main menu: the first menu after log-on, and the way to the Rebel Camp.
#pragma once

// Loops for the rest of the visit; the visit ends through quit_game or the kit.
[[noreturn]] void main_menu();
