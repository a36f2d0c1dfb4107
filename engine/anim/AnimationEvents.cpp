#include "engine/anim/AnimationEvents.h"

#include <set>

#include "engine/anim/IAnimationEventReceiver.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

namespace {
using Call = std::function<bool(Component&, const AnimationEvent&)>;
struct Row {
    std::string name;
    std::vector<Call> calls;
};
std::vector<Row>& Table() {
    static std::vector<Row> table;
    return table;
}
}  // namespace

void AnimationEvents::AddEntry(Entry entry) {
    for (Row& row : Table())
        if (row.name == entry.name) {
            row.calls.push_back(std::move(entry.call));
            return;
        }
    Table().push_back(Row{entry.name, {std::move(entry.call)}});
}

int AnimationEvents::Dispatch(GameObject& target, const AnimationEvent& event) {
    // A copy: an operation may register more while we call it.
    std::vector<Call> calls;
    for (const Row& row : Table())
        if (row.name == event.functionName) calls = row.calls;
    // A receiver may add or remove components: walk a snapshot, skipping any that went away.
    std::vector<Handle<Component>> components;
    for (auto& c : target.components()) components.emplace_back(c.get());
    int called = 0;
    for (auto& h : components) {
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
