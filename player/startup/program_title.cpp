#include "player/startup/program_title.h"

const char program_title_line[] = "TAVRIX  PC-9801 Music Jukebox  Ver1.10";
