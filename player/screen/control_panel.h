// The fixed part of the full-screen control panel, drawn once when the loop begins.
#pragma once

void draw_control_panel();
