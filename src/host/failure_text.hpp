// Why a file operation failed, in the operator's words: the texts of
// lapo's messages and of its tools'.
#pragma once

namespace host {

// What a name that is not there (ENOENT) was: the file itself (one to
// read or open), or the folder a new file is made in.
enum class Missing { file, folder };

// The text of errno error; the system's own for an error without one.
const char* failure_text(int error, Missing missing = Missing::file);

}  // namespace host
