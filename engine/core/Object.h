#pragma once
// The base of everything that lives in a scene (game objects and components), and the weak
// handle that reads as empty once its object is gone.
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Object;

namespace detail {
// Shared between an object and every handle to it; the object clears it when it dies.
struct Anchor {
    Object* object = nullptr;
};
}  // namespace detail

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::uint64_t GetInstanceID() const { return id_; }
    // True from the moment Destroy is called; the object itself goes at the end of the frame.
    bool destroying() const { return destroying_; }

    const std::shared_ptr<detail::Anchor>& anchor() const { return anchor_; }

    // How many objects have been destroyed so far. While it stands still, every handle that read
    // as alive still does: a hot loop may keep raw pointers and look at this instead of each handle.
    static std::uint64_t destroyedCount() { return destroyed_; }

protected:
    friend class World;
    friend class GameObject;
    bool destroying_ = false;

private:
    static inline std::uint64_t destroyed_ = 0;
    std::shared_ptr<detail::Anchor> anchor_;
    std::uint64_t id_;
};

// A weak reference to an Object (or a subclass). Reads as empty once the object is destroyed,
// which is what the game's "missing" and "still exists" checks rely on.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* p) : ptr_(p) {
        if (p) anchor_ = static_cast<const Object*>(p)->anchor();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& other) : anchor_(other.anchorRef()), ptr_(other.rawPointer()) {}

    T* get() const { return anchor_ && anchor_->object ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    // Alive and not already marked for destruction this frame.
    bool alive() const {
        T* p = get();
        return p && !static_cast<const Object*>(p)->destroying();
    }
    void reset() {
        anchor_.reset();
        ptr_ = nullptr;
    }

    // Two handles are equal when they point at the same object (both empty counts as equal).
    template <class U>
    bool operator==(const Handle<U>& o) const {
        return static_cast<const void*>(get()) == static_cast<const void*>(o.get());
    }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

    const std::shared_ptr<detail::Anchor>& anchorRef() const { return anchor_; }
    T* rawPointer() const { return ptr_; }

private:
    std::shared_ptr<detail::Anchor> anchor_;
    T* ptr_ = nullptr;
};

template <class T, class U>
Handle<T> HandleCast(const Handle<U>& h) {
    return Handle<T>(dynamic_cast<T*>(h.get()));
}

}  // namespace engine
