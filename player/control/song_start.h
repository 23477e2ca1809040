// The loop's steps that run the driver program: start a song, fade into the next, stop.
#pragma once

void start_song();
void fade_and_advance();
void stop_song();
// "ESC[1;H" through direct console output, so the driver's chatter lands above the panel.
void home_console_cursor();
