// The kinds of parts side by side: what each does its own way.
#include "host/m_songs/driver_work.h"

namespace m_songs {

const PartKindWork& work_of(PartKind kind)
{
    static const PartKindWork fm = {run_fm_tick, fm_set_frequency, sound_fm_note};
    static const PartKindWork ssg = {run_ssg_tick, ssg_set_frequency, sound_ssg_note};
    static const PartKindWork adpcm = {run_adpcm_tick, adpcm_set_frequency, sound_adpcm_note};
    static const PartKindWork rhythm = {run_rhythm_tick, nullptr, nullptr};
    switch (kind) {
    case PartKind::fm:
        return fm;
    case PartKind::ssg:
        return ssg;
    case PartKind::adpcm:
        return adpcm;
    case PartKind::rhythm:
        break;
    }
    return rhythm;
}

}  // namespace m_songs
