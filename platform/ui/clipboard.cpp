#include "clipboard.h"

#include "ui.h"
#include "ui_extension.h"

#include <qcustomplot.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QPixmap>
#include <QWidget>

int GetPanelPicture(int panel, QImage* picture) {
    QWidget* widget = PanelWidget(panel);
    if (!widget) return UIE_INVALID_PANEL;
    // Graphs draw at the next pass of the event loop; the picture shows them as they are now.
    for (QCustomPlot* plot : widget->findChildren<QCustomPlot*>())
        if (plot->isVisibleTo(widget)) plot->replot(QCustomPlot::rpImmediateRefresh);
    const QImage image = widget->grab().toImage();
    if (picture) *picture = image;
    return UIE_NO_ERROR;
}

int ClipboardPutPanelPicture(int panel) {
    QImage picture;
    const int status = GetPanelPicture(panel, &picture);
    if (status < 0) return status;
    QGuiApplication::clipboard()->setImage(picture);
    return UIE_NO_ERROR;
}
