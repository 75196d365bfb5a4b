// Printing a panel as its picture and printing text, redirected to PDF files by
// KAVLOR_PRINT_PDF; the files are read back with the poppler tools.
#include "printing.h"

#include "graph.h"
#include "popup_handler.h"
#include "ui.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Does nothing and returns 0 for every event. The tests register it under its own name before they
// load the panel.
int GraphCallback(int, int, int, void*, int, int) {
    return 0;
}

// Runs a poppler tool; returns its standard output.
QString RunTool(const QString& program, const QStringList& arguments) {
    // Waits up to 30 seconds. The checks are non-fatal, so after a failure the caller still gets
    // whatever output there was.
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(30000)) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The environment variable, the popup handler and the print attributes belong to the process, not
// to the fixture. SetUp therefore puts all of them into a known state before each test, and
// TearDown gives back the first two.
class PrintingTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(output.isValid());
        // With KEEP_PRINTS set to any non-empty text the directory stays after the test, so the
        // PDF files can be looked at.
        output.setAutoRemove(qEnvironmentVariableIsEmpty("KEEP_PRINTS"));
        setenv("KAVLOR_PRINT_PDF", output.path().toLocal8Bit().constData(), 1);
        // The handler records each popup and reads dialogAnswer at the moment of the call, so a
        // test can change the answer after SetUp. It captures this fixture, which is why TearDown
        // must put the previous handler back.
        previousHandler = SetPopupHandler([this](const PopupRequest& request) {
            popups.push_back(request.kind);
            return PopupAnswer{dialogAnswer, {}};
        });
        // Attributes keep their values between prints; without this reset the landscape test would
        // leave its 2500 by 1900 area to the tests after it.
        SetPrintAttribute(ATTR_PRINT_AREA_WIDTH, VAL_USE_PRINTER_DEFAULT);
        SetPrintAttribute(ATTR_PRINT_AREA_HEIGHT, VAL_USE_PRINTER_DEFAULT);
        SetPrintAttribute(ATTR_XOFFSET, VAL_CENTER_ON_PAGE);
        SetPrintAttribute(ATTR_ORIENTATION, VAL_PORTRAIT);
    }
    void TearDown() override {
        SetPopupHandler(previousHandler);
        unsetenv("KAVLOR_PRINT_PDF");
    }

    // Sorted by name, which for the zero-padded numbers is also the order of printing.
    QStringList printed() const {
        return QDir(output.path()).entryList({"*.pdf"}, QDir::Files, QDir::Name);
    }

    QTemporaryDir output;
    PopupHandler previousHandler;
    std::vector<PopupKind> popups;
    // 1 lets the print go ahead, 0 cancels it.
    int dialogAnswer = 1;
};

TEST_F(PrintingTest, PanelPrintsAsItsPictureInLandscape) {
    RegisterCallback("GraphCallback", GraphCallback);
    const int panel = LoadPanel(0, UI_GRAPH_TEST_UIR, 1);
    ASSERT_GT(panel, 0);
    SetPanelAttribute(panel, ATTR_WIDTH, 400);
    SetPanelAttribute(panel, ATTR_HEIGHT, 300);
    std::vector<double> y(200);
    // A sawtooth from 0 to 49, repeated four times over the 200 points, spreads the curve over the
    // plot so that it leaves plenty of red pixels.
    for (std::size_t i = 0; i < y.size(); ++i)
        y[i] = double(i % 50);
    ASSERT_GT(PlotY(panel, 3, y.data(), int(y.size()), 0xFF0000), 0);

    // The settings of a window print: a 250 mm x 190 mm landscape area at the left edge.
    SetPrintAttribute(ATTR_PRINT_AREA_WIDTH, 2500);
    // Lengths are in tenths of a millimetre: 1900 is 190 mm.
    SetPrintAttribute(ATTR_PRINT_AREA_HEIGHT, 1900);
    SetPrintAttribute(ATTR_XOFFSET, 0);
    SetPrintAttribute(ATTR_ORIENTATION, VAL_LANDSCAPE);
    ASSERT_EQ(PrintPanel(panel, "", 1, 1, 1), PRINT_NO_ERROR);
    EXPECT_EQ(popups, std::vector<PopupKind>{PopupKind::Print});
    ASSERT_EQ(printed(), QStringList{"print-0001.pdf"});

    const QString pdf = QDir(output.path()).filePath("print-0001.pdf");
    const QString info = RunTool("pdfinfo", {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\b"))) << info.toStdString();
    const QString prefix = QDir(output.path()).filePath("page");
    // A low resolution keeps the pixel loop short. The tool appends the page number to the prefix,
    // and with a single page that gives "-1"; a document of ten or more pages would get padded
    // numbers and another file name.
    RunTool("pdftoppm", {"-r", "60", "-png", pdf, prefix});
    const QImage page(prefix + "-1.png");
    ASSERT_FALSE(page.isNull());
    EXPECT_GT(page.width(), page.height()); // landscape

    // Not blank: the red curve and the grey plot area are on the page.
    int red = 0, grey = 0;
    for (int py = 0; py < page.height(); ++py)
        for (int px = 0; px < page.width(); ++px) {
            const QColor c = page.pixelColor(px, py);
            // Comparing channels instead of exact colours also counts smoothed edges: half red
            // over the grey is about (223, 96, 96), a difference of 127, while plain grey gives 0.
            if (c.red() - c.green() > 60 && c.red() - c.blue() > 60) ++red;
            // Each channel may lie from 181 to 203 around 0xC0, which is 192.
            if (std::abs(c.red() - 0xC0) < 12 && std::abs(c.green() - 0xC0) < 12 &&
                std::abs(c.blue() - 0xC0) < 12)
                ++grey;
        }
    EXPECT_GT(red, 20);
    EXPECT_GT(grey, page.width() * page.height() / 10);
    DiscardPanel(panel);
}

TEST_F(PrintingTest, CancelledDialogPrintsNothing) {
    RegisterCallback("GraphCallback", GraphCallback);
    const int panel = LoadPanel(0, UI_GRAPH_TEST_UIR, 1);
    dialogAnswer = 0;
    EXPECT_EQ(PrintPanel(panel, "", 1, 1, 1), PRINT_CANCELLED);
    EXPECT_TRUE(printed().isEmpty());
    // Without the dialog nothing is asked.
    popups.clear();
    // The last argument turns the dialog off. dialogAnswer is still 0 here, yet the print goes
    // through.
    EXPECT_EQ(PrintPanel(panel, "", 1, 1, 0), PRINT_NO_ERROR);
    EXPECT_TRUE(popups.empty());
    // One file in total, so the cancelled attempt left none behind.
    EXPECT_EQ(printed().size(), 1);
    DiscardPanel(panel);
    // A discarded panel's handle is refused before anything is printed or asked.
    EXPECT_EQ(PrintPanel(panel, "", 1, 1, 0), UIE_INVALID_PANEL);
}

TEST_F(PrintingTest, TextBufferReadsBackLineByLine) {
    std::string text = "   N°    Date     Time    CH1(A)   CH1(Hz)  \n\n";
    std::vector<std::string> lines;
    for (int i = 1; i <= 3; ++i) {
        char line[64];
        // The row number is also the last digit of the seconds, so every row differs and a lost or
        // swapped one shows. A row is 44 characters long and fits the buffer.
        std::snprintf(line, sizeof line, "%5d 18-03-2010 09:05:0%d  12.34     50.00  ", i, i);
        lines.push_back(line);
        text += line;
        text += "\n";
    }
    ASSERT_EQ(PrintTextBuffer(text.c_str(), ""), PRINT_NO_ERROR);
    ASSERT_EQ(printed().size(), 1);
    const QString read =
        RunTool("pdftotext", {"-layout", QDir(output.path()).filePath(printed().front()), "-"});
    // The text tool lays the columns out anew, so blanks are compared as one.
    QStringList readLines = read.split('\n');
    for (QString& line : readLines)
        line = line.simplified();
    // Drops the blank line after the heading and what remains of the page break at the end,
    // leaving one heading and three rows.
    readLines.removeAll("");
    ASSERT_EQ(readLines.size(), 4) << read.toStdString();
    EXPECT_EQ(readLines[0].toStdString(), "N° Date Time CH1(A) CH1(Hz)");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(readLines[i + 1].toStdString(),
                  QString::fromStdString(lines[i]).simplified().toStdString());
}

TEST_F(PrintingTest, LongTextTakesSeveralPagesAndLosesNothing) {
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    text += std::string(250, 'x') + "END\n"; // wider than the page: goes on in the next line
    ASSERT_EQ(PrintTextBuffer(text.c_str(), ""), PRINT_NO_ERROR);
    const QString pdf = QDir(output.path()).filePath(printed().front());
    const QString info = RunTool("pdfinfo", {pdf});
    // If the pattern is not found the captured text is empty and converts to 0, so the check below
    // fails.
    const auto pages = QRegularExpression("Pages:\\s+(\\d+)").match(info).captured(1).toInt();
    EXPECT_GE(pages, 3);
    const QString read = RunTool("pdftotext", {pdf, "-"});
    EXPECT_TRUE(read.contains("line 0\n"));
    EXPECT_TRUE(read.contains("line 299\n"));
    // The input lines end in CR LF; the carriage return must count as part of the line end and not
    // be printed as a character.
    EXPECT_FALSE(read.contains('\r'));
    // The long line comes back in pieces, so the x characters are counted over the whole text. No
    // other line contains an x, and 250 means that none was lost at a wrap.
    EXPECT_EQ(QString(read).remove(QRegularExpression("[^x]")).size(), 250);
    EXPECT_TRUE(read.contains("END"));
}

TEST_F(PrintingTest, NamedOutputFileAndNumbering) {
    const QString named = QDir(output.path()).filePath("named.pdf");
    // A given file name is used as it stands and takes no number, so the next unnamed print is
    // still 0001.
    ASSERT_EQ(PrintTextBuffer("one\n", named.toUtf8().constData()), PRINT_NO_ERROR);
    EXPECT_TRUE(QFileInfo::exists(named));
    ASSERT_EQ(PrintTextBuffer("two\n", ""), PRINT_NO_ERROR);
    ASSERT_EQ(PrintTextBuffer("three\n", ""), PRINT_NO_ERROR);
    EXPECT_EQ(printed(), (QStringList{"named.pdf", "print-0001.pdf", "print-0002.pdf"}));
    EXPECT_EQ(PrintTextBuffer(nullptr, ""), PRINT_INVALID_ARGUMENT);
}

// Needs no fixture, since nothing is printed. It covers a width of zero, an orientation outside
// the known values and an unknown attribute, then reads a valid setting back.
TEST(PrintAttributes, RangeChecks) {
    EXPECT_EQ(SetPrintAttribute(ATTR_PRINT_AREA_WIDTH, 0), PRINT_INVALID_ARGUMENT);
    EXPECT_EQ(SetPrintAttribute(ATTR_ORIENTATION, 5), PRINT_INVALID_ARGUMENT);
    EXPECT_EQ(SetPrintAttribute(9999, 1), PRINT_INVALID_ARGUMENT);
    ASSERT_EQ(SetPrintAttribute(ATTR_XRESOLUTION, VAL_USE_PRINTER_DEFAULT), 0);
    int value = 0;
    GetPrintAttribute(ATTR_XRESOLUTION, &value);
    EXPECT_EQ(value, VAL_USE_PRINTER_DEFAULT);
}

} // namespace
