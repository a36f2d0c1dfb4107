// sfxgen: makes every sound effect and music track of the game from scratch and writes them
// as OGG Vorbis into the content folder.
//
//   sfxgen [--out CONTENT_DIR] [--only NAME]
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "tools/sfx/Effects.h"
#include "tools/sfx/Music.h"
#include "tools/sfx/SoundFile.h"

// Reads the options, creates both output folders, then renders effects as mono and music as
// stereo, passing each sound through WriteOgg and printing its length and size. A failed write is
// counted and the run goes on with the next sound, so one bad file does not stop the others. The
// exit code is 0 when no write failed, 1 when some did and 2 for a command line it cannot parse.
int main(int argc, char** argv) {
    std::filesystem::path out = "content";
    std::string only;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--out") && i + 1 < argc) {
            out = argv[++i];
        } else if (!std::strcmp(argv[i], "--only") && i + 1 < argc) {
            only = argv[++i];
        } else {
            std::fprintf(stderr, "usage: sfxgen [--out CONTENT_DIR] [--only NAME]\n");
            return 2;
        }
    }
    const int effectRate = 44100, musicRate = 44100;
    std::filesystem::create_directories(out / "Sounds");
    std::filesystem::create_directories(out / "tracks");
    int failures = 0;
    auto report = [](const std::filesystem::path& p, double seconds) {
        // file_size throws when the file is missing and needs the finished file, so this is called
        // only after WriteOgg has succeeded and closed it.
        std::printf("%-40s %6.2f s %8ju bytes\n", p.string().c_str(), seconds,
                    static_cast<std::uintmax_t>(std::filesystem::file_size(p)));
    };
    for (const auto& s : sfx::MakeEffects(effectRate)) {
        if (!only.empty() && only != s.name) continue;
        auto path = out / "Sounds" / (s.name + ".ogg");
        if (!sfx::WriteOgg(path, s.samples, 1, effectRate, 0.45)) {
            ++failures;
            continue;
        }
        report(path, static_cast<double>(s.samples.size()) / effectRate);
    }
    // Spares rendering the music when --only names something else; a track can be picked only by a
    // name starting with theme_.
    if (only.empty() || only.starts_with("theme_")) {
        for (const auto& t : sfx::MakeMusic(musicRate)) {
            if (!only.empty() && only != t.name) continue;
            auto path = out / "tracks" / (t.name + ".ogg");
            if (!sfx::WriteOgg(path, t.stereo, 2, musicRate, 0.3)) {
                ++failures;
                continue;
            }
            // Two floats per frame: 88200 floats at 44100 Hz last one second.
            report(path, static_cast<double>(t.stereo.size()) / 2 / musicRate);
        }
    }
    return failures == 0 ? 0 : 1;
}
