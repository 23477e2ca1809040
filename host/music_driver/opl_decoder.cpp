// AdLib (OPL2/OPL3) music through an emulated OPL chip: subsongs are the music numbers.
#include <adplug/adplug.h>
#include <adplug/emuopl.h>

#include "host/music_driver/song_decoder.h"

namespace {

struct OplDecoder : SongDecoder {
    std::unique_ptr<CEmuopl> chip;
    std::unique_ptr<CPlayer> player;
    bool loop = true;
    bool ended = false;
    double frames_until_tick = 0;

    int render(int16_t* stereo, int frames) override
    {
        int done = 0;
        while (done < frames && !ended) {
            if (frames_until_tick < 1) {
                bool going_on = player->update();
                if (!going_on && !loop)
                    ended = true;
                float refresh = player->getrefresh();
                frames_until_tick += output_sample_rate / (refresh > 1 ? refresh : 70.0f);
            }
            int chunk = static_cast<int>(frames_until_tick);
            if (chunk > frames - done)
                chunk = frames - done;
            if (chunk < 1)
                chunk = 1;
            chip->update(stereo + done * 2, chunk);
            done += chunk;
            frames_until_tick -= chunk;
        }
        return done;
    }
};

}  // namespace

OpenedSong open_opl_music(const std::string& bytes, const SongRequest& request)
{
    (void)bytes;  // the OPL players read the file themselves and decide by its content
    OpenedSong song;
    auto decoder = std::make_unique<OplDecoder>();
    decoder->chip = std::make_unique<CEmuopl>(output_sample_rate, true, true);
    decoder->player.reset(CAdPlug::factory(request.host_path, decoder->chip.get()));
    if (!decoder->player)
        return song;
    int subsongs = static_cast<int>(decoder->player->getsubsongs());
    int index = track_index_for(request, subsongs < 1 ? 1 : subsongs);
    if (index < 0) {
        song.result = SongOpenResult::number_out_of_range;
        return song;
    }
    decoder->player->rewind(index);
    decoder->loop = request.loop;
    song.decoder = std::move(decoder);
    song.result = SongOpenResult::ok;
    return song;
}
