// Choosing the driver row from the playlist's driver name and deriving the companion's path.
#pragma once

// Sets driver_index, driver_path and uses_helper_program from driver_name.
void choose_driver();
// Sets helper_path beside row 1's driver; false (helper_path empty) when it cannot be derived.
bool derive_helper_path(const char*& failure_message);
// Row 1: finds driver_name in the folders of mp.cfg's music driver rows or along PATH, never in the music folder or
// another folder the playlist names, and keeps it in default_driver; false when it is installed nowhere.
bool locate_default_driver();
