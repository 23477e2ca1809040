// The display texts shared by the panel, the status, the roulette and the play clock.
#include "player/screen/primitives.h"

const char* const full_width_digits[10] = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
const char* const random_labels[2] = {"      ", "Random"};
const char* const repeat_labels[2] = {"      ", "Repeat"};
const char* const all_labels[2] = {"   ", "All"};
const char button_lamp[] = "Ｏ";
const char blank_field[] = "                     ";
