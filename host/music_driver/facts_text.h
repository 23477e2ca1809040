// A song's facts as music-render -i prints them: one "name: value" line each, in UTF-8.
#pragma once
#include <string>

#include "host/music_driver/song_facts.h"

std::string facts_text(const SongFacts& facts);
// UTF-8 text in the locale's character set (UTF-8 under the plain C locale); what it cannot
// hold becomes "?".
std::string utf8_for_locale(const std::string& text);
