// Headless pictures of a run for docs/screens, written only when PELLORA_WRITE_SCREENS=1: the
// snowman on a winter field by day and by night with the heads-up display, and a spring field
// after the ground's cross-fade.
#include "support/RunFixture.h"

#include "platform/Renderer.h"
#include "world/tileBase.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace pellora {

namespace {

using Screens = RunFixture;

bool writeScreens() {
    const char* v = std::getenv("PELLORA_WRITE_SCREENS");
    return v && std::string(v) == "1";
}

std::string screenPath(const std::string& name) {
    const std::filesystem::path dir =
        std::filesystem::path(PELLORA_DEFAULT_DATA_DIR).parent_path() / "docs" / "screens";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

TEST_F(Screens, WinterDayNightAndSpring) {
    if (!writeScreens()) GTEST_SKIP() << "set PELLORA_WRITE_SCREENS=1 to write docs/screens";
    startRun(
        11, [](UserGameData&) {}, 720, 1480);
    ASSERT_NE(engine->renderer(), nullptr);
    stick().setDirection({0.6f, -0.5f});
    seconds(1.5);
    stick().setDirection({});
    gs->getCoin(12, false);
    frames(2);
    EXPECT_TRUE(engine->renderer()->saveScreenshot(screenPath("run_winter_day.png")));

    clock().accTime(91);
    seconds(1.5);
    EXPECT_TRUE(clock().IsNight());
    EXPECT_TRUE(engine->renderer()->saveScreenshot(screenPath("run_winter_night.png")));

    for (int i = 0; i < 270; ++i)
        clock().accTime(1);
    ASSERT_EQ(clock().Season(), season::spring);
    seconds(1.2);
    EXPECT_TRUE(engine->renderer()->saveScreenshot(screenPath("run_spring.png")));
}

} // namespace

} // namespace pellora
