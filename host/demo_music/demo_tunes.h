// The demo tunes, composed for this project.
#pragma once
#include "host/demo_music/module_writer.h"

ModuleSong morning_tune();    // C major, bright, three patterns
ModuleSong forest_tune();     // A minor, calm
ModuleSong battle_tune();     // E minor, fast
ModuleSong harbour_tune();    // the forest theme, slower, on the narrow pulse
ModuleSong suite_of_three();  // three subsongs: music numbers 1 to 3
