#pragma once
// How a file or download operation ended. The values are stored and compared as numbers, so they
// never change.
#include <cstdint>

namespace game {

enum class FileStatus : std::int32_t {
    Fail = -1,
    Download = 0,
    Success = 1,
    TimeOut = 2,
    NoInternet = 3,
    NotFound = 4,
    Exception = 5,
};

// "NotFound", ...; "?" for a value without a name.
inline const char* FileStatusName(FileStatus s) {
    switch (s) {
        case FileStatus::Fail:
            return "Fail";
        case FileStatus::Download:
            return "Download";
        case FileStatus::Success:
            return "Success";
        case FileStatus::TimeOut:
            return "TimeOut";
        case FileStatus::NoInternet:
            return "NoInternet";
        case FileStatus::NotFound:
            return "NotFound";
        case FileStatus::Exception:
            return "Exception";
    }
    return "?";
}

}  // namespace game
