// JSON prefabs: parsed once, built many times; each copy's references point inside itself.
#include "ContentTestSupport.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace contenttest {
namespace {

using engine::GameObject;

// A null g and a path that Find cannot resolve both come back as null, so a lookup can be chained
// onto another lookup's result. Calls that dereference the answer directly rely on the fixture
// prefab having that object.
GameObject* Child(GameObject* g, const std::string& path) {
    engine::Transform* t = g ? g->transform()->Find(path) : nullptr;
    return t ? t->gameObject() : nullptr;
}

// Compares by distance with a tolerance of 1e-4, because world poses come out of float arithmetic
// on parent and child transforms and need not match a literal bit for bit.
bool Near(const glm::vec3& a, const glm::vec3& b) { return glm::length(a - b) < 1e-4f; }

class Prefabs : public ContentTest {};

TEST_F(Prefabs, EachInstanceIsAFreshCopyWhoseReferencesPointInsideIt) {
    auto prefab = engine::Resources::LoadPrefab("prefabs/Ally");
    ASSERT_NE(prefab, nullptr) << capture_->Dump();
    EXPECT_EQ(prefab.get(), engine::Resources::LoadPrefab("prefabs/Ally.json").get()) << "parsed once";

    // Both copies exist before either is checked, so a reference that pointed into the other copy
    // would show up as a wrong address.
    GameObject* a = prefab->Instantiate();
    GameObject* b = prefab->Instantiate();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->name(), "Ally");
    for (GameObject* g : {a, b}) {
        auto* p = g->GetComponent<Probe>();
        EXPECT_EQ(p->target.get(), Child(g, "Model"));
        EXPECT_EQ(p->anchor.get(), Child(g, "Model")->transform());
        // References are checked in both directions: the root's buddy goes down two levels to the
        // Hand, and the Hand's own target goes back up to the root.
        EXPECT_EQ(p->buddy.get(), Child(g, "Model/Hand")->GetComponent<Probe>());
        EXPECT_EQ(Child(g, "Model/Hand")->GetComponent<Probe>()->target.get(), g);
        // Probe records this during Awake, so it proves that references were filled in before the
        // copy woke. Checking target alone could not tell the order.
        EXPECT_TRUE(p->sawTargetAtAwake);
        EXPECT_EQ(p->awakes, 1);
    }
    // Changing one copy changes neither the other nor the next.
    a->GetComponent<Probe>()->i = 100;
    EXPECT_EQ(b->GetComponent<Probe>()->i, 1);
    // This third copy is made after the write of 100. It would read 100 if Instantiate copied from
    // a live instance or shared component state with it.
    EXPECT_EQ(prefab->Instantiate()->GetComponent<Probe>()->i, 1);
}

TEST_F(Prefabs, InstancesGoUnderTheirParentWithTheTemplatesLocalPose) {
    auto prefab = engine::Resources::LoadPrefab("prefabs/Ally");
    ASSERT_NE(prefab, nullptr);
    GameObject& holder = world.Spawn("Holder");
    // The holder stands off the origin so that its share of the world position is visible: its x
    // of 10 plus the Model's local y of 1 gives the (10, 1, 0) expected below.
    holder.transform()->position({10, 0, 0});
    GameObject* a = prefab->Instantiate(holder.transform());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->transform()->parent(), holder.transform());
    EXPECT_TRUE(Near(Child(a, "Model")->transform()->position(), {10, 1, 0}));

    // An instance under an inactive parent sleeps with it.
    holder.SetActive(false);
    GameObject* sleeping = prefab->Instantiate(holder.transform());
    EXPECT_EQ(sleeping->GetComponent<Probe>()->awakes, 0);
    // The Awake that was held back is delivered inside SetActive: the count goes from 0 to 1 with
    // no Step in between.
    holder.SetActive(true);
    EXPECT_EQ(sleeping->GetComponent<Probe>()->awakes, 1);
}

TEST_F(Prefabs, InstantiateAtPlacesTheCopyBeforeItWakes) {
    auto prefab = engine::Resources::LoadPrefab("prefabs/Ally");
    ASSERT_NE(prefab, nullptr);
    const glm::quat turn = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    GameObject* a = engine::Instantiate(*prefab, glm::vec3(5, 0, -2), turn);
    ASSERT_NE(a, nullptr);
    auto* p = a->GetComponent<Probe>();
    // Compares the position noted during Awake, not the current one, which would look right even
    // if the copy had been moved after waking.
    EXPECT_TRUE(Near(p->positionAtAwake, {5, 0, -2}));
    // A quarter turn about +y carries (0, 0, 1) to (1, 0, 0), so this also pins +z as the local
    // forward axis.
    EXPECT_TRUE(Near(a->transform()->forward(), {1, 0, 0}));
}

TEST_F(Prefabs, NestedPrefabsKeepTheirReferencesApart) {
    auto squad = engine::Resources::LoadPrefab("prefabs/Squad");
    ASSERT_NE(squad, nullptr) << capture_->Dump();
    GameObject* s = squad->Instantiate();
    ASSERT_NE(s, nullptr);
    GameObject* left = Child(s, "Left");
    GameObject* right = Child(s, "Right");
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    auto* sp = s->GetComponent<Probe>();
    // Fatal on purpose: the next lines index into group, which is undefined for a shorter vector.
    ASSERT_EQ(sp->group.size(), 2u);
    EXPECT_EQ(sp->group[0].get(), left);
    EXPECT_EQ(sp->group[1].get(), right);
    EXPECT_EQ(sp->buddy.get(), Child(right, "Model/Hand")->GetComponent<Probe>());
    // The two nested copies differ here, 9 against 1, so a value belonging to one has not spread
    // to its sibling.
    EXPECT_EQ(right->GetComponent<Probe>()->i, 9);
    EXPECT_EQ(left->GetComponent<Probe>()->i, 1);
    EXPECT_EQ(left->GetComponent<Probe>()->target.get(), Child(left, "Model"));
    EXPECT_EQ(right->GetComponent<Probe>()->target.get(), Child(right, "Model"));
    EXPECT_TRUE(Near(right->transform()->position(), {1, 0, 0}));
}

TEST_F(Prefabs, APrefabMayNameItselfInAField) {
    auto splitter = engine::Resources::LoadPrefab("prefabs/Splitter");
    ASSERT_NE(splitter, nullptr) << capture_->Dump();
    GameObject* a = splitter->Instantiate();
    ASSERT_NE(a, nullptr);
    auto* p = a->GetComponent<Probe>();
    // The field holds the same object that LoadPrefab returned, so loading a file that names
    // itself ends and does not parse a second prefab.
    EXPECT_EQ(p->prefab.get(), splitter.get());
    // Building a copy leaves the prefab in its field unbuilt, or a prefab naming itself would
    // never finish. The next copy is made by this explicit call.
    GameObject* b = p->prefab->Instantiate();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetComponent<Probe>()->prefab.get(), splitter.get());
}

TEST_F(Prefabs, AnOverrideReplacesThePrefabsOwnReferencesEvenWithNothing) {
    engine::Scene* scene = world.NewScene("Overrides");
    std::string error;
    // Three kinds of field meet in one instance: target is overridden with null, anchor is pointed
    // at Spot outside the instance, and buddy is not mentioned, so it has to keep the prefab's
    // reference.
    const auto doc = engine::Json::parse(R"({"objects": [
        {"name": "Spot"},
        {"prefab": "prefabs/Ally", "name": "Cleared", "components": [{"type": "Probe", "fields": {"target": null, "anchor": "Spot"}}],
         "overrides": [{"path": "Model/Hand", "components": [{"type": "Probe", "fields": {"target": ""}}]}]}]})");
    ASSERT_TRUE(engine::LoadSceneJson(doc, "overrides", *scene, error)) << error;
    GameObject* g = engine::GameObject::Find("Cleared");
    ASSERT_NE(g, nullptr);
    auto* p = g->GetComponent<Probe>();
    EXPECT_FALSE(p->target) << "null wins over the prefab's own reference";
    // The JSON names an object, but the field wants a Transform, so the path is resolved to that
    // object's component.
    EXPECT_EQ(p->anchor.get(), engine::GameObject::Find("Spot")->transform());
    EXPECT_EQ(p->buddy.get(), Child(g, "Model/Hand")->GetComponent<Probe>()) << "the rest stays";
    EXPECT_FALSE(Child(g, "Model/Hand")->GetComponent<Probe>()->target);
}

TEST_F(Prefabs, AConstructorThatThrowsFailsTheCopyAndMakesNothing) {
    std::string error;
    auto prefab = engine::JsonPrefab::FromJson(
        engine::Json::parse(
            R"({"name": "Glass", "children": [{"name": "Pane", "components": [{"type": "Fragile"}]}]})"),
        "glass", error);
    ASSERT_NE(prefab, nullptr) << error;
    // The throwing component sits on a child, so the count catches a root or child left behind by
    // the abandoned copy.
    const std::size_t before = world.objectCount();
    Fragile::explode = true;
    GameObject* g = prefab->Instantiate();
    // The switch is static and shared by every Fragile. It goes back before any check, since a
    // fatal assertion would leave the test early and keep later constructions throwing.
    Fragile::explode = false;
    EXPECT_EQ(g, nullptr);
    EXPECT_EQ(world.objectCount(), before);
    auto errors = Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("fragile on purpose"), std::string::npos) << errors[0];
    EXPECT_NE(prefab->Instantiate(), nullptr) << "and the next copy is fine";
}

}  // namespace
}  // namespace contenttest
