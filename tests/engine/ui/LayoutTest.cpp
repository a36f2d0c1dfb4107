// Layout groups and content size fitters: where a row puts its children, how it shares spare
// room, and how a fitter sizes a row or a label to its content.
#include "UiFixture.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace {

using engine::HorizontalLayoutGroup;
using engine::LayoutRebuilder;
using engine::RectTransform;
using engine::TextAnchor;
using uitest::UiFixture;

// A 400 x 100 row (padding left 10, right 20, top 5, bottom 5; spacing 8) with three children
// that prefer widths 50, 60, 70 and height 30.
struct RowFixture : uitest::UiFixture {
    HorizontalLayoutGroup* row = nullptr;
    RectTransform* rowRect = nullptr;
    std::vector<RectTransform*> kids;
    void SetUp() override {
        UiFixture::SetUp();
        auto& g = Box("Row", {0, 0}, {400, 100});
        row = &g.Add<HorizontalLayoutGroup>();
        rowRect = RectTransform::Of(&g);
        row->padding = {10, 20, 5, 5};
        row->spacing = 8;
        row->childForceExpandWidth = false;
        row->childForceExpandHeight = false;
        for (float w : {50.0f, 60.0f, 70.0f}) {
            auto& child = Box("Item", &g, {0, 0}, {1, 1});
            auto& e = child.Add<engine::LayoutElement>();
            e.preferredWidth(w);
            e.preferredHeight(30);
            kids.push_back(RectTransform::Of(&child));
        }
    }
    // A child's rectangle in the row's space measured from the row's top-left, y down.
    glm::vec4 Slot(int i) const {
        const engine::Rect pr = rowRect->rect();
        glm::vec3 c[4];
        kids[static_cast<std::size_t>(i)]->GetWorldCorners(c);
        const glm::vec2 topLeft = glm::vec2(c[1]) - uitest::UiFixture::Screen({pr.xMin(), pr.yMax()});
        return {topLeft.x, -topLeft.y, c[2].x - c[1].x, c[1].y - c[0].y};
    }
};

TEST_F(RowFixture, PlacesChildrenAlongTheRow) {
    struct Case {
        const char* what;
        bool expandWidth;
        TextAnchor alignment;
        bool controlWidth;
        float x[3], w[3], y;
    };
    const Case cases[] = {
        {"preferred sizes, upper left", false, TextAnchor::UpperLeft, true, {10, 68, 136}, {50, 60, 70}, 5},
        // 400 - 30 padding - 16 spacing - 180 preferred = 174 spare, 58 each.
        {"force expand shares the room",
         true,
         TextAnchor::UpperLeft,
         true,
         {10, 126, 252},
         {108, 118, 128},
         5},
        // 400 - 226 needed = 174 spare, half of it before the first child; 35 spare across, half above.
        {"middle centre", false, TextAnchor::MiddleCenter, true, {97, 155, 223}, {50, 60, 70}, 35},
        {"uncontrolled widths keep their own",
         false,
         TextAnchor::UpperLeft,
         false,
         {10, 19, 28},
         {1, 1, 1},
         5},
    };
    for (const Case& c : cases) {
        row->childForceExpandWidth = c.expandWidth;
        row->childAlignment = c.alignment;
        row->childControlWidth = c.controlWidth;
        for (auto* k : kids) k->sizeDelta({1, 1});
        LayoutRebuilder::ForceRebuildLayoutImmediate(rowRect);
        for (int i = 0; i < 3; ++i) {
            const glm::vec4 s = Slot(i);
            EXPECT_NEAR(s.x, c.x[i], 1e-3f) << c.what << " child " << i;
            EXPECT_NEAR(s.z, c.w[i], 1e-3f) << c.what << " child " << i;
            EXPECT_NEAR(s.y, c.y, 1e-3f) << c.what << " child " << i;
            EXPECT_NEAR(s.w, 30.0f, 1e-3f) << c.what << " child " << i;
        }
    }
}

TEST_F(RowFixture, SkipsInactiveAndIgnoredChildrenAndRunsEveryFrame) {
    kids[0]->gameObject()->SetActive(false);
    kids[1]->gameObject()->GetComponent<engine::LayoutElement>()->ignoreLayout(true);
    world.Step(1);  // the frame lays the canvas out after LateUpdate
    EXPECT_NEAR(Slot(2).x, 10.0f, 1e-3f);
    EXPECT_NEAR(row->preferredWidth(), 100.0f, 1e-3f) << "padding 30 and the one child's 70";
}

TEST_F(RowFixture, AFitterSizesTheRowToItsChildren) {
    auto& fitter = rowRect->gameObject()->Add<engine::ContentSizeFitter>();
    fitter.horizontalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
    fitter.verticalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
    LayoutRebuilder::ForceRebuildLayoutImmediate(rowRect);
    EXPECT_TRUE(uitest::Near(rowRect->rect().size(), {226, 40}));  // 30 + 180 + 16, 10 + 30
    EXPECT_NEAR(Slot(2).x, 136.0f, 1e-3f);
    fitter.horizontalFit = engine::ContentSizeFitter::FitMode::MinSize;
    LayoutRebuilder::ForceRebuildLayoutImmediate(rowRect);
    EXPECT_NEAR(rowRect->rect().width, 46.0f, 1e-3f)
        << "padding and spacing only: the children have no minimum";
}

TEST_F(UiFixture, AFitterGrowsALabelWithItsTextInsideAColumn) {
    auto& column = Box("Column", {0, 0}, {300, 500});
    auto& v = column.Add<engine::VerticalLayoutGroup>();
    v.childForceExpandHeight = false;
    v.spacing = 4;
    auto& label = Box("Label", &column, {0, 0}, {10, 10});
    auto& text = label.Add<engine::Text>();
    text.fontSize(20);
    text.text("abcdefghijklmnopqrstuvwxyz0123456789");  // 360 wide: wraps to two lines at 300
    auto& other = Box("Other", &column, {0, 0}, {10, 10});
    other.Add<engine::LayoutElement>().preferredHeight(50);
    world.Step(1);
    auto* lr = RectTransform::Of(&label);
    EXPECT_TRUE(uitest::Near(lr->rect().size(), {300, 48}));
    glm::vec3 c[4];
    RectTransform::Of(&other)->GetWorldCorners(c);
    EXPECT_NEAR(c[1].y, 960.0f + 250.0f - 48.0f - 4.0f, 1e-3f) << "the next item sits under both lines";

    auto& badge = Box("Badge", {0, 0}, {10, 10});
    auto& bt = badge.Add<engine::Text>();
    bt.fontSize(20);
    bt.text("x99");
    auto& fit = badge.Add<engine::ContentSizeFitter>();
    fit.horizontalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
    fit.verticalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
    world.Step(1);
    EXPECT_TRUE(uitest::Near(RectTransform::Of(&badge)->rect().size(), {30, 24}));
}

// Controllers that write down when the pass reaches them; one given `relayout` lays out a
// branch of its own from inside the pass, as code that needs sizes at once does.
struct Log {
    std::vector<std::string> calls;
};
struct Noter {
    Log* log = nullptr;
    std::string label;
    RectTransform* relayout = nullptr;
    void Note(const char* axis) {
        log->calls.push_back(label + ":" + axis);
        if (relayout) LayoutRebuilder::ForceRebuildLayoutImmediate(relayout);
    }
};
struct Recorder : engine::Component, engine::ILayoutController, Noter {
    void SetLayoutHorizontal() override { Note("h"); }
    void SetLayoutVertical() override { Note("v"); }
};
struct SelfRecorder : engine::Component, engine::ILayoutSelfController, Noter {
    void SetLayoutHorizontal() override { Note("h"); }
    void SetLayoutVertical() override { Note("v"); }
};
template <class T>
T& Noting(engine::GameObject& g, Log& log, const char* label, RectTransform* relayout = nullptr) {
    T& c = g.Add<T>();
    c.log = &log;
    c.label = label;
    c.relayout = relayout;
    return c;
}

// Each enabled controller of an object is asked once an axis, the object's own sizer first and
// the rest in their order, its children after it; one that lays a branch out itself in the
// middle of the pass takes nothing away from the controllers beside it.
TEST_F(UiFixture, ControllersRunOnceAnAxisSizersFirstAlsoWhenOneLaysOutABranchItself) {
    Log log;
    auto& panel = Box("Panel", {0, 0}, {400, 400});
    auto& side = Box("Side", &panel, {0, 0}, {50, 50});
    auto& child = Box("Child", &panel, {0, 0}, {50, 50});
    Noting<Recorder>(panel, log, "a", RectTransform::Of(&side));
    Noting<SelfRecorder>(panel, log, "self");
    Noting<Recorder>(panel, log, "b");
    Noting<Recorder>(panel, log, "off").enabled(false);
    Noting<Recorder>(side, log, "side");
    Noting<SelfRecorder>(child, log, "child");

    LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform::Of(&panel));
    // "a" lays out the side branch from inside its own turn, each time it is asked.
    const std::vector<std::string> expected = {"self:h", "a:h",     "side:h", "side:v", "b:h",
                                               "side:h", "child:h", "self:v", "a:v",    "side:h",
                                               "side:v", "b:v",     "side:v", "child:v"};
    EXPECT_EQ(log.calls, expected);

    log.calls.clear();
    world.Step(1);  // the frame's own pass over the canvas asks the same
    EXPECT_EQ(log.calls, expected);
}

}  // namespace
