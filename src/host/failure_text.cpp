// Error texts.
#include "host/failure_text.hpp"

#include <errno.h>

#include <cstring>

namespace host {

// Maps errno values of file operations to fixed Czech phrases; only the text for ENOENT depends on
// missing. Any other errno goes to std::strerror, whose buffer a later call may overwrite, so use
// or copy the result before asking again.
const char* failure_text(int error, Missing missing) {
    switch (error) {
    case ENOENT: return missing == Missing::folder ? "slozka neexistuje" : "soubor neexistuje";
    case EACCES:
    case EPERM: return "pristup odepren";
    case EISDIR: return "je to slozka, ne soubor";
    case EINVAL: return "neni to obycejny soubor";
    case ENOSPC: return "disk je plny";
    case EDQUOT: return "prekrocena kvota disku";
    case EROFS: return "disk je jen pro cteni";
    case ENOTDIR: return "cast cesty neni slozka";
    case EIO: return "chyba cteni nebo zapisu disku";
    case ENAMETOOLONG: return "prilis dlouhe jmeno";
    case ELOOP: return "prilis mnoho symbolickych odkazu";
    default: return std::strerror(error);
    }
}

}  // namespace host
