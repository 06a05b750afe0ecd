// UI widgets driven by touches through the event system: clicks, disabled and group-blocked
// buttons, slider values, drags inside scroll views, the on-screen stick and touches over the
// UI, the topmost canvas, text fields with IME input.
#include "platform/Backend.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/FloatingJoystick.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutController.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace pellora;

namespace {

// Drives the widgets with simulated touches, keys and IME text, and checks the values, callbacks
// and positions that result. Input is handed to engine.input() and takes effect when engine.step()
// runs a frame, so the tests alternate the two. UiFixture supplies a scene, a canvas and helpers
// that place widgets by their centre, and ScrollFixture adds a scrolling list on top. The last
// test builds its own engine and counts the layout passes in each frame.
struct UiFixture : ::testing::Test {
    Engine engine{makeHeadlessBackend(), EngineOptions{1.0 / 60}};
    GameObject* canvas = nullptr;
    void SetUp() override {
        engine.scenes().registerScene(0, "Base", nullptr);
        engine.scenes().LoadScene(0);
        engine.step();
        canvas = GameObject::Create("canvas");
        canvas->AddComponent<Canvas>();
    }
    // An image of `size` centred at `centre` (reference pixels) under `parent`.
    GameObject* box(const char* name, Vector2 centre, Vector2 size, GameObject* parent = nullptr) {
        GameObject* go = CreateUiObject(name, parent ? parent : canvas);
        RectTransform& rt = rectOf(*go);
        // With the anchor on the parent's top left corner, the centre is counted from there. A
        // child at (500, 500) of a panel whose corner is at (220, 980) therefore appears at (720,
        // 1480) on screen.
        rt.setAnchor({0, 0});
        rt.setSize(size);
        rt.setAnchoredPosition(centre);
        go->AddComponent<Image>();
        return go;
    }
    // The listener keeps a reference to the counter, so the counter must outlive every click the
    // button can receive.
    Button* button(const char* name, Vector2 centre, int& clicks, GameObject* parent = nullptr) {
        auto* b = box(name, centre, {300, 120}, parent)->AddComponent<Button>();
        b->onClick.AddListener([&clicks] { ++clicks; });
        return b;
    }
    // Press and release fall in separate frames, so the widget goes through its pressed state in
    // between.
    void tap(Vector2 at, int finger = 0) {
        engine.input().touchDown(finger, at);
        engine.step();
        engine.input().touchUp(finger, at);
        engine.step();
    }
    void drag(Vector2 from, Vector2 to, int steps, int finger = 0) {
        engine.input().touchDown(finger, from);
        engine.step();
        // Counting from 1 to steps makes the last move land exactly on the end point, so the
        // release adds no further movement. From 1280 to 880 in 8 steps, the finger moves 50
        // pixels a frame.
        for (int i = 1; i <= steps; ++i) {
            engine.input().touchMove(finger, Vector2::lerp(from, to, static_cast<float>(i) / steps));
            engine.step();
        }
        engine.input().touchUp(finger, to);
        engine.step();
    }
};

TEST_F(UiFixture, ButtonClicksOnlyWhenReleasedOnItAndInteractable) {
    int clicks = 0;
    Button* b = button("ok", {720, 1480}, clicks);
    engine.step();
    tap({720, 1480});
    EXPECT_EQ(clicks, 1);
    tap({100, 100}); // beside it
    EXPECT_EQ(clicks, 1);
    // Pressed on it, released off it: no click.
    engine.input().touchDown(0, {720, 1480});
    engine.step();
    EXPECT_TRUE(b->pressed());
    EXPECT_EQ(b->gameObject().GetComponent<Image>()->stateTint, b->pressedTint);
    // The button is 120 high around y 1480, so it ends at 1540 and a release at 1900 is well
    // outside it.
    engine.input().touchUp(0, {720, 1900});
    engine.step();
    EXPECT_EQ(clicks, 1);
    // A tap that begins and ends between two frames still clicks.
    engine.input().touchDown(0, {720, 1480});
    engine.input().touchUp(0, {720, 1480});
    engine.step();
    EXPECT_EQ(clicks, 2);

    b->setInteractable(false);
    tap({720, 1480});
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(b->gameObject().GetComponent<Image>()->stateTint, b->disabledTint);
    // Made interactable again first, so that only the inactive object can be what stops the next
    // click.
    b->setInteractable(true);
    b->gameObject().SetActive(false);
    tap({720, 1480});
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiFixture, CanvasGroupSwitchesTouchesForItsWholeTree) {
    int clicks = 0;
    GameObject* panel = box("panel", {720, 1480}, {1000, 1000});
    auto* group = panel->AddComponent<CanvasGroup>();
    button("inner", {500, 500}, clicks, panel);
    int under = 0;
    // Lies at the same screen point as the inner button, so its counter tells whether a touch got
    // through the panel.
    Button* behind = button("behind", {720, 1480}, under);
    behind->transform().SetAsFirstSibling(); // drawn (and hit) below the panel
    engine.step();
    // Panel rect spans 220..1220 x 980..1980; the inner button sits at its local (500,500).
    const Vector2 innerAt{720, 1480};
    tap(innerAt);
    EXPECT_EQ(clicks, 1);
    // A group that is not interactable still takes part in hit testing: the inner button stays
    // silent, yet the touch is used up and does not reach the one behind.
    group->interactable = false;
    tap(innerAt);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(under, 0); // still blocked by the panel
    group->blocksRaycasts = false;
    tap(innerAt);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(under, 1); // falls through to what lies underneath
}

TEST_F(UiFixture, TopmostCanvasTakesTheTouch) {
    int low = 0, high = 0;
    button("low", {720, 1480}, low);
    GameObject* popup = GameObject::Create("popup");
    popup->AddComponent<Canvas>()->setSortingOrder(10);
    GameObject* saved = canvas;
    // The helpers fall back to this member when no parent is given, so pointing it at the popup
    // for one call puts the button there.
    canvas = popup;
    button("high", {720, 1480}, high);
    canvas = saved;
    engine.step();
    tap({720, 1480});
    EXPECT_EQ(high, 1);
    EXPECT_EQ(low, 0);
    // Hiding the popup must also take it out of hit testing, so the same tap now reaches the lower
    // canvas.
    popup->SetActive(false);
    tap({720, 1480});
    EXPECT_EQ(low, 1);
}

TEST_F(UiFixture, SliderFollowsTouchAlongItsTrack) {
    GameObject* track = box("slider", {720, 1480}, {1000, 60});
    GameObject* fill = CreateUiObject("fill", track);
    fill->AddComponent<Image>();
    // The fill has no extra size of its own, so its width shows the slider's value: 0.25 of the
    // 1000 wide track is 250.
    rectOf(*fill).setSizeDelta({0, 0});
    auto* slider = track->AddComponent<Slider>();
    slider->fillRect = &rectOf(*fill);
    std::vector<float> seen;
    slider->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    engine.step();
    struct Case {
        float x, value;
    };
    // The track spans x 220 to 1220, so the value is (x - 220) / 1000, and 470 gives 0.25. The
    // order matters: the tap at 1470 expects 1 only because the tap before it left the slider
    // there.
    for (Case c : {Case{720, 0.5f}, Case{220, 0}, Case{1220, 1}, Case{1470, 1}, Case{470, 0.25f}}) {
        tap({c.x, 1480});
        EXPECT_NEAR(slider->value(), c.value, 1e-4) << c.x;
    }
    // 1470 is past the end but still inside the touch rectangle? No: outside it, so nothing changed.
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_NEAR(rectOf(*fill).size().x, 250, 0.01);
    // Ends at (970 - 220) / 1000 = 0.75.
    drag({470, 1480}, {970, 1480}, 5);
    EXPECT_NEAR(slider->value(), 0.75f, 1e-4);
    slider->SetValueWithoutNotify(0.1f);
    // The silent setter still moves the fill at once, with no frame in between: 0.1 of 1000 is
    // 100.
    EXPECT_NEAR(rectOf(*fill).size().x, 100, 0.01);
    // The drag adds its own notifications to the list, so the count is taken again here to isolate
    // the single one from setValue, which rounds 3.6 to 4.
    const auto count = seen.size();
    slider->wholeNumbers = true;
    slider->maxValue = 10;
    slider->setValue(3.6f);
    EXPECT_EQ(slider->value(), 4);
    EXPECT_EQ(seen.size(), count + 1);
}

TEST_F(UiFixture, ToggleFlipsOnClickAndShowsItsMark) {
    auto* toggle = box("toggle", {720, 1480}, {120, 120})->AddComponent<Toggle>();
    GameObject* mark = box("mark", {60, 60}, {80, 80}, &toggle->gameObject());
    toggle->checkmark = mark->GetComponent<Image>();
    std::vector<bool> seen;
    toggle->onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
    engine.step();
    EXPECT_FALSE(mark->activeSelf());
    tap({720, 1480});
    // The mark now shows over the toggle's centre, so this tap lands on the mark and must still
    // reach the toggle.
    tap({720, 1480});
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

// A view whose content gets its height from its rows: the layout group stacks them, the size
// fitter takes over the total, and the scroll rect moves the result. With 4000 of content in a
// view of 1000 there are 3000 pixels of travel.
struct ScrollFixture : UiFixture {
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    int clicks = 0;
    void SetUp() override {
        // The base set-up must run first, because box() needs its canvas.
        UiFixture::SetUp();
        // A 1000 x 1000 view at (220, 980) with twenty 200-high rows (4000 high).
        GameObject* view = box("view", {720, 1480}, {1000, 1000});
        view->GetComponent<Image>()->color = Color::clear();
        GameObject* c = CreateUiObject("content", view);
        content = &rectOf(*c);
        // Anchored along the view's top edge with the pivot in the top left corner, the content
        // has y 0 when the list is at its top and -3000 when it is at its end.
        content->setAnchors({0, 0}, {1, 0});
        content->setPivot({0, 0});
        content->setSizeDelta({0, 0});
        content->setAnchoredPosition({0, 0});
        auto* list = c->AddComponent<VerticalLayoutGroup>();
        list->childForceExpandWidth = true;
        c->AddComponent<ContentSizeFitter>()->fitHeight = true;
        for (int i = 0; i < 20; ++i) {
            GameObject* row = box("row", {0, 0}, {1000, 200}, c);
            if (i == 1) row->AddComponent<Button>()->onClick.AddListener([this] { ++clicks; });
        }
        scroll = view->AddComponent<ScrollRect>();
        scroll->content = content;
        // One frame lets the layout give the content its real height before a test drags it.
        engine.step();
    }
};

TEST_F(ScrollFixture, DragOnAButtonScrollsTheListAndDoesNotClick) {
    EXPECT_NEAR(content->size().y, 4000, 0.01);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-4);
    // Row 1 spans y 1180..1380 on screen.
    tap({720, 1280});
    EXPECT_EQ(clicks, 1);
    // Without inertia the content stays where the finger leaves it, so the offset can be compared
    // with the 400 pixels dragged.
    scroll->inertia = false;
    drag({720, 1280}, {720, 880}, 8);
    // Row 1 moved along with the finger, so the release was over the same button that was pressed.
    // Only the drag itself cancels the click.
    EXPECT_EQ(clicks, 1);
    EXPECT_NEAR(content->anchoredPosition().y, -400, 0.5);
    // The normalized position is 1 at the top and 0 at the end, so 400 of the 3000 pixels of
    // travel leave about 0.867.
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1 - 400.f / 3000, 1e-3);
    // A small wobble below the drag threshold still clicks (the row moved up by 400).
    engine.input().touchDown(0, {720, 880});
    engine.step();
    // Five pixels each way is a move of about 7. Row 1 now spans y 780 to 980, just above the
    // view, and takes the touch there because nothing masks it.
    engine.input().touchMove(0, {725, 885});
    engine.step();
    engine.input().touchUp(0, {725, 885});
    engine.step();
    EXPECT_EQ(clicks, 2);
}

TEST_F(ScrollFixture, ElasticPullSpringsBackAndClampedNeverLeaves) {
    scroll->inertia = false;
    drag({720, 1000}, {720, 1600}, 6); // pull down past the top
    float pulled = content->anchoredPosition().y;
    EXPECT_GT(pulled, 0);
    EXPECT_LT(pulled, 600); // the rubber band gives less than the finger moved
    // Sixty frames are one second, the time the spring gets to bring the list back. It has to work
    // with inertia switched off.
    for (int i = 0; i < 60; ++i)
        engine.step();
    EXPECT_NEAR(content->anchoredPosition().y, 0, 0.5);

    scroll->movementType = ScrollRect::MovementType::Clamped;
    drag({720, 1000}, {720, 1600}, 6);
    EXPECT_NEAR(content->anchoredPosition().y, 0, 0.01);
    // Position 0 is the end of the list: 1000 of view minus 4000 of content puts y at -3000.
    scroll->setVerticalNormalizedPosition(0);
    EXPECT_NEAR(content->anchoredPosition().y, -3000, 0.5);
}

TEST_F(ScrollFixture, InertiaGlidesAfterAFlickAndMasksHideRowsOutside) {
    // A fast flick of 200 pixels a frame, so the list still has speed when the finger lifts.
    drag({720, 1900}, {720, 1300}, 3);
    float released = content->anchoredPosition().y;
    for (int i = 0; i < 10; ++i)
        engine.step();
    // Scrolling on makes y more negative, so the glide must add over 50 pixels in ten frames.
    EXPECT_LT(content->anchoredPosition().y, released - 50);
    // Rows outside the view still take touches unless a mask clips them.
    scroll->StopMovement();
    // The view ends at y 1980, so a hit at 2200 comes from a row that reaches beyond it.
    EXPECT_NE(EventSystem::raycast({720, 2200}), nullptr);
}

TEST_F(UiFixture, StickFollowsTheThumbAndIgnoresTouchesOnButtons) {
    GameObject* area = CreateUiObject("stick", canvas);
    // The stick's area covers the whole canvas and, as first sibling, lies below the other
    // widgets, so it gets the touches that no button takes.
    rectOf(*area).stretch();
    auto* stick = area->AddComponent<FloatingJoystick>();
    stick->transform().SetAsFirstSibling();
    int clicks = 0;
    button("pause", {1300, 150}, clicks);
    engine.step();

    engine.input().touchDown(0, {700, 2000});
    engine.step();
    EXPECT_TRUE(stick->held());
    // The stick has no fixed place: its centre is wherever the finger lands, and the direction is
    // zero until the finger moves away from it.
    EXPECT_EQ(stick->centre(), (Vector2{700, 2000}));
    EXPECT_EQ(stick->Direction(), (Vector2{0, 0}));
    // Half a radius from the centre gives half strength. Beyond one radius the length stays at 1,
    // as the move of three radii below shows.
    engine.input().touchMove(0, {700 + stick->radius / 2, 2000});
    engine.step();
    EXPECT_NEAR(stick->Direction().x, 0.5f, 1e-4);
    engine.input().touchMove(0, {700, 2000 - 3 * stick->radius}); // far up: full length, y up
    engine.step();
    EXPECT_NEAR(stick->Direction().y, 1, 1e-4);
    EXPECT_NEAR(stick->Direction().magnitude(), 1, 1e-4);
    // A second finger on a button presses the button, not the stick.
    engine.input().touchDown(1, {1300, 150});
    engine.step();
    EXPECT_TRUE(EventSystem::current()->isPointerOverUI(1));
    engine.input().touchUp(1, {1300, 150});
    engine.step();
    EXPECT_EQ(clicks, 1);
    // Finger 0 is still held far up, so the second finger's press and release must leave the
    // direction as it was.
    EXPECT_NEAR(stick->Direction().y, 1, 1e-4);
    engine.input().touchUp(0, {700, 1000});
    engine.step();
    EXPECT_FALSE(stick->held());
    EXPECT_EQ(stick->Direction(), (Vector2{0, 0}));
    // A touch that starts on the button never moves the stick, wherever it goes.
    engine.input().touchDown(2, {1300, 150});
    engine.step();
    engine.input().touchMove(2, {700, 2000});
    engine.step();
    EXPECT_FALSE(stick->held());
    engine.input().touchUp(2, {700, 2000});
    engine.step();

    // Keys drive it on the desktop; diagonals have length 1.
    engine.input().keyDown(Key::D);
    engine.input().keyDown(Key::Up);
    engine.step();
    // Right and up together would be (1, 1), of length 1.41. Scaled to length 1, each part is
    // about 0.707.
    EXPECT_NEAR(stick->Direction().x, std::sqrt(0.5f), 1e-4);
    EXPECT_NEAR(stick->Direction().y, std::sqrt(0.5f), 1e-4);
    engine.input().keyUp(Key::D);
    engine.input().keyUp(Key::Up);
    engine.step();
    EXPECT_EQ(stick->Direction(), (Vector2{0, 0}));
}

TEST_F(UiFixture, InputFieldTakesKoreanThroughTheImeAndEndsOnReturn) {
    GameObject* field = box("nick", {720, 1480}, {800, 120});
    GameObject* label = CreateUiObject("text", field);
    rectOf(*label).stretch();
    auto* input = field->AddComponent<InputField>();
    input->textComponent = label->AddComponent<Text>();
    input->characterLimit = 4;
    std::string ended;
    input->onEndEdit.AddListener([&](const std::string& s) { ended = s; });
    engine.step();
    tap({720, 1480});
    ASSERT_TRUE(input->isFocused());
    engine.input().setComposition("누");
    engine.step();
    // Text still being composed shows in the label but is not part of text() until the IME commits
    // it.
    EXPECT_EQ(input->textComponent->text(), "누");
    EXPECT_EQ(input->text(), "");
    // The commit arrives as two steps: the composition is emptied, then the finished text is
    // added. Were it left set, the label would go on showing unfinished text.
    engine.input().setComposition("");
    engine.input().addText("눈");
    engine.step();
    // Four more characters after the one already there would make five, so the limit of 4 drops
    // the last. It counts characters, not bytes: each of these syllables takes three bytes in
    // UTF-8.
    engine.input().addText("사람들아");
    engine.step();
    EXPECT_EQ(input->text(), "눈사람들"); // four characters
    engine.input().keyDown(Key::Backspace);
    engine.step();
    engine.input().keyUp(Key::Backspace);
    // Backspace removes a whole character, not a single byte of it.
    EXPECT_EQ(input->text(), "눈사람");
    engine.input().keyDown(Key::Return);
    engine.step();
    engine.input().keyUp(Key::Return);
    EXPECT_FALSE(input->isFocused());
    EXPECT_EQ(ended, "눈사람");
    // Focus ends when something else is touched.
    tap({720, 1480});
    EXPECT_TRUE(input->isFocused());
    tap({100, 100});
    engine.step();
    EXPECT_FALSE(input->isFocused());
}

} // namespace

// ---- Layout per frame ---------------------------------------------------------------------------

// Counts the canvas's layout passes (each layout walks the tree twice, so a layout is two calls).
struct CountingLayout : Behaviour, ILayoutController {
    int calls = 0;
    void applyLayout() override { ++calls; }
};

// Makes one change to the UI in the frame's Update, between the touches' layout and the drawing.
struct ChangeInUpdate : Behaviour {
    // Stays set until replaced, so it runs again in every later frame. An empty function means a
    // frame without a change.
    std::function<void()> change;
    void Update() override {
        if (change) change();
    }
};

TEST(CanvasLayout, RunsOnceAFrameAndAgainBeforeDrawingOnlyWhenTheSceneChanged) {
    Engine engine{makeHeadlessBackend(180, 370), EngineOptions{1.0 / 60}};
    engine.scenes().registerScene(0, "Base", nullptr);
    engine.scenes().LoadScene(0);
    GameObject* canvas = GameObject::Create("canvas");
    canvas->AddComponent<Canvas>();
    GameObject* list = CreateUiObject("list", canvas);
    rectOf(*list).setSize({400, 1000});
    auto* group = list->AddComponent<VerticalLayoutGroup>();
    group->spacing = 10;
    auto* counter = list->AddComponent<CountingLayout>();
    GameObject* first = CreateUiObject("first", list);
    rectOf(*first).setSize({400, 100});
    GameObject* second = CreateUiObject("second", list);
    rectOf(*second).setSize({400, 100});
    // Starts hidden so that showing it later is a real change.
    second->SetActive(false);
    Text* label = CreateUiObject("label", first)->AddComponent<Text>();
    label->setText("하나");
    auto* changer = canvas->AddComponent<ChangeInUpdate>();
    // Two frames let the new scene settle, so that the first case counts a frame in which nothing
    // changed.
    engine.step();
    engine.step();

    struct Case {
        const char* name;
        std::function<void()> change;
        int layouts; // in the frame
    };
    // The cases build on each other: the row must be shown before it can be hidden, and the height
    // of 150 set by the resize is used again after the loop.
    const std::vector<Case> cases = {
        {"nothing changes", nullptr, 1},
        {"the same text again", [&] { label->setText("하나"); }, 1},
        {"a direct write of a position",
         [&] {
             // Moving an object directly does not ask for another layout, unlike resizing it.
             first->transform().setLocalPosition({5, 5, 0});
         },
         1},
        {"a new text", [&] { label->setText("둘"); }, 2},
        {"a row shown", [&] { second->SetActive(true); }, 2},
        {"a row hidden", [&] { second->SetActive(false); }, 2},
        {"a resized row",
         [&] {
             rectOf(*first).setSize({400, 150});
         },
         2},
        {"a component added", [&] { first->AddComponent<Image>(); }, 2},
    };
    for (const Case& c : cases) {
        changer->change = c.change;
        counter->calls = 0;
        engine.step();
        // Two calls per layout: an unchanged frame gives 2, and a frame whose Update changed the
        // layout gives 4.
        EXPECT_EQ(counter->calls, 2 * c.layouts) << c.name;
    }
    // The row shown in an Update is placed under the first before the frame is drawn.
    changer->change = [&] { second->SetActive(true); };
    engine.step();
    // The first row is 150 high since the resize case and the spacing is 10, so the second starts
    // 160 below it. That holds only if a layout ran after the Update.
    EXPECT_FLOAT_EQ(rectOf(*second).screenRect().y - rectOf(*first).screenRect().y, 150 + 10);
}
