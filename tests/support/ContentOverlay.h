#pragma once
// The game's real content seen through a folder of links, with a few files replaced or removed:
// a broken stage or catalog costs one small file, not a copy of the whole content.
//
//   ContentOverlay content(scratch / "content", THRONG_CONTENT_DIR);
//   content.Write("scenes/Stage1.json", R"({"objects": [)");   // malformed
//   content.Remove("scenes/Stage2.json");                       // missing
//
// The folder is named "content", as the real one is, so messages name files the same way.
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace engine::testing {

class ContentOverlay {
public:
    ContentOverlay(const std::filesystem::path& folder, const std::filesystem::path& real) : root_(folder) {
        std::filesystem::create_directories(root_);
        LinkEntriesOf(std::filesystem::absolute(real), root_);
    }
    const std::filesystem::path& root() const { return root_; }

    void Write(const std::string& relative, const std::string& text) {
        const std::filesystem::path file = Own(relative);
        std::filesystem::remove(file);
        std::ofstream out(file, std::ios::binary);
        out << text;
        if (!out) throw std::runtime_error("cannot write " + file.string());
    }
    void Remove(const std::string& relative) { std::filesystem::remove(Own(relative)); }
    // The real file's text, to change a little of it.
    std::string Read(const std::string& relative) const {
        std::ifstream in(root_ / relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    static void LinkEntriesOf(const std::filesystem::path& from, const std::filesystem::path& to) {
        for (const auto& entry : std::filesystem::directory_iterator(from))
            std::filesystem::create_symlink(entry.path(), to / entry.path().filename());
    }
    // Turns each linked folder on the way to `relative` into a folder of links, so the file
    // itself can change without touching the real content.
    std::filesystem::path Own(const std::string& relative) {
        std::filesystem::path at = root_;
        const std::filesystem::path rel(relative);
        for (auto part = rel.begin(); part != rel.end(); ++part) {
            if (std::next(part) == rel.end()) break;
            at /= *part;
            if (std::filesystem::is_symlink(at)) {
                const std::filesystem::path target = std::filesystem::read_symlink(at);
                std::filesystem::remove(at);
                std::filesystem::create_directory(at);
                LinkEntriesOf(target, at);
            }
        }
        return root_ / rel;
    }

    std::filesystem::path root_;
};

}  // namespace engine::testing
