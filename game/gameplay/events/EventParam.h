#pragma once
// The payload of a gameplay event: one tagged value. Empty, a message record (copied by value),
// a weak handle to a scene object or to a state, a float, or an EventID. The listener knows
// from the identifier what to expect; asking for another type is a programming error and
// throws (which ends that post, as any failing listener does).
#include <cstddef>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/gameplay/events/EventID.h"

namespace game {

class EventParam {
public:
    EventParam() = default;
    EventParam(std::nullptr_t) {}
    EventParam(float v) { Emplace<float>(v); }
    EventParam(EventID v) { Emplace<EventID>(v); }
    EventParam(engine::GameObject* g) { Emplace<engine::Handle<engine::GameObject>>(g); }
    EventParam(engine::Handle<engine::GameObject> g) {
        Emplace<engine::Handle<engine::GameObject>>(std::move(g));
    }
    // A message record or any other value, copied.
    template <class T, class = std::enable_if_t<!std::is_same_v<std::decay_t<T>, EventParam> &&
                                                !std::is_pointer_v<std::decay_t<T>>>>
    EventParam(T&& record) {
        Emplace<std::decay_t<T>>(std::forward<T>(record));
    }

    EventParam(const EventParam& o) {
        if (o.ops_) o.ops_->copy(o, *this);
    }
    EventParam(EventParam&& o) noexcept {
        if (o.ops_) o.ops_->move(o, *this);
    }
    EventParam& operator=(const EventParam& o) {
        if (this != &o) {
            EventParam copy(o);
            *this = std::move(copy);
        }
        return *this;
    }
    EventParam& operator=(EventParam&& o) noexcept {
        if (this != &o) {
            Clear();
            if (o.ops_) o.ops_->move(o, *this);
        }
        return *this;
    }
    ~EventParam() { Clear(); }

    bool empty() const { return ops_ == nullptr; }
    template <class T>
    bool Is() const {
        return TryAs<T>() != nullptr;
    }
    // The record or value; throws std::logic_error naming both types when it is something else.
    template <class T>
    const T& As() const {
        if (const T* p = TryAs<T>()) return *p;
        throw std::logic_error("event payload is " + TypeName() + ", not " + engine::TypeNameOf(typeid(T)));
    }
    template <class T>
    const T* TryAs() const {
        if (!ops_ || (ops_ != &OpsOf<T>::kOps && ops_->type != typeid(T))) return nullptr;
        return static_cast<const T*>(ops_->get(*this));
    }
    // The scene object carried, or nullptr (also when it has been destroyed since the post).
    engine::GameObject* gameObject() const;
    float AsFloat() const { return As<float>(); }
    EventID AsEventID() const { return As<EventID>(); }

    std::string TypeName() const;
    // A short text for the trace: null when empty.
    std::optional<std::string> Describe() const;

private:
    // A fight posts a record for every attack, hit and timer tick: records up to this size live
    // in the payload itself, so a post copies no heap; a larger one is kept on the heap.
    static constexpr std::size_t kInline = 64;
    template <class T>
    static constexpr bool kFits =
        sizeof(T) <= kInline &&
        alignof(T) <= alignof(std::max_align_t) && std::is_nothrow_move_constructible_v<T>;

    struct Ops {
        const std::type_info& type;
        void (*copy)(const EventParam& from, EventParam& to);
        void (*move)(EventParam& from, EventParam& to) noexcept;  // leaves `from` empty
        void (*destroy)(EventParam& p) noexcept;
        const void* (*get)(const EventParam& p) noexcept;
    };

    template <class T>
    struct OpsOf {
        static T* At(const EventParam& p) noexcept {
            if constexpr (kFits<T>)
                return std::launder(reinterpret_cast<T*>(const_cast<unsigned char*>(p.storage_)));
            else
                return *std::launder(reinterpret_cast<T* const*>(p.storage_));
        }
        static void Copy(const EventParam& from, EventParam& to) { to.Emplace<T>(*At(from)); }
        static void Move(EventParam& from, EventParam& to) noexcept {
            if constexpr (kFits<T>) {
                ::new (static_cast<void*>(to.storage_)) T(std::move(*At(from)));
                At(from)->~T();
            } else {
                ::new (static_cast<void*>(to.storage_)) T*(At(from));
            }
            to.ops_ = from.ops_;
            from.ops_ = nullptr;
        }
        static void Destroy(EventParam& p) noexcept {
            if constexpr (kFits<T>)
                At(p)->~T();
            else
                delete At(p);
        }
        static const void* Get(const EventParam& p) noexcept { return At(p); }
        static inline const Ops kOps{typeid(T), &Copy, &Move, &Destroy, &Get};
    };

    template <class T, class... A>
    void Emplace(A&&... args) {
        if constexpr (kFits<T>)
            ::new (static_cast<void*>(storage_)) T(std::forward<A>(args)...);
        else
            ::new (static_cast<void*>(storage_)) T*(new T(std::forward<A>(args)...));
        ops_ = &OpsOf<T>::kOps;
    }
    void Clear() noexcept {
        if (ops_) ops_->destroy(*this);
        ops_ = nullptr;
    }
    const std::type_info& type() const { return ops_ ? ops_->type : typeid(void); }

    alignas(std::max_align_t) unsigned char storage_[kInline];
    const Ops* ops_ = nullptr;
};

}  // namespace game
