// Reading the start list lapo.sls into the participant table and the order
// lists. A missing file leaves the race without a start list; a faulty one
// ends the program with its message.
#pragma once

void load_start_list();
