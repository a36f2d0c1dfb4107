#pragma once
// How a file or download operation ended. The values are stored and compared as numbers, so they
// never change.
#include <cstdint>

#include "engine/core/EnumList.h"

namespace game {

#define THRONG_FILE_STATUSES(X) \
    X(Fail, -1)                 \
    X(Download, 0)              \
    X(Success, 1)               \
    X(TimeOut, 2)               \
    X(NoInternet, 3)            \
    X(NotFound, 4)              \
    X(Exception, 5)

enum class FileStatus : std::int32_t { THRONG_FILE_STATUSES(THRONG_ENUM_MEMBER) };

// "NotFound", ...; "?" for a value without a name.
inline THRONG_ENUM_NAMES(FileStatus, THRONG_FILE_STATUSES, const char* FileStatusName, "?")

}  // namespace game
