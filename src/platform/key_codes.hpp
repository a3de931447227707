// Key codes as the keyboard delivers them: characters as their codes,
// extended keys as 256 plus the scan code.
#pragma once

namespace key {
inline constexpr int none = 0;
inline constexpr int ctrl_g = 7;
inline constexpr int backspace = 8;
inline constexpr int tab = 9;
inline constexpr int enter = 13;
inline constexpr int ctrl_n = 14;
inline constexpr int ctrl_v = 22;
inline constexpr int esc = 27;
inline constexpr int space = 32;
inline constexpr int f1 = 315;
inline constexpr int f2 = 316;
inline constexpr int f3 = 317;
inline constexpr int f4 = 318;
inline constexpr int f5 = 319;
inline constexpr int f6 = 320;
inline constexpr int f7 = 321;
inline constexpr int f8 = 322;
inline constexpr int f9 = 323;
inline constexpr int f10 = 324;
inline constexpr int home = 327;
inline constexpr int up = 328;
inline constexpr int page_up = 329;
inline constexpr int left = 331;
inline constexpr int right = 333;
inline constexpr int end = 335;
inline constexpr int down = 336;
inline constexpr int page_down = 337;
inline constexpr int ins = 338;
inline constexpr int del = 339;
inline constexpr int ctrl_f10 = 359;
inline constexpr int ctrl_page_down = 374;
inline constexpr int ctrl_page_up = 388;
inline constexpr int ctrl_ins = 402;
inline constexpr int ctrl_del = 403;
// Arrives for a key the program has no code for; no command takes it.
inline constexpr int unknown = 511;
// An impulse of the finish trigger: no key of the keyboard. Its pass records
// the finish as Tab does, and the journal keeps it apart from a pressed Tab.
inline constexpr int trigger = 1033;
}  // namespace key
