#pragma once
// The one error a stream can raise: what was wrong and where. Offsets count bytes from the start
// of the stream; -1 means the fault is not at one place (a graph mapped after reading, say).
#include <cstdint>
#include <stdexcept>
#include <string>

namespace engine::nrbf {

class FormatError : public std::runtime_error {
public:
    FormatError(std::int64_t offset, const std::string& what);

    std::int64_t offset() const { return offset_; }
    // The description without the offset prefix.
    const std::string& detail() const { return detail_; }

private:
    std::int64_t offset_;
    std::string detail_;
};

// A graph the writer cannot put into a stream (a dangling reference, a value that does not fit its
// member's type). It is the caller's mistake, never the file's.
class ModelError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

}  // namespace engine::nrbf
