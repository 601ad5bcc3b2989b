// The session with a component that breaks the rules: each breach is a host diagnostic
// naming the text at fault, and the host goes on.
#include "host/host_session.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

std::string sourceDir() {
    return ORVA_SOURCE_ROOT;
}

class HostSessionTest : public ::testing::Test {
protected:
    SessionOptions options(const std::string& panelFolder) const {
        SessionOptions options;
        options.componentPath = ORVA_RUDE_COMPONENT;
        options.panelFolder = panelFolder;
        options.configFolder = sourceDir() + "/config";
        options.virtualTime = true;
        return options;
    }

    std::vector<std::string> lines() const {
        std::vector<std::string> all;
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);) {
            all.push_back(line);
        }
        return all;
    }

    std::ostringstream out;
};

TEST_F(HostSessionTest, ReportsEveryBreachAndGoesOn) {
    {
        HostSession session(out, options(sourceDir() + "/panels"));
        ASSERT_FALSE(session.start());
        ASSERT_FALSE(session.parent("twice"));
        ASSERT_FALSE(session.parent("foreign"));
    }  // destroys the component
    const auto all = lines();
    EXPECT_THAT(all, Contains("   0.000 debug rude: starting"));
    EXPECT_THAT(all, Contains("   0.000 debug rude: no line feed"));
    EXPECT_THAT(all, Contains("   0.000 host: unknown command 'XX' in: XX 1 2"));
    EXPECT_THAT(all, Contains("   0.000 host: panel '7' was never prepared in: CE '7' 'Nowhere'"));
    EXPECT_THAT(all, Contains("   0.000 comp>host SD 'StC TX State' -> \"101 1\""));
    EXPECT_THAT(all, Contains("   0.000 host: the reply to SD 'StC TX State' was not handed back"));
    EXPECT_THAT(all, Contains("   0.000 host: the reply to SD 'StC Studio Out' was handed back twice"));
    EXPECT_THAT(all, Contains(HasSubstr("a pointer the host never handed out")));
    EXPECT_THAT(all, Contains("   0.000 host: nothing is accepted after AS, in: RU 201"));
}

TEST_F(HostSessionTest, AFactoryThatGivesNullIsAnErrorNamingSymbolAndPath) {
    HostSession session(out, options("null"));
    const Failure failure = session.start();
    ASSERT_TRUE(failure);
    EXPECT_THAT(*failure, HasSubstr("load_orva_client_script"));
    EXPECT_THAT(*failure, HasSubstr(ORVA_RUDE_COMPONENT));
    EXPECT_FALSE(session.alive());
}

}  // namespace
