#pragma once
// A reference to an asset by its content path ("data/ConfigAsset.json"), loaded with the content
// that names it. Keeps the path, so tools can write it back and messages can name it.
#include <memory>
#include <string>

namespace engine {

template <class T>
class AssetRef {
public:
    AssetRef() = default;
    AssetRef(std::string path, std::shared_ptr<T> asset) : path_(std::move(path)), asset_(std::move(asset)) {}

    const std::string& path() const { return path_; }
    T* get() const { return asset_.get(); }
    T* operator->() const { return asset_.get(); }
    T& operator*() const { return *asset_; }
    explicit operator bool() const { return asset_ != nullptr; }
    const std::shared_ptr<T>& shared() const { return asset_; }

    bool operator==(const AssetRef& o) const { return asset_ == o.asset_; }

private:
    std::string path_;
    std::shared_ptr<T> asset_;
};

}  // namespace engine
