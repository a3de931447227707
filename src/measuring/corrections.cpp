// Corrections: not built yet.
#include "measuring/corrections.hpp"

bool correction_key(int) { return false; }
void correction_answer(int) {}
