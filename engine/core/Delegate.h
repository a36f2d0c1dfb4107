#pragma once
// Delegates and notifications.
//
// A delegate made from (object, member function) compares equal to any other delegate made from
// the same pair, so "remove the same handler" works. Lambdas compare equal only to copies of
// themselves. A notification in progress keeps calling the list it started with: Add and Remove
// change a list that is being delivered (or was handed out as a snapshot) on a copy.
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

template <class Sig>
class Delegate;

template <class R, class... A>
class Delegate<R(A...)> {
public:
    using Thunk = R (*)(void* object, A... args);

    Delegate() = default;
    // A plain function.
    Delegate(R (*fn)(A...)) : free_(fn) {}
    // Any callable; equal only to its own copies.
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Delegate> &&
                                                !std::is_same_v<std::decay_t<F>, R (*)(A...)> &&
                                                std::is_invocable_r_v<R, F&, A...>>>
    Delegate(F&& f) : callable_(std::make_shared<std::function<R(A...)>>(std::forward<F>(f))) {}

    static Delegate FromMember(void* object, Thunk thunk) {
        Delegate d;
        d.object_ = object;
        d.thunk_ = thunk;
        return d;
    }

    R operator()(A... args) const {
        if (thunk_) return thunk_(object_, std::forward<A>(args)...);
        if (free_) return free_(std::forward<A>(args)...);
        if (callable_) return (*callable_)(std::forward<A>(args)...);
        if constexpr (!std::is_void_v<R>) return R{};
    }

    explicit operator bool() const { return thunk_ || free_ || callable_; }
    void* target() const { return object_; }

    bool operator==(const Delegate& o) const {
        return object_ == o.object_ && thunk_ == o.thunk_ && free_ == o.free_ && callable_ == o.callable_;
    }

private:
    void* object_ = nullptr;
    Thunk thunk_ = nullptr;
    R (*free_)(A...) = nullptr;
    std::shared_ptr<std::function<R(A...)>> callable_;
};

namespace detail {
template <class M>
struct MemberTraits;
template <class C, class R, class... A>
struct MemberTraits<R (C::*)(A...)> {
    using Class = C;
    using Sig = R(A...);
};
template <class C, class R, class... A>
struct MemberTraits<R (C::*)(A...) const> {
    using Class = const C;
    using Sig = R(A...);
};

template <auto M, class C, class R, class... A>
struct MemberThunk {
    static R Call(void* object, A... args) { return (static_cast<C*>(object)->*M)(std::forward<A>(args)...); }
};

template <auto M, class C, class Sig>
struct MakeBound;
template <auto M, class C, class R, class... A>
struct MakeBound<M, C, R(A...)> {
    static Delegate<R(A...)> Make(C* object) {
        return Delegate<R(A...)>::FromMember(const_cast<void*>(static_cast<const void*>(object)),
                                             &MemberThunk<M, C, R, A...>::Call);
    }
};
}  // namespace detail

// engine::Bind<&Blinker::HandleBeacon>(this): equal to every other Bind of the same pair.
template <auto M, class T>
auto Bind(T* object) {
    using Traits = detail::MemberTraits<decltype(M)>;
    using C = typename Traits::Class;
    return detail::MakeBound<M, C, typename Traits::Sig>::Make(static_cast<C*>(object));
}

template <class... A>
class Notification {
public:
    using Handler = Delegate<void(A...)>;
    using List = std::vector<Handler>;

    // Duplicates stay: a handler added twice runs twice and needs two removals.
    void Add(Handler h) { Own().push_back(std::move(h)); }
    // Removes the last occurrence, as multicast delegates do; absent handlers are ignored.
    bool Remove(const Handler& h) {
        if (!list_) return false;
        auto it = std::find(list_->rbegin(), list_->rend(), h);
        if (it == list_->rend()) return false;
        const auto at = std::distance(it, list_->rend()) - 1;
        List& list = Own();
        list.erase(list.begin() + at);
        if (list.empty()) list_.reset();
        return true;
    }
    void operator+=(Handler h) { Add(std::move(h)); }
    void operator-=(const Handler& h) { Remove(h); }

    // Calls the list as it was when the call began. A handler's exception ends the call and goes
    // to the caller, as with multicast delegates.
    void Invoke(A... args) const {
        auto snapshot = list_;
        if (!snapshot) return;
        for (const auto& h : *snapshot) h(args...);
    }
    void operator()(A... args) const { Invoke(args...); }

    int Count() const { return list_ ? static_cast<int>(list_->size()) : 0; }
    bool Contains(const Handler& h) const {
        return list_ && std::find(list_->begin(), list_->end(), h) != list_->end();
    }
    void Clear() { list_.reset(); }
    std::shared_ptr<const List> Snapshot() const { return list_; }

private:
    // The list to change: this one while nobody else holds it, else a copy, so a delivery in
    // progress (or a snapshot) keeps what it had. A thousand subscribers cost a thousand steps.
    List& Own() {
        if (!list_)
            list_ = std::make_shared<List>();
        else if (list_.use_count() > 1)
            list_ = std::make_shared<List>(*list_);
        return *list_;
    }

    std::shared_ptr<List> list_;
};

}  // namespace engine
