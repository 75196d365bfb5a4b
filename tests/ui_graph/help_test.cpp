// The help viewer on an HTML help file, and the web browser launch.
#include "help.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QUrl>

namespace {

// Receives the addresses that would go to the web browser.
class BrowserStandIn : public QObject {
    Q_OBJECT
  public:
    // Addresses in order of arrival, so a test can check both how many were sent and which.
    QList<QUrl> opened;
  public slots:
    // QDesktopServices finds this slot by the name given as a string to setUrlHandler. It has to
    // stay a slot with a single QUrl argument; a rename still compiles, but the addresses no
    // longer arrive here.
    void open(const QUrl& url) { opened.append(url); }
};

// Gives each test its own directory and help file. The viewer is reached through
// HelpViewerWindow() rather than held here, so a window left open would carry over into the next
// test.
class HelpTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(directory.isValid());
        file = directory.filePath("kavlor.hlp");
        // The local QFile closes and flushes when SetUp returns, so the whole text is on disk
        // before a test opens it. The tests count on its five headings: one h1, two h2, and two h3
        // under the first h2.
        QFile help(file);
        ASSERT_TRUE(help.open(QIODevice::WriteOnly));
        help.write("<html><body><h1>KAVLOR help</h1><p>Records readings.</p>"
                   "<h2 id=\"setup\">Setup menu</h2><p>Settings.</p>"
                   "<h3>Alarm</h3><p>Low and high levels.</p>"
                   "<h3>Scales</h3><p>The Y axis.</p>"
                   "<h2>Display menu</h2><p>Grid, cursors, legend.</p></body></html>");
    }
    void TearDown() override {
        // The pointer is checked because a test may end before a viewer exists. Closing happens
        // here, while the temporary directory is still there; the directory goes with the fixture
        // afterwards.
        if (QWidget* viewer = HelpViewerWindow()) viewer->close();
    }

    QTemporaryDir directory;
    QString file;
};

TEST_F(HelpTest, ContentsListTheHeadings) {
    ASSERT_EQ(SystemHelp(file.toUtf8().constData(), HELP_CONTENTS, 1, ""), HELP_NO_ERROR);
    QWidget* viewer = HelpViewerWindow();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    auto* tabs = viewer->findChild<QTabWidget*>();
    EXPECT_EQ(tabs->currentIndex(), 0);
    auto* contents = viewer->findChild<QTreeWidget*>();
    ASSERT_EQ(contents->topLevelItemCount(), 1);
    QTreeWidgetItem* top = contents->topLevelItem(0);
    EXPECT_EQ(top->text(0), "KAVLOR help");
    // Nesting follows the heading level: both h2 hang under the h1, and the two h3 belong to
    // "Setup menu", the h2 before them.
    ASSERT_EQ(top->childCount(), 2);
    EXPECT_EQ(top->child(0)->text(0), "Setup menu");
    EXPECT_EQ(top->child(0)->childCount(), 2);
    EXPECT_EQ(top->child(0)->child(0)->text(0), "Alarm");
    EXPECT_EQ(top->child(1)->text(0), "Display menu");
    EXPECT_TRUE(viewer->findChild<QTextBrowser*>()->toPlainText().contains("Records readings."));
}

TEST_F(HelpTest, PartialKeySearchShowsTheMatchingHeadings) {
    // "menu" occurs in "Setup menu" and "Display menu" but not in "KAVLOR help", "Alarm" or
    // "Scales", hence two matches, in document order.
    ASSERT_EQ(SystemHelp(file.toUtf8().constData(), HELP_PARTIALKEY, 0, "menu"), HELP_NO_ERROR);
    QWidget* viewer = HelpViewerWindow();
    EXPECT_EQ(viewer->findChild<QTabWidget*>()->currentIndex(), 1);
    EXPECT_EQ(viewer->findChild<QLineEdit*>()->text(), "menu");
    auto* matches = viewer->findChild<QListWidget*>();
    ASSERT_EQ(matches->count(), 2);
    EXPECT_EQ(matches->item(0)->text(), "Setup menu");
    EXPECT_EQ(matches->item(1)->text(), "Display menu");

    // An empty key lists every heading.
    SystemHelp(file.toUtf8().constData(), HELP_PARTIALKEY, 0, "");
    // The list fetched before the second call is read again, so the viewer must reuse its widgets.
    // The count is 1 + 2 + 2 headings.
    EXPECT_EQ(matches->count(), 5);
}

TEST_F(HelpTest, MissingFileIsSaidInTheViewer) {
    const QString missing = directory.filePath("none.hlp");
    // The error is returned and also shown: a viewer exists after the failure and its page names
    // the missing path.
    EXPECT_EQ(SystemHelp(missing.toUtf8().constData(), HELP_CONTENTS, 1, ""), HELP_FILE_NOT_FOUND);
    ASSERT_NE(HelpViewerWindow(), nullptr);
    EXPECT_TRUE(HelpViewerWindow()->findChild<QTextBrowser*>()->toPlainText().contains(missing));
    // The file exists here, so the refusal comes from the unknown command 77 alone.
    EXPECT_EQ(SystemHelp(file.toUtf8().constData(), 77, 0, ""), HELP_INVALID_ARGUMENT);
    EXPECT_EQ(SystemHelp(nullptr, HELP_CONTENTS, 0, ""), HELP_INVALID_ARGUMENT);
}

TEST_F(HelpTest, HelpFileSuppliedWithTheProgram) {
    ASSERT_EQ(SystemHelp(UI_GRAPH_RESOURCES "/kavlorgb.hhh", HELP_CONTENTS, 1, ""), HELP_NO_ERROR);
    auto* contents = HelpViewerWindow()->findChild<QTreeWidget*>();
    ASSERT_EQ(contents->topLevelItemCount(), 1);
    EXPECT_EQ(contents->topLevelItem(0)->text(0), "KAVLOR help");
    // A lower bound instead of an exact count lets sections be added to the supplied file without
    // breaking the test.
    EXPECT_GT(contents->topLevelItem(0)->childCount(), 5);

    // A link of its own contents list goes to the section.
    auto* page = HelpViewerWindow()->findChild<QTextBrowser*>();
    // The page must start at the top, or the later check for a position above 0 would prove
    // nothing about the link.
    EXPECT_EQ(page->verticalScrollBar()->value(), 0);
    emit page->anchorClicked(QUrl("#help"));
    EXPECT_GT(page->verticalScrollBar()->value(), 0);
    // A web link goes to the browser, never into the viewer.
    BrowserStandIn browser;
    QDesktopServices::setUrlHandler("https", &browser, "open");
    emit page->anchorClicked(QUrl("https://www.example.com/"));
    QDesktopServices::unsetUrlHandler("https");
    EXPECT_EQ(browser.opened, QList<QUrl>{QUrl("https://www.example.com/")});
    // Still scrolled to the section, so the web link did not reload or reset the page.
    EXPECT_GT(page->verticalScrollBar()->value(), 0);
}

TEST(WebBrowser, OpensOnlyWebAddresses) {
    BrowserStandIn browser;
    QDesktopServices::setUrlHandler("http", &browser, "open");
    QDesktopServices::setUrlHandler("https", &browser, "open");
    EXPECT_EQ(INET_LaunchDefaultWebBrowser("http://www.example.com/kavlor"), HELP_NO_ERROR);
    EXPECT_EQ(INET_LaunchDefaultWebBrowser("https://www.example.com/"), HELP_NO_ERROR);
    // Covers a local file, a bare path, a script, an http address without a host, an empty string
    // and a mail address.
    for (const char* refused : {"file:///etc/passwd", "/usr/bin/xterm", "javascript:alert(1)",
                                "http://", "", "mailto:a@example.com"})
        EXPECT_EQ(INET_LaunchDefaultWebBrowser(refused), HELP_BROWSER_REFUSED) << refused;
    EXPECT_EQ(INET_LaunchDefaultWebBrowser(nullptr), HELP_INVALID_ARGUMENT);
    ASSERT_EQ(browser.opened.size(), 2);
    EXPECT_EQ(browser.opened[0], QUrl("http://www.example.com/kavlor"));
    QDesktopServices::unsetUrlHandler("http");
    QDesktopServices::unsetUrlHandler("https");
}

} // namespace

#include "help_test.moc"
