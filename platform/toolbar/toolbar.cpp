/*
 * Puts rows of image buttons on panels and hands them to callers as integer handles. Calls on an
 * existing toolbar resolve the handle through Find, which drops entries whose panel or widget is
 * gone, and then work on the Toolbar widget. The widget keeps its actions in a vector in the same
 * order as Qt shows them, so position p is index p - 1. Each successful insertion ends in fit,
 * which settles the icon size and the size of the bar; bars that span their panel also run it when
 * the panel is resized.
 */
#include "toolbar.h"

#include "ui_extension.h"

#include <QAction>
#include <QEvent>
#include <QImageReader>
#include <QPixmap>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>

#include <map>
#include <vector>

namespace {

// A toolbar and its items in position order.
class Toolbar : public QToolBar {
  public:
    Toolbar(QWidget* panelWidget, int menuBar, bool maskImageBackground, bool fitPanelWidth)
        : QToolBar(panelWidget), menuBar_(menuBar), mask_(maskImageBackground),
          fitWidth_(fitPanelWidth) {
        setMovable(false);
        setFloatable(false);
        setAutoFillBackground(true);
        // The bar has to watch its parent, because a child widget gets no resize event of its own
        // when the panel changes size.
        if (fitWidth_) panelWidget->installEventFilter(this);
    }

    // Arguments are checked and the image is loaded before anything is added, so a refused call
    // leaves the bar as it was. Separators ignore the description, menu item and image, but their
    // callback kind must still be valid.
    int insert(int position, int kind, bool active, const QString& description, int callbackKind,
               int menuItem, const QString& imageFile) {
        if (kind != TOOLBAR_SEPARATOR && kind != TOOLBAR_COMMAND_BUTTON)
            return TOOLBAR_INVALID_ARGUMENT;
        if (callbackKind != TOOLBAR_CALLBACK_MENU_ITEM && callbackKind != TOOLBAR_CALLBACK_NONE)
            return TOOLBAR_INVALID_ARGUMENT;
        if (position < -1 || position > int(items_.size()) + 1) return TOOLBAR_INVALID_ARGUMENT;
        // Null means append. With 3 items, position 2 goes before the second one, -1, 0 and 4
        // append, and 5 has been refused above.
        QAction* before = position >= 1 && position <= int(items_.size())
                              ? items_[std::size_t(position - 1)]
                              : nullptr;
        QAction* action = nullptr;
        if (kind == TOOLBAR_SEPARATOR) {
            action = insertSeparator(before);
        } else {
            QImage image;
            if (imageFile.isEmpty() || !image.load(imageFile)) return TOOLBAR_IMAGE_NOT_LOADED;
            QPixmap picture = QPixmap::fromImage(image);
            if (mask_) {
                const QColor corner = image.pixelColor(0, 0);
                // Every pixel of the corner's colour becomes transparent, including those inside
                // the picture.
                picture.setMask(picture.createMaskFromColor(corner, Qt::MaskInColor));
            }
            action = new QAction(QIcon(picture), description, this);
            action->setToolTip(description);
            // Width and height grow separately: images of 16x24 and 32x16 give 32x24, which need
            // not be the size of a single image.
            imageSize_ = imageSize_.expandedTo(picture.size());
            if (callbackKind == TOOLBAR_CALLBACK_MENU_ITEM) {
                const int bar = menuBar_;
                connect(action, &QAction::triggered, this,
                        [bar, menuItem] { CallMenuItemCallback(bar, menuItem); });
            }
            insertAction(before, action);
            // Must follow insertAction, since widgetForAction finds a button only once the action
            // is on the bar.
            applyLook(action);
        }
        action->setEnabled(active);
        if (before)
            items_.insert(items_.begin() + (position - 1), action);
        else
            items_.push_back(action);
        fit();
        return TOOLBAR_NO_ERROR;
    }

    QAction* item(int position) const {
        return position >= 1 && position <= int(items_.size()) ? items_[std::size_t(position - 1)]
                                                               : nullptr;
    }
    int count() const { return int(items_.size()); }

    void setLook(int look) {
        look_ = look;
        for (QAction* action : items_)
            applyLook(action);
    }
    int look() const { return look_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The panel already has its new width when this event arrives. The event is only observed
        // and still reaches the panel.
        if (watched == parent() && event->type() == QEvent::Resize) fit();
        return QToolBar::eventFilter(watched, event);
    }

  private:
    void applyLook(QAction* action) {
        // A separator's widget is not a QToolButton, so the cast skips it.
        if (auto* button = qobject_cast<QToolButton*>(widgetForAction(action)))
            button->setAutoRaise(look_ == TOOLBAR_LOOK_FLAT);
    }

    // Every button stays on the bar: when the panel is too narrow for the images at their
    // own size, the buttons get smaller (never below a size whose pictures still read)
    // rather than hide behind an overflow arrow.
    void fit() {
        // Starting from full size on each call lets the icons grow back when the panel widens.
        setIconSize(imageSize_);
        if (fitWidth_) {
            const int room = parentWidget()->width() - x();
            // Shrinks the longer side by one pixel at a time until the bar fits or that side
            // reaches kSmallestImage. For 32x24 the first try is 31x23 and the last 12x9. Images
            // of 12 pixels or less are never shrunk.
            for (int side = std::max(imageSize_.width(), imageSize_.height());
                 side > kSmallestImage && sizeHint().width() > room; --side)
                setIconSize(imageSize_.scaled(side - 1, side - 1, Qt::KeepAspectRatio));
        }
        const QSize natural = sizeHint();
        // A bar at x 10 on a panel 300 wide gets 290. If it starts beyond the right edge the
        // result is negative, hence the clamp to 0 below.
        const int width = fitWidth_ ? parentWidget()->width() - x() : natural.width();
        resize(std::max(width, 0), natural.height());
    }

    static constexpr int kSmallestImage = 12;

    int menuBar_;
    bool mask_;
    bool fitWidth_;
    int look_ = TOOLBAR_LOOK_FLAT;
    QSize imageSize_{0, 0}; // the largest image's own size
    std::vector<QAction*> items_;
};

// The toolbar is a child of the panel widget and may be deleted along with it; QPointer then turns
// null instead of dangling.
struct Entry {
    int panel;
    QPointer<Toolbar> toolbar;
};

// Only ever counts up, so a stale handle does not come to mean a newer toolbar.
int gLastToolbar = 0;
std::map<int, Entry>& Toolbars() {
    static std::map<int, Entry> toolbars;
    return toolbars;
}

// The toolbar of a handle; a toolbar whose panel was discarded is gone with it.
Toolbar* Find(int toolbar) {
    auto found = Toolbars().find(toolbar);
    if (found == Toolbars().end()) return nullptr;
    Entry& entry = found->second;
    // Covers both a widget already deleted, where deleting null does nothing, and one that
    // outlived its panel number. The entry is erased last because the reference points into it.
    if (!entry.toolbar || !PanelWidget(entry.panel)) {
        delete entry.toolbar.data();
        Toolbars().erase(found);
        return nullptr;
    }
    return entry.toolbar;
}

} // namespace

int Toolbar_New(int panel, int menuBar, const char* title, int top, int left,
                int maskImageBackground, int fitPanelWidth, int* toolbar) {
    if (!toolbar) return TOOLBAR_INVALID_ARGUMENT;
    QWidget* panelWidget = PanelWidget(panel);
    if (!panelWidget) return UIE_INVALID_PANEL;
    auto* bar = new Toolbar(panelWidget, menuBar, maskImageBackground != 0, fitPanelWidth != 0);
    bar->setWindowTitle(QString::fromUtf8(title ? title : ""));
    // The left position matters to fit, which subtracts x() from the panel's width, so it is set
    // before any item can be inserted.
    bar->move(left, top);
    bar->hide();
    const int handle = ++gLastToolbar;
    Toolbars()[handle] = Entry{panel, bar};
    *toolbar = handle;
    return TOOLBAR_NO_ERROR;
}

int Toolbar_InsertItem(int toolbar, int position, int itemKind, int active, const char* description,
                       int callbackKind, int menuItem, const char* imageFile) {
    Toolbar* bar = Find(toolbar);
    if (!bar) return TOOLBAR_INVALID_TOOLBAR;
    // A null image name becomes an empty one, which a command button refuses as not loaded.
    return bar->insert(position, itemKind, active != 0,
                       QString::fromUtf8(description ? description : ""), callbackKind, menuItem,
                       QString::fromUtf8(imageFile ? imageFile : ""));
}

int Toolbar_SetAttribute(int toolbar, int attribute, int value) {
    Toolbar* bar = Find(toolbar);
    if (!bar) return TOOLBAR_INVALID_TOOLBAR;
    if (attribute != TOOLBAR_ATTR_BUTTON_LOOK ||
        (value != TOOLBAR_LOOK_FLAT && value != TOOLBAR_LOOK_RAISED))
        return TOOLBAR_INVALID_ARGUMENT;
    bar->setLook(value);
    return TOOLBAR_NO_ERROR;
}

int Toolbar_GetAttribute(int toolbar, int attribute, int* value) {
    Toolbar* bar = Find(toolbar);
    if (!bar) return TOOLBAR_INVALID_TOOLBAR;
    if (attribute != TOOLBAR_ATTR_BUTTON_LOOK || !value) return TOOLBAR_INVALID_ARGUMENT;
    *value = bar->look();
    return TOOLBAR_NO_ERROR;
}

int Toolbar_DimItem(int toolbar, int position, int dimmed) {
    Toolbar* bar = Find(toolbar);
    if (!bar) return TOOLBAR_INVALID_TOOLBAR;
    QAction* action = bar->item(position);
    if (!action) return TOOLBAR_INVALID_ARGUMENT;
    action->setEnabled(dimmed == 0);
    return TOOLBAR_NO_ERROR;
}

int Toolbar_GetItemState(int toolbar, int position, int* dimmed, int* itemKind) {
    Toolbar* bar = Find(toolbar);
    if (!bar) return TOOLBAR_INVALID_TOOLBAR;
    QAction* action = bar->item(position);
    if (!action) return TOOLBAR_INVALID_ARGUMENT;
    // Either output may be null when the caller wants just the other.
    if (dimmed) *dimmed = action->isEnabled() ? 0 : 1;
    if (itemKind) *itemKind = action->isSeparator() ? TOOLBAR_SEPARATOR : TOOLBAR_COMMAND_BUTTON;
    return TOOLBAR_NO_ERROR;
}

int Toolbar_GetNumItems(int toolbar, int* count) {
    Toolbar* bar = Find(toolbar);
    if (!bar) return TOOLBAR_INVALID_TOOLBAR;
    if (count) *count = bar->count();
    return TOOLBAR_NO_ERROR;
}

int Toolbar_Display(int toolbar) {
    Toolbar* bar = Find(toolbar);
    if (!bar) return TOOLBAR_INVALID_TOOLBAR;
    bar->show();
    // Lifts the bar above sibling widgets that overlap it on the panel.
    bar->raise();
    return TOOLBAR_NO_ERROR;
}

int Toolbar_Discard(int toolbar) {
    Toolbar* bar = Find(toolbar);
    if (!bar) return TOOLBAR_INVALID_TOOLBAR;
    // The entry goes first, so the handle is already stale while the widget is being destroyed.
    // The actions are children of the bar and go with it.
    Toolbars().erase(toolbar);
    delete bar;
    return TOOLBAR_NO_ERROR;
}

QToolBar* ToolbarWidget(int toolbar) {
    return Find(toolbar);
}
