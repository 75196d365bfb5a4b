// Loading panels from the resource file: every name resolves, and each fault fails loudly.
#include "ui_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// A temporary directory is added to the UI fixture so that bad resource files can be written and
// loaded by path. GoogleTest builds a new fixture object for each test, so no test sees a file
// written by another, and QTemporaryDir removes the directory when the object goes.
class ResourceLoading : public UiTest {
  protected:
    // Writes a resource file into a fresh directory and returns its path.
    std::string Write(const char* json) {
        // The name is fixed, so a second call within one test replaces the first file under the
        // same path. AChangedFileIsReadAgain depends on that.
        const QString path = directory_.filePath("case.uir");
        QFile file(path);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this method has to
        // return a string.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(json);
        // The QFile is destroyed on return, which flushes and closes it, so the caller gets the
        // path of a complete file.
        return path.toStdString();
    }
    QTemporaryDir directory_;
};

TEST_F(ResourceLoading, TheWholeTestFileResolvesEveryName) {
    std::string problems;
    EXPECT_EQ(CheckResourceFile(kTestFile, &problems), 0) << problems;
    for (int id : {MAIN, DATA, KINDS, POPUP, DEMO})
        EXPECT_GT(Load(id), 0);
}

TEST_F(ResourceLoading, MissingFileFailsTheFirstLoadWithANegativeResult) {
    // A bare name and an absolute path are both tried, since the two are resolved differently.
    EXPECT_EQ(LoadPanel(0, "no_such_file.uir", 1), UIE_RESOURCE_FILE);
    const std::string path = directory_.filePath("absent.uir").toStdString();
    EXPECT_EQ(LoadPanel(0, path.c_str(), 1), UIE_RESOURCE_FILE);
}

TEST_F(ResourceLoading, MissingPanelIdAndBadParentFail) {
    // The file itself is good here, so the errors can come only from the panel id 99 and, below,
    // from the parent 12345.
    EXPECT_EQ(LoadPanel(0, kTestFile, 99), UIE_RESOURCE_ID);
    EXPECT_EQ(LoadPanel(12345, kTestFile, DATA), UIE_INVALID_PARENT);
}

TEST_F(ResourceLoading, ARelativeNameIsTakenFromTheProgramDirectory) {
    // The test program sits in the program directory, where the build copies its file.
    EXPECT_GT(Keep(LoadPanel(0, "ui_test_panels.uir", POPUP)), 0);
}

// One faulty file with the panel to load from it and the error to expect. The text in what serves
// as the failure message and also becomes the test's name.
struct BadCase {
    const char* what;
    const char* json;
    int panel;
    int expected;
};

class BadResources : public ResourceLoading, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadResources, FailLoudlyAndCheckFindsThem) {
    // The same file goes through both routes: loading must give the exact error, while the check
    // need only return something other than 0 and describe the problem.
    const BadCase& bad = GetParam();
    const std::string path = Write(bad.json);
    EXPECT_EQ(LoadPanel(0, path.c_str(), bad.panel), bad.expected) << bad.what;
    std::string problems;
    EXPECT_NE(CheckResourceFile(path.c_str(), &problems), 0) << bad.what;
    EXPECT_FALSE(problems.empty());
}

// Faults in the content give UIE_RESOURCE_CONTENT. Text that does not parse as JSON gives
// UIE_RESOURCE_FILE, the same result as a missing file.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadResources,
    ::testing::Values(
        BadCase{
            "unknown control callback",
            R"({"panels":[{"id":1,"controls":[{"id":2,"kind":"command","callback":"Nobody"}]}]})",
            1, UIE_RESOURCE_CONTENT},
        BadCase{"unknown panel callback", R"({"panels":[{"id":1,"callback":"Nobody"}]})", 1,
                UIE_RESOURCE_CONTENT},
        BadCase{"control callback bound as a panel callback",
                R"({"panels":[{"id":1,"callback":"ControlEvents"}]})", 1, UIE_RESOURCE_CONTENT},
        BadCase{
            "duplicate control id",
            R"({"panels":[{"id":1,"controls":[{"id":2,"kind":"command"},{"id":2,"kind":"checkbox"}]}]})",
            1, UIE_RESOURCE_CONTENT},
        BadCase{"duplicate panel id", R"({"panels":[{"id":1},{"id":1}]})", 1, UIE_RESOURCE_CONTENT},
        BadCase{"unknown kind", R"({"panels":[{"id":1,"controls":[{"id":2,"kind":"knob"}]}]})", 1,
                UIE_RESOURCE_CONTENT},
        BadCase{"control without id", R"({"panels":[{"id":1,"controls":[{"kind":"command"}]}]})", 1,
                UIE_RESOURCE_CONTENT},
        BadCase{"geometry of the wrong type",
                R"({"panels":[{"id":1,"controls":[{"id":2,"kind":"command","top":"ten"}]}]})", 1,
                UIE_RESOURCE_CONTENT},
        BadCase{"menu bar that does not exist", R"({"panels":[{"id":1,"menuBar":7}]})", 1,
                UIE_RESOURCE_CONTENT},
        BadCase{
            "unknown menu callback",
            R"({"panels":[{"id":1,"menuBar":1}],"menubars":[{"id":1,"menus":[{"id":2,"label":"F","items":[{"id":3,"label":"x","callback":"Nobody"}]}]}]})",
            1, UIE_RESOURCE_CONTENT},
        BadCase{
            "duplicate menu id",
            R"({"panels":[{"id":1,"menuBar":1}],"menubars":[{"id":1,"menus":[{"id":2,"label":"F","items":[{"id":2,"label":"x"}]}]}]})",
            1, UIE_RESOURCE_CONTENT},
        BadCase{"close control that does not exist", R"({"panels":[{"id":1,"closeControl":4}]})", 1,
                UIE_RESOURCE_CONTENT},
        BadCase{"escape control that is not a button",
                R"({"panels":[{"id":1,"escapeControl":2,"controls":[{"id":2,"kind":"string"}]}]})",
                1, UIE_RESOURCE_CONTENT},
        BadCase{"control id beyond the largest",
                R"({"panels":[{"id":1,"controls":[{"id":2147483647,"kind":"command"}]}]})", 1,
                UIE_RESOURCE_CONTENT},
        BadCase{"timer interval of zero",
                R"({"panels":[{"id":1,"controls":[{"id":2,"kind":"timer","interval":0}]}]})", 1,
                UIE_RESOURCE_CONTENT},
        BadCase{"unknown mode",
                R"({"panels":[{"id":1,"controls":[{"id":2,"kind":"numeric","mode":"normal"}]}]})",
                1, UIE_RESOURCE_CONTENT},
        BadCase{"not JSON", "{ panels: ", 1, UIE_RESOURCE_FILE}),
    [](const ::testing::TestParamInfo<BadCase>& info) {
        // GoogleTest takes only letters, digits and underscores in a name, so "not JSON" becomes
        // not_JSON. Two cases must not end up with the same name.
        std::string name = info.param.what;
        // The cast below matters because isalnum is undefined for a negative char.
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

TEST_F(ResourceLoading, AFailedLoadLeavesNoPanelBehind) {
    // Control 2 is valid and control 3 is not, so the fault lies behind a part that could already
    // have been built.
    const std::string path = Write(
        R"({"panels":[{"id":1,"controls":[{"id":2,"kind":"command"},{"id":3,"kind":"command","callback":"Nobody"}]}]})");
    EXPECT_LT(LoadPanel(0, path.c_str(), 1), 0);
    EXPECT_EQ(GetActivePanel(), 0);
}

TEST_F(ResourceLoading, AChangedFileIsReadAgain) {
    const std::string path = Write(R"({"panels":[{"id":1,"title":"First"}]})");
    const int first = Keep(LoadPanel(0, path.c_str(), 1));
    // The pause and the longer title give the second file a later time and a different size.
    QTest::qWait(20);
    Write(R"({"panels":[{"id":1,"title":"Second, a longer title"}]})");
    const int second = Keep(LoadPanel(0, path.c_str(), 1));
    char title[64];
    // The first panel is read only after the second load, which shows that reading the file again
    // leaves panels already loaded as they were.
    GetPanelAttribute(first, ATTR_TITLE, title);
    EXPECT_STREQ(title, "First");
    GetPanelAttribute(second, ATTR_TITLE, title);
    EXPECT_STREQ(title, "Second, a longer title");
}

} // namespace
