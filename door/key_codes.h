// Keys that are no character come back from the key wait as these codes
// (the PC keyboard's scan code times 256), never as the bytes of their
// escape sequences. The low byte is 0, so a code cut down to a char is a
// harmless NUL.
#pragma once

constexpr int door_key_f1 = 0x3B00;
constexpr int door_key_f2 = 0x3C00;
constexpr int door_key_f3 = 0x3D00;
constexpr int door_key_f4 = 0x3E00;
constexpr int door_key_f5 = 0x3F00;
constexpr int door_key_f6 = 0x4000;
constexpr int door_key_f7 = 0x4100;
constexpr int door_key_f8 = 0x4200;
constexpr int door_key_f9 = 0x4300;
constexpr int door_key_f10 = 0x4400;
constexpr int door_key_f11 = 0x8500;
constexpr int door_key_f12 = 0x8600;
constexpr int door_key_home = 0x4700;
constexpr int door_key_up = 0x4800;
constexpr int door_key_page_up = 0x4900;
constexpr int door_key_left = 0x4B00;
constexpr int door_key_right = 0x4D00;
constexpr int door_key_end = 0x4F00;
constexpr int door_key_down = 0x5000;
constexpr int door_key_page_down = 0x5100;
constexpr int door_key_insert = 0x5200;
constexpr int door_key_delete = 0x5300;
constexpr int door_key_alt_d = 0x2000;

// Every code above, for code that must tell a key code from a character.
inline constexpr int kDoorKeyCodes[] = {
    door_key_f1,     door_key_f2,     door_key_f3,    door_key_f4,   door_key_f5,
    door_key_f6,     door_key_f7,     door_key_f8,    door_key_f9,   door_key_f10,
    door_key_f11,    door_key_f12,    door_key_home,  door_key_up,   door_key_page_up,
    door_key_left,   door_key_right,  door_key_end,   door_key_down, door_key_page_down,
    door_key_insert, door_key_delete, door_key_alt_d,
};
