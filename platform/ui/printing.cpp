/*
 * Draws panels and plain text onto a QPrinter and keeps the settings that panel prints use. Both
 * print functions take the same path: make a printer, set its orientation, let ChooseOutput pick a
 * file or device, then paint and report whether the painter ended well. The output must be settled
 * before painting begins, because a printer's format and file cannot change during a job. Panel
 * prints read the shared settings at the time of the call; text prints ignore them and use
 * portrait at the printer's own resolution.
 */
#include "printing.h"

#include "clipboard.h"
#include "popup_handler.h"
#include "ui.h"
#include "ui_extension.h"
#include "ui_internal.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QImage>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

struct PrintSettings {
    int areaWidth = VAL_USE_PRINTER_DEFAULT;
    int areaHeight = VAL_USE_PRINTER_DEFAULT;
    int xOffset = VAL_CENTER_ON_PAGE;
    int yOffset = VAL_CENTER_ON_PAGE;
    int orientation = VAL_PORTRAIT;
    int xResolution = VAL_USE_PRINTER_DEFAULT;
    int yResolution = VAL_USE_PRINTER_DEFAULT;
};

// One set for the whole process: a value stays in force for later panel prints until it is set
// again.
PrintSettings gSettings;

// The directory that KAVLOR_PRINT_PDF names, or "" when prints go to the printer.
QString PdfDirectory() {
    // Read afresh on each call, and an empty value counts as unset.
    const char* directory = std::getenv("KAVLOR_PRINT_PDF");
    return directory && *directory ? QString::fromLocal8Bit(directory) : QString();
}

// The next free "print-NNNN.pdf" of the directory.
QString NextPdfFile(const QString& directory) {
    QDir dir(directory);
    dir.mkpath(".");
    // The first gap is taken: with 0001 and 0003 present the result is print-0002.pdf. Four digits
    // are a minimum width, so numbering simply continues with print-10000.pdf. The file is not
    // created here, so the name stays free until the print is written.
    for (int number = 1;; ++number) {
        const QString name = QString("print-%1.pdf").arg(number, 4, 10, QChar('0'));
        if (!dir.exists(name)) return dir.filePath(name);
    }
}

// Points the printer at its output, the first of: the file the program names, the file the
// user chose in the print dialog (print to file), the KAVLOR_PRINT_PDF directory, the printer.
bool ChooseOutput(QPrinter& printer, const char* fileName) {
    QString file = QString::fromUtf8(fileName ? fileName : "");
    // Both conditions matter: on a machine without a printer, Qt starts a QPrinter in PDF format
    // with no file name, and that is not a choice made by the user.
    if (file.isEmpty() && printer.outputFormat() == QPrinter::PdfFormat &&
        !printer.outputFileName().isEmpty())
        return true; // the dialog's choice: our printers are made with no output file
    if (file.isEmpty() && !PdfDirectory().isEmpty()) file = NextPdfFile(PdfDirectory());
    if (!file.isEmpty()) {
        // Set explicitly so that a file name with any extension still gets PDF content.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        return true;
    }
    // With no file and no printer installed there is nowhere to print, which callers report as
    // PRINT_FAILED.
    if (QPrinterInfo::availablePrinters().isEmpty()) return false;
    printer.setOutputFormat(QPrinter::NativeFormat);
    return true;
}

// An inch is 254 tenths of a millimetre, so 2540 tenths at 300 dpi give 3000 dots.
double MillimetresToDots(int tenths, int dpi) {
    return tenths / 254.0 * dpi;
}

} // namespace

// Values are checked before they are stored, so a rejected call leaves the earlier setting
// untouched. A size or resolution of 0 is refused, while an offset of 0 is valid and means the
// edge of the printable area.
int SetPrintAttribute(int attribute, int value) {
    auto sizeOrDefault = [](int v) { return v > 0 || v == VAL_USE_PRINTER_DEFAULT; };
    auto offsetOrCentre = [](int v) { return v >= 0 || v == VAL_CENTER_ON_PAGE; };
    switch (attribute) {
    case ATTR_PRINT_AREA_WIDTH:
        if (!sizeOrDefault(value)) return PRINT_INVALID_ARGUMENT;
        gSettings.areaWidth = value;
        return PRINT_NO_ERROR;
    case ATTR_PRINT_AREA_HEIGHT:
        if (!sizeOrDefault(value)) return PRINT_INVALID_ARGUMENT;
        gSettings.areaHeight = value;
        return PRINT_NO_ERROR;
    case ATTR_XOFFSET:
        if (!offsetOrCentre(value)) return PRINT_INVALID_ARGUMENT;
        gSettings.xOffset = value;
        return PRINT_NO_ERROR;
    case ATTR_YOFFSET:
        if (!offsetOrCentre(value)) return PRINT_INVALID_ARGUMENT;
        gSettings.yOffset = value;
        return PRINT_NO_ERROR;
    case ATTR_ORIENTATION:
        if (value != VAL_PORTRAIT && value != VAL_LANDSCAPE) return PRINT_INVALID_ARGUMENT;
        gSettings.orientation = value;
        return PRINT_NO_ERROR;
    case ATTR_XRESOLUTION:
    case ATTR_YRESOLUTION:
        if (!sizeOrDefault(value)) return PRINT_INVALID_ARGUMENT;
        (attribute == ATTR_XRESOLUTION ? gSettings.xResolution : gSettings.yResolution) = value;
        return PRINT_NO_ERROR;
    default: return PRINT_INVALID_ARGUMENT;
    }
}

// For an unknown attribute *value is left as it was.
int GetPrintAttribute(int attribute, int* value) {
    if (!value) return PRINT_INVALID_ARGUMENT;
    switch (attribute) {
    case ATTR_PRINT_AREA_WIDTH: *value = gSettings.areaWidth; break;
    case ATTR_PRINT_AREA_HEIGHT: *value = gSettings.areaHeight; break;
    case ATTR_XOFFSET: *value = gSettings.xOffset; break;
    case ATTR_YOFFSET: *value = gSettings.yOffset; break;
    case ATTR_ORIENTATION: *value = gSettings.orientation; break;
    case ATTR_XRESOLUTION: *value = gSettings.xResolution; break;
    case ATTR_YRESOLUTION: *value = gSettings.yResolution; break;
    default: return PRINT_INVALID_ARGUMENT;
    }
    return PRINT_NO_ERROR;
}

int PrintPanel(int panel, const char* fileName, int scaleToArea, int wholePanel, int showDialog) {
    QWidget* widget = PanelWidget(panel);
    if (!widget) return UIE_INVALID_PANEL;

    QPrinter printer(QPrinter::HighResolution);
    // The default is negative, so any resolution that was set wins over it: 300 and 600 give 600,
    // and two defaults leave the printer's own.
    const int resolution = std::max(gSettings.xResolution, gSettings.yResolution);
    if (resolution > 0) printer.setResolution(resolution);
    printer.setPageOrientation(gSettings.orientation == VAL_LANDSCAPE ? QPageLayout::Landscape
                                                                      : QPageLayout::Portrait);
    // The dialog comes before ChooseOutput, which looks for a file chosen there, and before the
    // page is measured, since the user may change paper, orientation or resolution.
    if (showDialog) {
        PopupRequest request;
        request.kind = PopupKind::Print;
        request.title = ui_detail::LayerText(ui_detail::UiText::Print).toStdString();
        request.printer = &printer;
        if (RunPopup(request).result != 1) return PRINT_CANCELLED;
    }
    if (!ChooseOutput(printer, fileName)) return PRINT_FAILED;

    // The picture: the whole client area, or only what the screen shows of it.
    QImage picture;
    GetPanelPicture(panel, &picture);
    const QRect visible = widget->visibleRegion().boundingRect();
    // The visible region is in logical pixels and the image in device pixels, so a ratio of 2
    // turns 100 by 50 into 200 by 100. A panel with nothing visible is printed whole.
    if (!wholePanel && !visible.isEmpty())
        picture = picture.copy(QRect(visible.topLeft() * picture.devicePixelRatio(),
                                     visible.size() * picture.devicePixelRatio()));
    const QSizeF source = picture.deviceIndependentSize();
    if (source.isEmpty()) return PRINT_FAILED;

    // Declared after the printer so that it is destroyed first, also on an early return.
    QPainter painter;
    if (!painter.begin(&printer)) return PRINT_FAILED;
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    const int dpi = printer.resolution();
    QSizeF area(
        gSettings.areaWidth > 0 ? MillimetresToDots(gSettings.areaWidth, dpi) : page.width(),
        gSettings.areaHeight > 0 ? MillimetresToDots(gSettings.areaHeight, dpi) : page.height());
    // An area larger than the page is cut back to it, width and height separately.
    area = area.boundedTo(page.size());

    const double screenScale = dpi / 96.0;
    // The smaller ratio keeps the shape. At 600 dpi, a 400 by 300 picture in an area of 4800 by
    // 6000 dots gives min(12, 20) = 12. Without scaleToArea the screen scale of 600 / 96 = 6.25
    // limits it, for 2500 by 1875 dots.
    double scale = std::min(area.width() / source.width(), area.height() / source.height());
    if (!scaleToArea) scale = std::min(scale, screenScale);
    const QSizeF printed(source.width() * scale, source.height() * scale);
    // Centring uses the page, not the print area: 2500 dots on a page 4800 wide start at 1150.
    const double left = gSettings.xOffset == VAL_CENTER_ON_PAGE
                            ? (page.width() - printed.width()) / 2
                            : MillimetresToDots(gSettings.xOffset, dpi);
    const double top = gSettings.yOffset == VAL_CENTER_ON_PAGE
                           ? (page.height() - printed.height()) / 2
                           : MillimetresToDots(gSettings.yOffset, dpi);

    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(left, top), printed), picture, QRectF(picture.rect()));
    return painter.end() ? PRINT_NO_ERROR : PRINT_FAILED;
}

int PrintTextBuffer(const char* text, const char* outputFile) {
    if (!text) return PRINT_INVALID_ARGUMENT;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Portrait);
    if (!ChooseOutput(printer, outputFile)) return PRINT_FAILED;

    QPainter painter;
    if (!painter.begin(&printer)) return PRINT_FAILED;
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::Monospace);
    font.setPointSizeF(8.0);
    painter.setFont(font);
    // Measured for the printer, because the same point size covers far more dots there than on
    // screen.
    const QFontMetricsF metrics(font, &printer);
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    const double lineHeight = metrics.lineSpacing();
    // At least one column, since a step of 0 would keep the splitting loop below from ever
    // advancing.
    const int columns = std::max(1, int(page.width() / metrics.horizontalAdvance(QChar('M'))));
    const int linesPerPage = std::max(1, int(page.height() / lineHeight));

    QString all = QString::fromUtf8(text);
    all.remove(QChar('\r'));
    QStringList lines = all.split(QChar('\n'));
    // "a\nb\n" therefore prints two lines, while "a\n\n" keeps its one blank line.
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast(); // the final "\n"

    int row = 0;
    // The page break comes before a row is drawn, not after, so text that exactly fills a page
    // does not add an empty one.
    auto printRow = [&](const QString& row_text) {
        if (row == linesPerPage) {
            if (!printer.newPage()) return false;
            row = 0;
        }
        // drawText places the baseline, so the ascent is added to keep the first row inside the
        // page.
        painter.drawText(QPointF(0, row * lineHeight + metrics.ascent()), row_text);
        ++row;
        return true;
    };
    for (const QString& line : lines) {
        // The loop below makes no pass for an empty line, so blank lines are printed here to keep
        // their row.
        if (line.isEmpty()) {
            if (!printRow(line)) return PRINT_FAILED;
            continue;
        }
        // A line of 200 characters with 80 columns prints as rows of 80, 80 and 40.
        for (qsizetype start = 0; start < line.size(); start += columns)
            if (!printRow(line.mid(start, columns))) return PRINT_FAILED;
    }
    return painter.end() ? PRINT_NO_ERROR : PRINT_FAILED;
}
