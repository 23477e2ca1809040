// The pages of program code a process has mapped so far, given back once its start is over.
#pragma once

// Unmaps the pages of code and constant data mapped so far from the program's and its libraries'
// files, leaving each mapping in place: what is still in use comes back at its next use, from the
// page cache, so a process whose start (or a song's opening) is over holds only the code it goes
// on running. Mappings holding a page that was ever written to are left alone.
void release_code_pages();
