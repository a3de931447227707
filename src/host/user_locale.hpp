// What the user's terminal shows, as the locale says, asked without
// changing the program's own locale (which stays "C").
#pragma once

namespace host {

// True when the user's locale (LC_ALL, LC_CTYPE, LANG) speaks UTF-8.
bool user_locale_utf8();

}  // namespace host
