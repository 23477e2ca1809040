// The mouse driver's int 33h calls made at start-up and at shutdown.
#pragma once

// Reset, limit the pointer to 640 x 400 pixels and show the cursor.
void initialise_mouse();
void hide_mouse_cursor();
