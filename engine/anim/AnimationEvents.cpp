#include "engine/anim/AnimationEvents.h"

#include <deque>
#include <memory>
#include <set>

#include "engine/anim/IAnimationEventReceiver.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

namespace {
using Call = std::function<bool(Component&, const AnimationEvent&)>;
// A name's operations are replaced, never changed, when one is registered: a dispatch holds the
// list it began with, and holding it copies nothing.
using Calls = std::shared_ptr<const std::vector<Call>>;
struct Row {
    std::string name;
    Calls calls;
};
std::vector<Row>& Table() {
    static std::vector<Row> table;
    return table;
}

// The components of the animated object, held through a dispatch: a receiver may add or remove
// components. An operation may set off another event inside one, so each nesting level has a
// list of its own; the lists keep their storage, and a fight's events allocate nothing.
class Snapshot {
public:
    explicit Snapshot(GameObject& target) : list_(Level(depth_++)) {
        list_.clear();
        for (auto& c : target.components()) list_.emplace_back(c.get());
    }
    ~Snapshot() {
        list_.clear();
        --depth_;
    }
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;
    std::vector<Handle<Component>>& list() { return list_; }

private:
    // A deque: a deeper level added leaves the shallower levels' lists where they are.
    static std::vector<Handle<Component>>& Level(std::size_t depth) {
        static std::deque<std::vector<Handle<Component>>> levels;
        while (levels.size() <= depth) levels.emplace_back();
        return levels[depth];
    }
    static inline std::size_t depth_ = 0;
    std::vector<Handle<Component>>& list_;
};
}  // namespace

void AnimationEvents::AddEntry(Entry entry) {
    for (Row& row : Table())
        if (row.name == entry.name) {
            auto calls = std::make_shared<std::vector<Call>>(*row.calls);
            calls->push_back(std::move(entry.call));
            row.calls = std::move(calls);
            return;
        }
    Table().push_back(Row{entry.name, std::make_shared<const std::vector<Call>>(1, std::move(entry.call))});
}

int AnimationEvents::Dispatch(GameObject& target, const AnimationEvent& event) {
    // The list as it is now: an operation may register more while we call it.
    Calls held;
    for (const Row& row : Table())
        if (row.name == event.functionName) held = row.calls;
    static const std::vector<Call> kNone;
    const std::vector<Call>& calls = held ? *held : kNone;
    Snapshot components(target);
    int called = 0;
    for (auto& h : components.list()) {
        Component* c = h.get();
        if (!c || c->destroying()) continue;
        for (auto& call : calls) {
            bool took = false;
            World::Guard("animation event", c, [&] { took = call(*c, event); });
            if (took) {
                ++called;
                break;
            }
        }
        if (auto* r = dynamic_cast<IAnimationEventReceiver*>(c)) {
            World::Guard("animation event", c,
                         [&] { r->OnAnimationEvent(event.functionName, event.intParameter); });
            ++called;
        }
    }
    if (called == 0) {
        static std::set<std::string> reported;
        if (reported.insert(event.functionName).second)
            Log::Warning("AnimationEvent '" + event.functionName + "' on '" + target.name() +
                         "' has no receiver");
    }
    return called;
}

}  // namespace engine
