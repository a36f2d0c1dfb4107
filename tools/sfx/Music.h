#pragma once
// The music: short looping tracks built by a tiny step sequencer (drums, bass, pad, arpeggio
// and a lead), rendered twice over so the end flows into the start without a seam.
#include <string>
#include <vector>

namespace sfx {

struct Track {
    std::string name;           // the track id the game loads it by
    std::vector<float> stereo;  // interleaved L, R
};

std::vector<Track> MakeMusic(int rate);

}  // namespace sfx
