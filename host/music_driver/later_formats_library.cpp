// The entry of the later formats' library.
#include "host/music_driver/later_formats.h"

extern "C" const LaterSongFormats* music_driver_later_formats()
{
    static const LaterSongFormats formats{open_fm_music, open_console_music, open_opl_music, open_m_song};
    return &formats;
}
