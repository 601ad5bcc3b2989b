// The exported factory: a panel with or without a host, linked in and as the built
// library a host loads.
#include "panel/factory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/panel/panel_fixture.h"

namespace panel_test {
namespace {

class Factory : public PanelFixture {};

TEST_F(Factory, SendsTheStartUpBeforeItReturns) {
    ASSERT_TRUE(session.start(&load_orva_client_script, nullptr));
    ASSERT_FALSE(host.commands().empty());
    // A null path is the empty panel folder.
    EXPECT_EQ(host.commands().front(), "PI '20' 'Home_Menu.orva_ui'");
}

// Without a host nothing can be sent, yet the panel is complete: events are handled
// and the parent's parameter round trip works.
TEST_F(Factory, WorksWithoutAHost) {
    writeGallery({{"Quad split", "1"}});
    std::unique_ptr<orva_client_callback> hostless(load_orva_client_script(nullptr, "panels"));
    ASSERT_NE(hostless, nullptr);
    const char* const setParam = "myParam=abc";
    EXPECT_EQ(hostless->notify(reinterpret_cast<intptr_t>(setParam), orva_parent), 0);
    const char* const readBack = "return=all";
    const intptr_t reply = hostless->notify(reinterpret_cast<intptr_t>(readBack), orva_parent);
    ASSERT_NE(reply, 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(reply)), "myParam=abc");
    hostless->notify(reply, orva_release);
}

// The library found by its one export, loaded as orva-host loads it, behaves as the
// linked-in code: the same start-up, and "AS" last when the host deletes the object.
TEST_F(Factory, LoadedLibraryRunsThePanel) {
    start("", true);
    const std::vector<std::string> linkedStartUp = takeCommands();
    stop();
    takeCommands();

    ASSERT_TRUE(session.startLibrary(STUDIO_C_PANEL_LIBRARY, ""));
    EXPECT_EQ(takeCommands(), linkedStartUp);
    stop();
    ASSERT_FALSE(host.commands().empty());
    EXPECT_EQ(host.commands().back(), "AS");
}

}  // namespace
}  // namespace panel_test
