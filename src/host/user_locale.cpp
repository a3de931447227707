// The locale check.
#include "host/user_locale.hpp"

#include <langinfo.h>
#include <locale.h>
#include <string.h>
#include <strings.h>

#include <cstdlib>

namespace host {

bool user_locale_utf8() {
    locale_t user = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (user != static_cast<locale_t>(nullptr)) {
        const char* codeset = nl_langinfo_l(CODESET, user);
        bool utf8 = codeset != nullptr &&
                    (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0);
        freelocale(user);
        return utf8;
    }
    // A locale named but not installed: its name still says what the
    // terminal shows.
    const char* const names[] = {"LC_ALL", "LC_CTYPE", "LANG"};
    for (const char* name : names) {
        const char* value = std::getenv(name);
        if (value == nullptr || value[0] == 0) continue;
        return strcasestr(value, "UTF-8") != nullptr || strcasestr(value, "UTF8") != nullptr;
    }
    return false;
}

}  // namespace host
