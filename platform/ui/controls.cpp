// Controls: the widgets of each kind, their values, attributes and list items, controls made
// and discarded at run time, timers, and the extension points for the kits' own widgets.
#include "ui_internal.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QByteArrayView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QWidgetAction>

#include <algorithm>
#include <climits>
#include <cmath>

namespace ui_detail {

// ---------------------------------------------------------------------------------------
// The list model
// ---------------------------------------------------------------------------------------

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Whether Qt reads UTF-8 bytes back as they are: valid UTF-8 that does not begin with a byte
// order mark, which QString::fromUtf8 drops.
bool ReadBackAsGiven(std::string_view utf8) {
    // The check reads the bytes in place and builds no QString, so an ordinary label costs one
    // scan. ListItemOf and AppendListItems keep the bytes as they are when it holds and store
    // ReadBack's text otherwise, so a kept label matches what the view will show.
    return QByteArrayView(utf8.data(), static_cast<qsizetype>(utf8.size())).isValidUtf8() &&
           !utf8.starts_with(kByteOrderMark);
}

// What Qt reads back of UTF-8 bytes: a malformed sequence made U+FFFD, a leading byte order mark
// dropped.
std::string ReadBack(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toStdString();
}

// The label as Qt shows it.
QString ListLabelText(std::string_view label) {
    // A kept label begins with a byte order mark only when its text did (one that followed the
    // mark QString::fromUtf8 dropped): read here, it would be dropped again.
    qsizetype marks = 0;
    // With a kept label of one mark and "A", the loop strips the mark and counts 1, fromUtf8 reads
    // "A", and the mark is put back in front as U+FEFF. Without the count the shown text would
    // lack a character that the kept label has.
    for (; label.starts_with(kByteOrderMark); ++marks)
        label.remove_prefix(kByteOrderMark.size());
    QString text = QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size()));
    if (marks > 0) text.prepend(QString(marks, QChar(0xFEFF)));
    return text;
}

} // namespace

// The model is a flat list: Qt asks for the children of a line by passing a valid parent, and the
// answer must be 0 or the lines would look like a tree.
int ItemListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(items_.size());
}

// Labels are kept as UTF-8 and turned into a QString when the view asks for a line, so a long
// table pays for the lines it shows. UserRole carries the program's value, and other roles return
// an invalid QVariant, which leaves the view its defaults.
QVariant ItemListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(items_.size())) return {};
    if (role == Qt::DisplayRole) return ListLabelText(items_[index.row()].label);
    if (role == Qt::UserRole) return items_[index.row()].value;
    return {};
}

// The index may run from 0 to the row count, the latter meaning the end, and is not checked here:
// InsertListItem does that. The begin and end calls must enclose the change to items_, because
// views adjust their own indexes from them.
void ItemListModel::insert(int index, ListItem item) {
    beginInsertRows({}, index, index);
    items_.insert(items_.begin() + index, std::move(item));
    endInsertRows();
}

// An empty batch returns early, since Qt's row range is inclusive and a last row below the first
// is not allowed.
void ItemListModel::append(std::vector<ListItem> items) {
    if (items.empty()) return;
    const int first = rowCount();
    // Rows are announced by first and last: three items added to a list of five are rows 5 to 7.
    beginInsertRows({}, first, first + static_cast<int>(items.size()) - 1);
    if (items_.empty())
        items_ = std::move(items); // a file's lines into a cleared table: taken whole
    else
        items_.insert(items_.end(), std::make_move_iterator(items.begin()),
                      std::make_move_iterator(items.end()));
    endInsertRows();
}

// The number of rows stays the same, so the view keeps its selection and position and redraws one
// line. The caller must have checked the index.
void ItemListModel::replace(int index, ListItem item) {
    items_[index] = std::move(item);
    emit dataChanged(this->index(index), this->index(index));
}

// The range told to Qt includes its last row while the erase range does not: index 2 and count 3
// announce rows 2 to 4 and erase up to, but not including, 5. The caller has already cut the count
// to the rows there are.
void ItemListModel::remove(int index, int count) {
    if (count <= 0) return;
    beginRemoveRows({}, index, index + count - 1);
    items_.erase(items_.begin() + index, items_.begin() + index + count);
    endRemoveRows();
}

// A reset makes attached views drop their current line and selection, so CopyState sets the
// selection again after this call.
void ItemListModel::assign(std::vector<ListItem> items) {
    beginResetModel();
    items_ = std::move(items);
    endResetModel();
}

void ItemListModel::clear() {
    beginResetModel();
    items_ = {}; // its memory too: a cleared table of 30000 lines holds none of it
    endResetModel();
}

namespace {

// ---------------------------------------------------------------------------------------
// Kinds
// ---------------------------------------------------------------------------------------

struct KindName {
    int kind;
    const char* name;
};
// The order matters where a kind has two names: KindNameOf takes the first match, so a list box
// made by NewCtrl is a "listbox" with the application's font. With "table" listed first it would
// get the fixed-pitch font that CreateControl gives to that name.
constexpr KindName kKinds[] = {
    {CTRL_COMMAND_BUTTON, "command"},
    {CTRL_CHECK_BOX, "checkbox"},
    {CTRL_BINARY_SWITCH, "binary"},
    {CTRL_NUMERIC, "numeric"},
    {CTRL_COLOR_NUMERIC, "color"},
    {CTRL_RING, "ring"},
    {CTRL_LIST_BOX, "listbox"},
    {CTRL_LIST_BOX, "table"},
    {CTRL_STRING, "string"},
    {CTRL_TEXT_BOX, "textbox"},
    {CTRL_TEXT_MSG, "textmsg"},
    {CTRL_DECORATION, "decoration"},
    {CTRL_PICTURE, "picture"},
    {CTRL_SLIDE, "slide"},
    {CTRL_TIMER, "timer"},
};

// Null means a kind without an entry, such as CTRL_EXTENSION, which NewCtrl therefore refuses to
// make: a kit's widget needs its registered name, not a number.
const char* KindNameOf(int kind) {
    for (const KindName& entry : kKinds)
        if (entry.kind == kind) return entry.name;
    return nullptr;
}

// A static inside a function is built at the first call, so a kit may register from its own static
// initialisers whatever order the files are initialised in. The two lists below work the same way.
std::map<QString, ControlFactory>& Factories() {
    static std::map<QString, ControlFactory> factories;
    return factories;
}

// Handlers are asked in the order they were registered, and the first that answers something other
// than UIE_INVALID_ATTRIBUTE settles the call.
std::vector<std::pair<AttributeSetter, AttributeGetter>>& AttributeHandlers() {
    static std::vector<std::pair<AttributeSetter, AttributeGetter>> handlers;
    return handlers;
}

// DuplicateControls tries these in order of registration and takes the first widget returned; null
// means that the duplicator does not know the widget.
std::vector<WidgetDuplicator>& Duplicators() {
    static std::vector<WidgetDuplicator> duplicators;
    return duplicators;
}

// These kinds get a QLabel of their own above the body. Command buttons and check boxes carry the
// label inside the widget instead, and a text message shows it as its text when the definition
// gives no value.
bool HasSeparateLabel(int kind) {
    switch (kind) {
    case CTRL_BINARY_SWITCH:
    case CTRL_NUMERIC:
    case CTRL_COLOR_NUMERIC:
    case CTRL_SLIDE:
    case CTRL_RING:
    case CTRL_LIST_BOX:
    case CTRL_STRING:
    case CTRL_TEXT_BOX:
    case CTRL_EXTENSION: return true;
    default: return false;
    }
}

// The two kinds store their items differently: a ring in its QComboBox, a list box in an
// ItemListModel. The list functions check for either kind and then branch on CTRL_RING.
bool IsListKind(int kind) {
    return kind == CTRL_RING || kind == CTRL_LIST_BOX;
}

// ---------------------------------------------------------------------------------------
// Widgets of our own
// ---------------------------------------------------------------------------------------

// A numeric control: shows its value with the control's precision and format in the C
// locale, whatever the user's locale.
class NumericBox : public QDoubleSpinBox {
  public:
    explicit NumericBox(QWidget* parent) : QDoubleSpinBox(parent) {}
    // These three fields are copied from the control by ApplyNumericSettings and affect the text
    // alone. The box itself holds up to 15 decimals, so the shown precision does not round the
    // value.
    int precision = 0;
    int format = VAL_DECIMAL_FORMAT;
    bool integer = true;
    // The value 1234.5 at precision 2 reads "1234.50" in decimal format and "1.23e+03" in
    // scientific. An integer control ignores both precision and format.
    QString textFromValue(double value) const override {
        if (integer) return QString::number(ToInt(value));
        if (format == VAL_ENGINEERING_FORMAT) return EngineeringText(value, precision);
        return QString::number(value, format == VAL_SCIENTIFIC_FORMAT ? 'e' : 'f', precision);
    }
    // It must read what textFromValue writes, hence the C locale here too: with a user's locale of
    // decimal commas, "1.5" might not be read as one and a half.
    double valueFromText(const QString& text) const override {
        return QLocale::c().toDouble(text.trimmed());
    }
    // Intermediate lets the user go on typing, while Invalid makes the box refuse the keystroke.
    // An empty field and a lone sign must be Intermediate, or the user could not clear the field
    // or begin a negative number. The range is not looked at here.
    QValidator::State validate(QString& text, int&) const override {
        const QString trimmed = text.trimmed();
        if (trimmed.isEmpty() || trimmed == "-" || trimmed == "+") return QValidator::Intermediate;
        bool ok = false;
        QLocale::c().toDouble(trimmed, &ok);
        if (ok) return QValidator::Acceptable;
        // Partial numbers such as "1e" or "1." are still being typed.
        static const QRegularExpression partial("^[+-]?[0-9]*\\.?[0-9]*([eE][+-]?[0-9]*)?$");
        // "1e" is no number yet but matches the pattern, so typing can go on to "1e5"; "1x"
        // matches nothing and is refused.
        return partial.match(trimmed).hasMatch() ? QValidator::Intermediate : QValidator::Invalid;
    }
};

// The colours offered by a colour numeric.
constexpr int kPaletteColumns = 8;
// Colours are written 0xRRGGBB and laid out in the order given, eight to a row, so the 32 entries
// fill four rows.
constexpr int kPalette[] = {
    0x000000, 0x404040, 0x808080, 0xA0A0A0, 0xC0C0C0, 0xE0E0E0, 0xFFFFFF, 0x800000,
    0xFF0000, 0xFF8080, 0x808000, 0xFFFF00, 0xFFFF80, 0x008000, 0x00FF00, 0x80FF80,
    0x008080, 0x00FFFF, 0x80FFFF, 0x000080, 0x0000FF, 0x8080FF, 0x800080, 0xFF00FF,
    0xFF80FF, 0x804000, 0xFF8000, 0xFFC080, 0x004080, 0x0080FF, 0x408080, 0x8000FF,
};

// The button holds the panel and control ids, not a pointer to the record, and looks the control
// up at each use, so one discarded in the meantime is simply not found. The colour lives in the
// record: SetValue writes it there and asks for a repaint, and paintEvent reads it.
class ColorButton : public QToolButton {
  public:
    ColorButton(QWidget* parent, int panel, int id) : QToolButton(parent), panel_(panel), id_(id) {
        setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(this);
        // QWidgetAction lets a menu hold an arbitrary widget, here the grid of swatches. The
        // parents chain from the button through the menu to the grid, so the whole popup is
        // deleted with the button.
        auto* action = new QWidgetAction(menu);
        auto* grid = new QWidget(menu);
        auto* layout = new QGridLayout(grid);
        layout->setSpacing(2);
        layout->setContentsMargins(4, 4, 4, 4);
        int cell = 0;
        for (int rgb : kPalette) {
            auto* swatch = new QToolButton(grid);
            swatch->setFixedSize(18, 18);
            swatch->setAutoRaise(false);
            QPixmap pixmap(14, 14);
            pixmap.fill(ToQColor(rgb));
            swatch->setIcon(QIcon(pixmap));
            // The number is padded to six hexadecimal digits, so 0x0080FF reads "#0080FF" and not
            // "#80FF".
            swatch->setToolTip(QString("#%1").arg(rgb, 6, 16, QChar('0')).toUpper());
            connect(swatch, &QToolButton::clicked, this, [this, rgb, menu] {
                // A click on a widget embedded in a menu does not close the menu by itself. It is
                // closed before Picked so that the popup is gone while the program's callback
                // runs.
                menu->close();
                Picked(rgb);
            });
            // Cell 10 goes to row 1, column 2.
            layout->addWidget(swatch, cell / kPaletteColumns, cell % kPaletteColumns);
            ++cell;
        }
        action->setDefaultWidget(grid);
        menu->addAction(action);
        setMenu(menu);
    }
    // The new colour is stored before the events are raised, so a callback that reads the control
    // gets it. Nothing of the control is touched afterwards, since a callback may discard it. An
    // indicator keeps its colour whatever is clicked.
    void Picked(int rgb) {
        Control* control = FindControl(panel_, id_);
        if (!control || control->mode == VAL_INDICATOR) return;
        control->colorValue = rgb;
        update();
        UserControlEvent(panel_, id_, EVENT_VAL_CHANGED);
        UserControlEvent(panel_, id_, EVENT_COMMIT);
    }

  protected:
    void paintEvent(QPaintEvent* event) override {
        QToolButton::paintEvent(event);
        Control* control = FindControl(panel_, id_);
        if (!control) return;
        QPainter painter(this);
        // The swatch is painted over the button's own drawing, with 14 pixels left uncovered at
        // the right and 4 on the other sides.
        const QRect swatch = rect().adjusted(4, 4, -14, -4);
        painter.fillRect(swatch, ToQColor(control->colorValue));
        painter.setPen(Qt::black);
        painter.drawRect(swatch);
    }

  private:
    int panel_;
    int id_;
};

// A box drawn with the frame and background colours; transparent unless told otherwise.
class Decoration : public QWidget {
  public:
    Decoration(QWidget* parent, int panel, int id) : QWidget(parent), panel_(panel), id_(id) {
        // Mouse events pass through to what lies beneath, so a frame drawn around other controls
        // does not take their clicks.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        Control* control = FindControl(panel_, id_);
        if (!control) return;
        QPainter painter(this);
        // With no colours set, the box is a grey outline with nothing filled in. Either part can
        // be left out by setting its colour to VAL_TRANSPARENT.
        const int background = control->background.value_or(VAL_TRANSPARENT);
        if (background != VAL_TRANSPARENT) painter.fillRect(rect(), ToQColor(background));
        const int frame = control->frameColor.value_or(0x808080);
        if (frame != VAL_TRANSPARENT) {
            painter.setPen(ToQColor(frame));
            // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle's
            // size, so without the reduction those two edges would fall outside the widget.
            painter.drawRect(rect().adjusted(0, 0, -1, -1));
        }
    }

  private:
    int panel_;
    int id_;
};

// A slide shown as a bar, drawn plainly: a sunken frame and the filled part. The style's own
// bar paints gradients and stripes (through a thread pool), and a progress bar repaints itself at
// once on each new value; here a new value only marks the bar for the next drawing, so that a
// progress popup's hundred steps cost no more than the work they show.
class PlainBar : public QWidget {
  public:
    using QWidget::QWidget;

    // An unchanged range returns without a repaint. This matters because SetValue on a slide goes
    // through ApplyNumericSettings, which sets the range again at every new value.
    void setRange(int minimum, int maximum) {
        if (minimum == minimum_ && maximum == maximum_) return;
        minimum_ = minimum;
        maximum_ = maximum;
        update();
    }
    // The value is kept as given, even outside the range; paintEvent limits what it draws.
    void setValue(int value) {
        if (value == value_) return;
        value_ = value;
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QPalette& colours = palette();
        const QRect frame = rect().adjusted(0, 0, -1, -1);
        painter.fillRect(rect(), colours.base());
        // The span is taken in 64 bits because the distance between two int limits can exceed an
        // int, for example from INT_MIN to INT_MAX. An empty or reversed range draws no filled
        // part and avoids a division by zero.
        const qint64 span = qint64(maximum_) - minimum_;
        if (span > 0 && value_ > minimum_) {
            const QRect inside = rect().adjusted(1, 1, -1, -1);
            // With a range of 0 to 100, a value of 30 and 198 pixels inside the frame, the filled
            // part is 198 * 30 / 100, cut to 59 pixels. A value above the maximum fills the bar
            // and no more.
            const qint64 done = std::min<qint64>(qint64(value_) - minimum_, span);
            const int width = static_cast<int>(inside.width() * done / span);
            painter.fillRect(QRect(inside.left(), inside.top(), width, inside.height()),
                             colours.highlight());
        }
        painter.setPen(colours.color(QPalette::Mid));
        painter.drawRect(frame);
    }

  private:
    int minimum_ = 0;
    int maximum_ = 100;
    int value_ = 0;
};

// Null for a body that is no list view, which ScheduleListSync takes as nothing to bring up to
// date.
QListView* ListViewOf(const Control& control) {
    return qobject_cast<QListView*>(control.body);
}
QComboBox* ComboOf(const Control& control) {
    return qobject_cast<QComboBox*>(control.body);
}

// A list box without a model counts as empty. The pointer is null in a control of another kind,
// and after ReplaceControlWidget has put a kit's widget in the list's place.
int ItemCount(const Control& control) {
    if (control.kind == CTRL_RING) return ComboOf(control)->count();
    return control.listModel ? control.listModel->rowCount() : 0;
}

// For a list box the record's listSelection is the answer, not the view's: the view follows later,
// through SyncListView. A negative index means that nothing is selected.
int SelectedIndex(const Control& control) {
    if (control.kind == CTRL_RING) return ComboOf(control)->currentIndex();
    return control.listSelection;
}

// Brings a list view's selection to the program's, once per turn of the event loop.
void SyncListView(int panel, int id) {
    // The control is looked up afresh because a turn of the event loop has passed since the call
    // was scheduled: it may have been discarded, or its body replaced by a kit's widget, which
    // changes its kind.
    Control* control = FindControl(panel, id);
    if (!control || control->kind != CTRL_LIST_BOX || !control->body) return;
    QListView* view = ListViewOf(*control);
    // The flag is cleared before the view is touched, so a selection made from here on schedules a
    // new pass.
    control->listSyncPending = false;
    // Setting the current line makes the view emit currentChanged. The guard marks the change as
    // the program's, and the handler in MakeBody then raises no event.
    CodeChange code;
    const int index = control->listSelection;
    // The index is checked against the model as it is now, since lines may have been removed after
    // the selection was set; -1 is the usual case of no selection.
    if (index < 0 || index >= control->listModel->rowCount()) {
        view->selectionModel()->clear();
        return;
    }
    const QModelIndex target = control->listModel->index(index);
    // The view may have made the line current without selecting it (taking the focus).
    if (view->selectionModel()->currentIndex() != target ||
        !view->selectionModel()->isSelected(target))
        view->selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
    // Scrolling happens even when the line was already selected, because lines inserted above may
    // have pushed it out of sight.
    view->scrollTo(target);
}

// Thousands of insertions in one turn of the event loop lead to a single pass over the view,
// thanks to the pending flag. The view is the timer's context object, so the call is dropped if
// the view is destroyed first.
void ScheduleListSync(Control& control) {
    QListView* view = ListViewOf(control);
    if (!view || control.listSyncPending) return;
    control.listSyncPending = true;
    // The record does not hold its panel's handle, so it is read from the property of the client
    // widget, which is the view's parent.
    const int panel = view->parentWidget()->property(kPanelProperty).toInt();
    const int id = control.id;
    QTimer::singleShot(0, view, [panel, id] { SyncListView(panel, id); });
}

// A ring changes at once. A list box changes its record at once and its view later, so
// GetCtrlIndex directly after SetCtrlIndex already gives the new index. The index is not checked;
// for a list box -1 clears the selection.
void SelectIndex(Control& control, int index) {
    CodeChange code;
    if (control.kind == CTRL_RING) {
        ComboOf(control)->setCurrentIndex(index);
        return;
    }
    control.listSelection = index;
    ScheduleListSync(control);
}

// The index must lie between 0 and ItemCount - 1: the list box's vector is read without a check.
int ItemValue(const Control& control, int index) {
    if (control.kind == CTRL_RING) return ComboOf(control)->itemData(index).toInt();
    return control.listModel->items()[index].value;
}

// A list box item of a C string label, its bytes as Qt reads them.
ListItem ListItemOf(const char* label, int value) {
    // A null label becomes an empty text. The bytes end at the first null character, as in a C
    // string.
    const std::string_view bytes = label ? label : "";
    return {ReadBackAsGiven(bytes) ? std::string(bytes) : ReadBack(bytes), value};
}

QString ItemLabel(const Control& control, int index) {
    if (control.kind == CTRL_RING) return ComboOf(control)->itemText(index);
    return ListLabelText(control.listModel->items()[index].label);
}

// Colours are optional: one that was never set leaves its palette role as it is, so the widget
// keeps the look of the style. A decoration has no use for a palette, as it paints from the
// record, and needs a repaint instead.
void ApplyColors(Control& control) {
    QWidget* body = control.body;
    if (!body || control.kind == CTRL_DECORATION) {
        if (body) body->update();
        return;
    }
    QPalette palette = body->palette();
    // These widgets paint their own background with the Base role. The other kinds are filled by
    // Qt with the Window role, which happens when autoFillBackground is on.
    const bool textKinds = control.kind == CTRL_LIST_BOX || control.kind == CTRL_STRING ||
                           control.kind == CTRL_TEXT_BOX || control.kind == CTRL_NUMERIC;
    if (control.textColor) {
        palette.setColor(QPalette::Text, ToQColor(*control.textColor));
        palette.setColor(QPalette::WindowText, ToQColor(*control.textColor));
        palette.setColor(QPalette::ButtonText, ToQColor(*control.textColor));
    }
    // A control may have both a text background and a background, while its body has one fill.
    // Text kinds prefer the first and fall back to the second, the others the reverse: a string
    // control given just a background of 0xFFFF00 still turns yellow.
    std::optional<int> fill =
        textKinds ? (control.textBackground ? control.textBackground : control.background)
                  : (control.background ? control.background : control.textBackground);
    if (fill && *fill != VAL_TRANSPARENT) {
        palette.setColor(textKinds ? QPalette::Base : QPalette::Window, ToQColor(*fill));
        palette.setColor(QPalette::Button, ToQColor(*fill));
        body->setAutoFillBackground(!textKinds);
    } else if (fill) {
        body->setAutoFillBackground(false);
    }
    body->setPalette(palette);
    // The label takes the control's text colour, except for a list box, whose label keeps its own
    // as a column header.
    if (control.label && control.textColor && control.kind != CTRL_LIST_BOX) {
        QPalette labelPalette = control.label->palette();
        labelPalette.setColor(QPalette::WindowText, ToQColor(*control.textColor));
        control.label->setPalette(labelPalette);
    }
}

// The smallest size a text is drawn at, whatever the room.
constexpr double kSmallestTextPoints = 7.0;

// The point size at which `text` fits a box of `box` pixels with `frame` pixels of frame and
// margin: the font's own, or half a point smaller at each step down to a legible size.
qreal FittedPointSize(const QFont& font, const QString& text, QSize box, int frame) {
    // A failed quick answer does not mean that the text is too big, just that adding up advances
    // could not prove that it fits. The exact layout size below then decides.
    const auto fits = [&](const QFont& candidate) {
        const QFontMetrics metrics(candidate);
        // A quick answer first, without shaping the text (a progress popup's text changes a
        // hundred times, the LCD view's at each reading): one line of plain characters whose
        // advances add up, with a tenth and two pixels to spare, to no more than the box. A
        // line is as high as its laid-out height, rounded up (not the rounded height(), a
        // pixel less on some fonts).
        if (std::ceil(QFontMetricsF(candidate).height()) + frame <= box.height()) {
            int advances = 0;
            bool plain = true;
            for (const QChar c : text) {
                // Line breaks, surrogate halves and combining marks are left to the exact
                // measurement, because the width of such a text is not the sum of its characters'
                // advances.
                plain = plain && c != QLatin1Char('\n') && !c.isSurrogate() && !c.isMark();
                if (!plain) break;
                advances += metrics.horizontalAdvance(c);
            }
            // Advances of 100 pixels and a frame of 4 need 100 + 10 + 2 + 4 = 116 pixels of width
            // for the quick yes.
            if (plain && advances + advances / 10 + 2 + frame <= box.width()) return true;
        }
        const QSize needed = metrics.size(0, text);
        return needed.width() + frame <= box.width() && needed.height() + frame <= box.height();
    };
    QFont candidate = font;
    // From 9 points the sizes tried are 8.5, 8, 7.5 and 7, and 7 is returned even if the text
    // still does not fit. A font already smaller than 7.5 points is left alone, and so is one
    // sized in pixels, whose pointSizeF is -1.
    while (!fits(candidate) && candidate.pointSizeF() - 0.5 >= kSmallestTextPoints)
        candidate.setPointSizeF(candidate.pointSizeF() - 0.5);
    return candidate.pointSizeF();
}

// A text message with a size of its own draws its text whole: when the text does not fit
// the box at the control's font, it is drawn smaller, down to a legible size. The control's
// font (what ATTR_TEXT_POINT_SIZE reads) stays as set.
void FitTextToBox(Control& control) {
    auto* label = qobject_cast<QLabel*>(control.body);
    // An automatic text message has its box sized to the text, so there is nothing to fit.
    if (control.kind != CTRL_TEXT_MSG || control.autoSize || !label) return;
    // The search starts from the control's own font, not from the label's present one, so a text
    // shrunk earlier grows back when it gets shorter or its box larger.
    const qreal points = FittedPointSize(control.font, label->text(), label->size(),
                                         2 * label->frameWidth() + 2 * label->margin());
    QFont font = control.font;
    if (points != font.pointSizeF()) font.setPointSizeF(points);
    // Setting an equal font is skipped, since this runs at each new text and each placement.
    if (label->font() != font) label->setFont(font);
}

// The body gets the control's font first and FitTextToBox may then put a smaller one in its place,
// so the order cannot be turned round.
void ApplyFont(Control& control) {
    if (control.body) control.body->setFont(control.font);
    FitTextToBox(control);
    // A list's label is its column header: it takes the list's font so that columns align.
    if (control.label && control.kind == CTRL_LIST_BOX) control.label->setFont(control.font);
}

void ApplyNumericSettings(Control& control) {
    CodeChange code;
    // NumericBox and PlainBar are declared without Q_OBJECT, so qobject_cast cannot tell them from
    // their base classes; dynamic_cast can.
    if (auto* box = dynamic_cast<NumericBox*>(control.body.data())) {
        box->integer = control.dataType == VAL_INTEGER;
        box->precision = control.precision;
        box->format = control.format;
        // The box rounds its value to its decimals, so a double gets 15 whatever precision is
        // shown: 1.23456 at precision 2 appears as 1.23, and GetValue still reads 1.23456.
        box->setDecimals(box->integer ? 0 : 15);
        box->setRange(control.minimum, control.maximum);
        box->setSingleStep(control.increment);
        box->setValue(box->value()); // redisplay with the new precision
        box->update();
    } else if (auto* bar = dynamic_cast<PlainBar*>(control.body.data())) {
        // The bar works in whole units, while slideValue keeps the exact number that GetCtrlVal
        // returns.
        bar->setRange(ToInt(control.minimum), ToInt(control.maximum));
        bar->setValue(ToInt(control.slideValue));
    }
}

void ApplyBinaryText(Control& control) {
    // A command button is a QPushButton as well, so the kind is checked too, or its label would be
    // overwritten with the on or off text.
    if (auto* button = qobject_cast<QPushButton*>(control.body);
        button && control.kind == CTRL_BINARY_SWITCH)
        button->setText(button->isChecked() ? control.onText : control.offText);
}

// The label goes to one of three places: into the command button, into the check box, or into the
// separate QLabel above the body. For the last, showing and placing it is part of the work.
void ApplyLabel(Control& control) {
    CodeChange code;
    switch (control.kind) {
    case CTRL_COMMAND_BUTTON:
        qobject_cast<QPushButton*>(control.body)->setText(AccessKeyText(control.labelText));
        return;
    case CTRL_CHECK_BOX: {
        auto* box = qobject_cast<QCheckBox*>(control.body);
        // A check box has no separate label to hide, so an invisible label is shown as an empty
        // text; labelText keeps the words for when it is made visible again.
        box->setText(control.labelVisible ? AccessKeyText(control.labelText) : QString());
        // A box without a width of its own is as wide as its label, in every language.
        if (control.autoSize) box->resize(box->sizeHint().width(), box->height());
        return;
    }
    default: break;
    }
    if (!control.label) return;
    // "__" marks the access key: Alt and that letter go to the control.
    control.label->setText(AccessKeyText(control.labelText));
    // All three conditions must hold. A control hidden by the program hides its label too, and
    // setting a label text does not bring it back.
    control.label->setVisible(control.visible && control.labelVisible &&
                              !control.labelText.isEmpty());
    // The body stays where it is. The call is made for the label, whose size and place depend on
    // the new text.
    if (control.body)
        PlaceControl(control, control.body->y(), control.body->x(), control.body->width(),
                     control.body->height());
}

void ApplyMode(Control& control) {
    const bool indicator = control.mode == VAL_INDICATOR;
    // An indicator shows a value: a click on it does not take the focus from another control.
    if (control.body && control.kind != CTRL_EXTENSION)
        control.body->setFocusPolicy(
            indicator ? Qt::NoFocus
            : control.kind == CTRL_TEXT_MSG || control.kind == CTRL_DECORATION ||
                    control.kind == CTRL_PICTURE || control.kind == CTRL_SLIDE
                ? Qt::NoFocus
                : Qt::StrongFocus);
    // Text fields are made read-only and not deaf to the mouse, so the user can still select and
    // copy an indicator's text. A list box needs nothing here: its currentChanged handler checks
    // the mode, and the user can still scroll it.
    if (auto* box = dynamic_cast<NumericBox*>(control.body.data())) {
        box->setReadOnly(indicator);
        box->setButtonSymbols(indicator ? QAbstractSpinBox::NoButtons
                                        : QAbstractSpinBox::UpDownArrows);
    } else if (auto* line = qobject_cast<QLineEdit*>(control.body)) {
        line->setReadOnly(indicator);
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(control.body)) {
        text->setReadOnly(indicator);
    } else if (control.body && control.kind != CTRL_LIST_BOX && control.kind != CTRL_TEXT_MSG &&
               control.kind != CTRL_EXTENSION && control.kind != CTRL_DECORATION &&
               control.kind != CTRL_PICTURE && control.kind != CTRL_SLIDE) {
        // Buttons, check boxes, switches, rings, colours: an indicator ignores the mouse.
        control.body->setAttribute(Qt::WA_TransparentForMouseEvents, indicator);
    }
}

// The interval is held in seconds and the QTimer runs in milliseconds: 0.25 gives 250. At least 1
// is used, because a QTimer of 0 fires at every pass of the event loop. Disabling also forgets a
// tick still marked as pending.
void ApplyTimer(Control& control) {
    if (!control.timer) return;
    control.timer->setInterval(std::max(1, ToInt(control.interval * 1000.0)));
    if (control.enabled && !control.timer->isActive()) control.timer->start();
    if (!control.enabled) {
        control.timer->stop();
        control.tickPending = false;
    }
}

// Whether every character a table or a readout shows takes the same advance in `font`.
bool SharesOneAdvance(const QFont& font) {
    const QFontMetrics metrics(font);
    // The digit zero is the measure for the whole sample. A proportional font fails early, as its
    // "i" is narrower than its "W".
    const int advance = metrics.horizontalAdvance(QLatin1Char('0'));
    const QString sample = QStringLiteral(" iW.,:-/()+°µ0123456789ACHNVmz");
    return std::all_of(sample.begin(), sample.end(),
                       [&](QChar c) { return metrics.horizontalAdvance(c) == advance; });
}

// A font whose characters truly share one advance, as the data table's columns need: DejaVu
// Sans Mono where the system has it, else the system's fixed font. The advances are measured:
// Qt does not report some monospace fonts (Noto Sans Mono) as fixed-pitch, and a missing
// family is replaced by whatever font is nearest.
QFont FixedPitchFont() {
    QFont preferred(QStringLiteral("DejaVu Sans Mono"));
    QFont system = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Hint and size are set through the pointer, before measuring, because advances depend on the
    // size. If neither font passes, the system's is returned and by then has the hint and the 9
    // points as well.
    for (QFont* font : {&preferred, &system}) {
        font->setStyleHint(QFont::Monospace);
        font->setPointSize(9);
        if (SharesOneAdvance(*font)) return *font;
    }
    return system;
}

// A size in the definition wins and is at least 1; without one a fixed-pitch font gets 9 points
// and the application's font keeps its own size. CreateControl asks for a fixed font by default
// when the kind's name is "table".
QFont FontFromDefinition(const QJsonObject& definition, bool fixedByDefault) {
    const QJsonObject font = definition.value("font").toObject();
    const bool fixed = font.value("fixed").toBool(fixedByDefault);
    QFont result = fixed ? FixedPitchFont() : QApplication::font();
    if (font.contains("size"))
        result.setPointSize(std::max(1, font.value("size").toInt()));
    else if (fixed)
        result.setPointSize(9);
    result.setBold(font.value("bold").toBool(false));
    return result;
}

// A button pressed while a numeric or string field of its panel is still being edited (an
// access key leaves the focus in the field) first takes the field's text, as leaving the field
// would: the button's callback then reads what the user sees.
void CommitEditInProgress(int panel, QWidget* button) {
    // The window remembers which widget has its focus. When that is the button itself, the field
    // has already lost the focus and committed its text in the normal way.
    QWidget* focused = button->window()->focusWidget();
    Panel* owner = FindPanel(panel);
    if (!focused || focused == button || !owner) return;
    for (const auto& [id, field] : owner->controls) {
        QWidget* body = field->body;
        // The focus may sit on an inner widget, such as the line edit inside a spin box, so a body
        // that contains the focused widget counts as a match.
        if (!body || (body != focused && !body->isAncestorOf(focused))) continue;
        if (auto* box = qobject_cast<QAbstractSpinBox*>(body)) {
            box->interpretText(); // raises the value's events when it changed
        } else if (auto* line = qobject_cast<QLineEdit*>(body); line && line->isModified()) {
            // The flag is cleared before the event, so that editingFinished, arriving later when
            // the focus does leave, does not commit the same text twice.
            line->setModified(false);
            UserControlEvent(panel, id, EVENT_COMMIT);
        }
        // The search ends at the first match. The events raised above run the program's callbacks,
        // which may add or discard controls, so the loop must not go on over the map after them.
        return;
    }
}

// Makes the widget of one of our kinds and ties its user signals to the callbacks.
QWidget* MakeBody(Control& control, QWidget* client, int panel) {
    // The handlers below capture the panel's handle and the control's id, never the record: a
    // widget outlives its discarded control until deleteLater takes effect, and a lookup then
    // finds nothing where a reference would dangle.
    const int id = control.id;
    switch (control.kind) {
    case CTRL_COMMAND_BUTTON: {
        auto* button = new QPushButton(client);
        // In a dialog an auto-default button is pressed by Enter, even while the user is typing in
        // a field.
        button->setAutoDefault(false);
        QObject::connect(button, &QPushButton::clicked, [panel, id, button] {
            CommitEditInProgress(panel, button);
            UserControlEvent(panel, id, EVENT_COMMIT);
        });
        return button;
    }
    case CTRL_CHECK_BOX: {
        auto* box = new QCheckBox(client);
        // The signal clicked comes from the user's action, unlike toggled, which setChecked would
        // raise as well. A value set by the program therefore gives no event.
        QObject::connect(box, &QCheckBox::clicked, [panel, id] {
            UserControlEvent(panel, id, EVENT_VAL_CHANGED);
            UserControlEvent(panel, id, EVENT_COMMIT);
        });
        return box;
    }
    case CTRL_BINARY_SWITCH: {
        auto* button = new QPushButton(client);
        button->setCheckable(true);
        button->setAutoDefault(false);
        // Here toggled is the right signal, since the text must follow the state whoever changes
        // it. Qt emits it before clicked, so a callback finds the switch already showing its new
        // text.
        QObject::connect(button, &QPushButton::toggled, [panel, id] {
            if (Control* self = FindControl(panel, id)) ApplyBinaryText(*self);
        });
        QObject::connect(button, &QPushButton::clicked, [panel, id] {
            UserControlEvent(panel, id, EVENT_VAL_CHANGED);
            UserControlEvent(panel, id, EVENT_COMMIT);
        });
        return button;
    }
    case CTRL_NUMERIC: {
        auto* box = new NumericBox(client);
        box->setKeyboardTracking(false); // one event per finished entry or arrow step
        // The signal also comes when the program sets a value; SetValue and ApplyNumericSettings
        // hold a CodeChange for that reason.
        QObject::connect(box, &QDoubleSpinBox::valueChanged, [panel, id] {
            UserControlEvent(panel, id, EVENT_VAL_CHANGED);
            UserControlEvent(panel, id, EVENT_COMMIT);
        });
        return box;
    }
    case CTRL_COLOR_NUMERIC: {
        return new ColorButton(client, panel, id);
    }
    case CTRL_SLIDE: {
        return new PlainBar(client);
    }
    case CTRL_RING: {
        auto* combo = new QComboBox(client);
        // activated is raised by the user's choice and not by setCurrentIndex. It also comes when
        // the same item is picked again, so a callback may see an unchanged value.
        QObject::connect(combo, &QComboBox::activated, [panel, id] {
            UserControlEvent(panel, id, EVENT_VAL_CHANGED);
            UserControlEvent(panel, id, EVENT_COMMIT);
        });
        return combo;
    }
    case CTRL_LIST_BOX: {
        auto* view = new QListView(client);
        // The view is the model's parent, so the model is destroyed with it, and the record's
        // pointer must not be used after the view is gone.
        control.listModel = new ItemListModel(view);
        view->setModel(control.listModel);
        // Uniform sizes let the view measure one line for all, and the batched layout handles 2000
        // lines at a time, so a long table does not hold up the window.
        view->setUniformItemSizes(true);
        view->setLayoutMode(QListView::Batched);
        view->setBatchSize(2000);
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // The connection must follow setModel, which gives the view a new selection model; one
        // made before would watch the old object.
        QObject::connect(view->selectionModel(), &QItemSelectionModel::currentChanged,
                         [panel, id](const QModelIndex& current) {
                             if (!current.isValid() || ChangedByCode()) return;
                             Control* self = FindControl(panel, id);
                             if (!self || self->mode == VAL_INDICATOR) return;
                             // The selection is recorded before the events, so a callback that
                             // asks for the index or value gets the line just chosen. An invalid
                             // index, as after a clear, never reaches this point.
                             self->listSelection = current.row();
                             UserControlEvent(panel, id, EVENT_VAL_CHANGED);
                             UserControlEvent(panel, id, EVENT_COMMIT);
                         });
        return view;
    }
    case CTRL_STRING: {
        auto* line = new QLineEdit(client);
        // Typing raises EVENT_VAL_CHANGED at each edit, and EVENT_COMMIT follows once when the
        // entry is finished. setText does not emit textEdited, so the program's own texts raise
        // nothing here.
        QObject::connect(line, &QLineEdit::textEdited,
                         [panel, id] { UserControlEvent(panel, id, EVENT_VAL_CHANGED); });
        QObject::connect(line, &QLineEdit::editingFinished, [panel, id, line] {
            // Qt emits editingFinished on Enter and again when the focus leaves. The modified
            // flag, which setText resets, lets one commit through for each edit.
            if (!line->isModified()) return;
            line->setModified(false);
            UserControlEvent(panel, id, EVENT_COMMIT);
        });
        return line;
    }
    case CTRL_TEXT_BOX: {
        auto* text = new QPlainTextEdit(client);
        QObject::connect(text, &QPlainTextEdit::textChanged, [panel, id, text] {
            Control* self = FindControl(panel, id);
            if (!self) return;
            // Unlike QLineEdit, a QPlainTextEdit has no limit of its own, so the text is cut after
            // the fact: with a limit of 5, "abcdefg" becomes "abcde" and the cursor goes to the
            // end. A limit of 0 means none.
            if (self->maxLength > 0 && text->toPlainText().size() > self->maxLength) {
                // setPlainText calls this handler again, and the guard marks that inner round as
                // the program's. It must end with this block, or the user's own edit reported
                // below would be taken for the program's too.
                CodeChange code;
                text->setPlainText(text->toPlainText().left(self->maxLength));
                text->moveCursor(QTextCursor::End);
            }
            UserControlEvent(panel, id, EVENT_VAL_CHANGED);
        });
        return text;
    }
    case CTRL_TEXT_MSG: {
        auto* label = new QLabel(client);
        // A text with "<" or "&" in it is shown as written instead of being guessed to be rich
        // text.
        label->setTextFormat(Qt::PlainText);
        return label;
    }
    case CTRL_DECORATION: return new Decoration(client, panel, id);
    case CTRL_PICTURE: {
        auto* picture = new QLabel(client);
        picture->setScaledContents(true);
        return picture;
    }
    // CreateControl deals with timers and extensions before it calls this function, so it relies
    // on a body for the kinds that get here.
    default: return nullptr;
    }
}

// A null text means that a number is being set. Numeric kinds refuse a text and text kinds refuse
// a number, both with UIE_INVALID_VALUE. NaN is turned away first, as it can be neither compared,
// clamped nor converted to an int.
int SetValue(Control& control, double number, const QString* text) {
    if (!text && std::isnan(number)) return UIE_INVALID_VALUE;
    CodeChange code;
    QWidget* body = control.body;
    switch (control.kind) {
    case CTRL_CHECK_BOX:
    case CTRL_BINARY_SWITCH:
        if (text) return UIE_INVALID_VALUE;
        qobject_cast<QAbstractButton*>(body)->setChecked(number != 0);
        ApplyBinaryText(control);
        return 0;
    case CTRL_NUMERIC:
        if (text) return UIE_INVALID_VALUE;
        static_cast<NumericBox*>(body)->setValue(number);
        return 0;
    case CTRL_COLOR_NUMERIC:
        if (text) return UIE_INVALID_VALUE;
        // Bits above the 24 of the colour are dropped: 0x1FF0000 is stored as 0xFF0000.
        control.colorValue = ToInt(number) & 0xFFFFFF;
        body->update();
        return 0;
    case CTRL_SLIDE:
        if (text) return UIE_INVALID_VALUE;
        // The value is limited and then shown by ApplyNumericSettings: 130 on a slide with the
        // default range becomes 100.
        control.slideValue = std::clamp(number, control.minimum, control.maximum);
        ApplyNumericSettings(control);
        return 0;
    case CTRL_RING:
    case CTRL_LIST_BOX: {
        if (text) return UIE_INVALID_VALUE;
        const int count = ItemCount(control);
        // Lists are set by the item's value, not by its position. The first of several items with
        // an equal value is taken, and when none matches, the selection stays as it was.
        for (int index = 0; index < count; ++index)
            if (ItemValue(control, index) == ToInt(number)) {
                SelectIndex(control, index);
                return 0;
            }
        return UIE_INVALID_VALUE;
    }
    case CTRL_STRING:
    case CTRL_TEXT_BOX:
    case CTRL_TEXT_MSG: {
        if (!text) return UIE_INVALID_VALUE;
        if (auto* line = qobject_cast<QLineEdit*>(body))
            line->setText(*text);
        else if (auto* edit = qobject_cast<QPlainTextEdit*>(body))
            edit->setPlainText(*text);
        else if (auto* label = qobject_cast<QLabel*>(body)) {
            if (label->text() == *text) return 0; // nothing to lay out again
            label->setText(*text);
            // An automatic message grows or shrinks with its text; one with a size of its own
            // keeps the box and has its font fitted instead.
            if (control.autoSize) label->resize(label->sizeHint());
            FitTextToBox(control);
        }
        return 0;
    }
    default: return UIE_NOT_SUPPORTED;
    }
}

// Reads a value: number for the numeric kinds, text for the text kinds.
int GetValue(const Control& control, double* number, QString* text) {
    QWidget* body = control.body;
    switch (control.kind) {
    case CTRL_CHECK_BOX:
    case CTRL_BINARY_SWITCH:
        if (!number) return UIE_INVALID_VALUE;
        *number = qobject_cast<QAbstractButton*>(body)->isChecked() ? 1 : 0;
        return 0;
    case CTRL_NUMERIC:
        if (!number) return UIE_INVALID_VALUE;
        *number = static_cast<NumericBox*>(body)->value();
        return 0;
    case CTRL_COLOR_NUMERIC:
        if (!number) return UIE_INVALID_VALUE;
        *number = control.colorValue;
        return 0;
    case CTRL_SLIDE:
        if (!number) return UIE_INVALID_VALUE;
        *number = control.slideValue;
        return 0;
    case CTRL_RING:
    case CTRL_LIST_BOX: {
        if (!number) return UIE_INVALID_VALUE;
        const int index = SelectedIndex(control);
        // With nothing selected there is no value to give: the caller gets an error and its number
        // stays untouched.
        if (index < 0) return UIE_INDEX_OUT_OF_RANGE;
        *number = ItemValue(control, index);
        return 0;
    }
    case CTRL_STRING:
    case CTRL_TEXT_BOX:
    case CTRL_TEXT_MSG:
        if (!text) return UIE_INVALID_VALUE;
        if (auto* line = qobject_cast<QLineEdit*>(body))
            *text = line->text();
        else if (auto* edit = qobject_cast<QPlainTextEdit*>(body))
            *text = edit->toPlainText();
        else
            *text = qobject_cast<QLabel*>(body)->text();
        return 0;
    default: return UIE_NOT_SUPPORTED;
    }
}

// The label above a control: plain text (never read as markup), tied to its control.
QLabel* MakeLabel(QWidget* client, QWidget* body) {
    auto* label = new QLabel(client);
    label->setTextFormat(Qt::PlainText);
    label->setBuddy(body);
    return label;
}

// For use after a failed lookup: it does not look for the control again, just whether the panel at
// least exists.
int FindError(int panel) {
    return FindPanel(panel) ? UIE_INVALID_CONTROL : UIE_INVALID_PANEL;
}

// Builds a control's record and widget from a definition (checked beforehand).
std::unique_ptr<Control> CreateControl(Panel& panel, const QJsonObject& definition, int* error) {
    auto control = std::make_unique<Control>();
    control->id = definition.value("id").toInt();
    control->definition = definition;
    control->kindName = definition.value("kind").toString();
    control->kind = ControlKindFromName(control->kindName);
    // A name outside the table is taken for a kit's kind, and kindName then finds the factory.
    // This is why RegisterControlKind refuses the built-in names.
    if (!control->kind) control->kind = CTRL_EXTENSION;
    const QString callback = definition.value("callback").toString();
    // at() has no fallback for an unknown name, so this line depends on the definition having been
    // checked.
    if (!callback.isEmpty())
        control->callback = registry().controlCallbacks.at(callback.toStdString());
    const QString mode = definition.value("mode").toString("hot");
    control->mode = mode == "indicator" ? VAL_INDICATOR : VAL_HOT;
    control->labelText = definition.value("label").toString();
    control->labelVisible = definition.value("labelVisible").toBool(true);
    control->visible = definition.value("visible").toBool(true);
    control->dimmed = definition.value("dimmed").toBool(false);
    control->textColor = ParseColor(definition.value("textColor"));
    control->background = ParseColor(definition.value("background"));
    control->frameColor = ParseColor(definition.value("frameColor"));
    // The name, not the kind, decides here: "table" and "listbox" are both CTRL_LIST_BOX, and a
    // table gets the fixed-pitch font.
    control->font = FontFromDefinition(definition, control->kindName == "table");
    control->maxLength = std::max(0, definition.value("maxLength").toInt(0));
    control->onText = definition.value("onText").toString("On");
    control->offText = definition.value("offText").toString("Off");
    const bool isDouble =
        definition.value("dataType").toString() == "double" || control->kind == CTRL_SLIDE;
    control->dataType = control->kind == CTRL_STRING || control->kind == CTRL_TEXT_BOX ||
                                control->kind == CTRL_TEXT_MSG
                            ? VAL_STRING
                        : isDouble ? VAL_DOUBLE
                                   : VAL_INTEGER;
    // Without limits in the definition a slide runs from 0 to 100, a double from -1e12 to 1e12 and
    // an integer over the whole int range.
    const double lowest = control->kind == CTRL_SLIDE ? 0.0 : isDouble ? -1e12 : INT_MIN;
    const double highest = control->kind == CTRL_SLIDE ? 100.0 : isDouble ? 1e12 : INT_MAX;
    control->minimum = definition.value("min").toDouble(lowest);
    control->maximum = definition.value("max").toDouble(highest);
    control->increment = definition.value("increment").toDouble(1.0);
    control->precision = std::clamp(definition.value("precision").toInt(isDouble ? 2 : 0), 0, 15);
    // Engineering format cannot be asked for in a definition; a program sets it through
    // ATTR_FORMAT.
    control->format = definition.value("format").toString() == "scientific" ? VAL_SCIENTIFIC_FORMAT
                                                                            : VAL_DECIMAL_FORMAT;
    control->interval = definition.value("interval").toDouble(1.0);
    control->enabled = definition.value("enabled").toBool(true);

    // From here on widgets receive their first values, and the guard keeps those from being taken
    // as the user's.
    CodeChange code;
    const int handle = panel.handle;
    const int id = control->id;
    // A timer has no body and no label, so it leaves before the widget part; code elsewhere must
    // allow for a null body. ApplyTimer starts it right away unless the definition disables it.
    if (control->kind == CTRL_TIMER) {
        control->timer = new QTimer(panel.client);
        control->timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(control->timer, &QTimer::timeout,
                         [handle, id] { TimerFired(handle, id); });
        ApplyTimer(*control);
        return control;
    }
    if (control->kind == CTRL_EXTENSION) {
        auto factory = Factories().find(control->kindName);
        control->body = factory->second(panel.client, definition);
        // A factory may refuse the definition by returning null, which reaches the caller of
        // BuildControl as UIE_RESOURCE_CONTENT.
        if (!control->body) {
            *error = UIE_RESOURCE_CONTENT;
            return nullptr;
        }
        // The factory was given the parent but need not have used it. setParent also hides the
        // widget, and the setVisible near the end shows it again.
        control->body->setParent(panel.client);
    } else {
        control->body = MakeBody(*control, panel.client, handle);
    }
    control->body->setProperty(kControlProperty, id);
    if (HasSeparateLabel(control->kind)) control->label = MakeLabel(panel.client, control->body);
    // Known before the text is set: a text message that follows its text is never fitted to
    // the box a new widget starts with.
    control->autoSize = (control->kind == CTRL_TEXT_MSG || control->kind == CTRL_CHECK_BOX) &&
                        !definition.contains("width");
    // The font comes first, since the natural size taken further down depends on it.
    ApplyFont(*control);
    ApplyColors(*control);
    ApplyMode(*control);
    // The range must be in place before the value: a new QDoubleSpinBox ends at 99.99 and would
    // cut a value of 500.
    ApplyNumericSettings(*control);

    if (control->kind == CTRL_RING || control->kind == CTRL_LIST_BOX) {
        for (const QJsonValue& value : definition.value("items").toArray()) {
            const QJsonObject item = value.toObject();
            const QString label = item.value("label").toString();
            // An item without a value gets its position, taken before it is added: the third item
            // gets 2.
            const int itemValue = item.value("value").toInt(ItemCount(*control));
            if (control->kind == CTRL_RING) {
                ComboOf(*control)->addItem(label, itemValue);
            } else {
                control->listModel->insert(control->listModel->rowCount(),
                                           {label.toStdString(), itemValue});
            }
        }
        // The first item is selected for now; a "value" in the definition moves the selection
        // further down.
        if (ItemCount(*control) > 0) SelectIndex(*control, 0);
    }
    // This limits single-line fields. A text box enforces the same maxLength in its textChanged
    // handler.
    if (auto* line = qobject_cast<QLineEdit*>(control->body); line && control->maxLength > 0)
        line->setMaxLength(control->maxLength);
    if (control->kind == CTRL_PICTURE) {
        // A relative path starts at the program's directory, whatever the working directory is; an
        // absolute path is used as it stands.
        QPixmap image(
            QDir(ProgramDirectory()).absoluteFilePath(definition.value("image").toString()));
        qobject_cast<QLabel*>(control->body)->setPixmap(image);
    }
    // The status of SetValue is not looked at, so a value that the kind refuses leaves the control
    // with its default.
    if (definition.contains("value")) {
        const QJsonValue value = definition.value("value");
        if (value.isString()) {
            const QString text = value.toString();
            SetValue(*control, 0, &text);
        } else {
            SetValue(*control, value.toDouble(), nullptr);
        }
    } else if (control->kind == CTRL_TEXT_MSG) {
        // A text message without a value shows its label.
        SetValue(*control, 0, &control->labelText);
    }
    // A switch that starts in the off state never emitted toggled, so its text has to be set here.
    ApplyBinaryText(*control);
    // The natural size is that of the control with its text.
    ApplyLabel(*control);

    const QSize natural = control->body->sizeHint();
    PlaceControl(*control, definition.value("top").toInt(0), definition.value("left").toInt(0),
                 definition.value("width").toInt(natural.width()),
                 definition.value("height").toInt(natural.height()));
    ApplyLabel(*control);
    // A child widget made after its parent was shown stays hidden until told otherwise, so
    // visibility is set explicitly in both directions.
    control->body->setVisible(control->visible);
    control->body->setEnabled(!control->dimmed);
    if (control->label) control->label->setEnabled(!control->dimmed);
    return control;
}

// The copy was built from the definition or by a kit's duplicator and still lacks what the program
// changed at run time. The fields are copied first and then applied to the widgets, in the order
// that CreateControl also needs: range before value, and the label after the body has its place.
void CopyState(const Control& source, Control& copy) {
    CodeChange code;
    copy.callback = source.callback;
    // The pointer itself is copied, so the callbacks of the original and of the copy share one
    // data object.
    copy.callbackData = source.callbackData;
    copy.labelText = source.labelText;
    copy.labelVisible = source.labelVisible;
    copy.visible = source.visible;
    copy.dimmed = source.dimmed;
    copy.mode = source.mode;
    copy.textColor = source.textColor;
    copy.textBackground = source.textBackground;
    copy.background = source.background;
    copy.frameColor = source.frameColor;
    copy.font = source.font;
    copy.minimum = source.minimum;
    copy.maximum = source.maximum;
    copy.increment = source.increment;
    copy.precision = source.precision;
    copy.format = source.format;
    copy.slideValue = source.slideValue;
    copy.colorValue = source.colorValue;
    copy.onText = source.onText;
    copy.offText = source.offText;
    copy.maxLength = source.maxLength;
    copy.autoSize = source.autoSize;
    copy.interval = source.interval;
    copy.enabled = source.enabled;
    // A timer has no widget to bring up to date, so its interval and enabled state are all there
    // is to apply.
    if (copy.timer) {
        ApplyTimer(copy);
        return;
    }
    if (!copy.body || !source.body) return;
    if (copy.kind == CTRL_EXTENSION) {
        // The kit's widget carries its own look: only place, label and state are ours.
        PlaceControl(copy, source.body->y(), source.body->x(), source.body->width(),
                     source.body->height());
        ApplyLabel(copy);
        copy.body->setVisible(copy.visible);
        copy.body->setEnabled(!copy.dimmed);
        if (copy.label) copy.label->setEnabled(!copy.dimmed);
        return;
    }
    ApplyNumericSettings(copy);
    if (IsListKind(copy.kind)) {
        if (copy.kind == CTRL_RING) {
            ComboOf(copy)->clear();
            for (int index = 0; index < ItemCount(source); ++index)
                ComboOf(copy)->addItem(ItemLabel(source, index), ItemValue(source, index));
        } else {
            copy.listModel->assign(source.listModel->items());
            // The reset has emptied the view's selection, and the record is made to agree before
            // the source's index is applied.
            copy.listSelection = -1;
        }
        SelectIndex(copy, SelectedIndex(source));
    } else if (copy.dataType == VAL_STRING) {
        QString text;
        if (GetValue(source, nullptr, &text) == 0) SetValue(copy, 0, &text);
    } else {
        double number = 0;
        if (GetValue(source, &number, nullptr) == 0) SetValue(copy, number, nullptr);
    }
    ApplyFont(copy);
    ApplyColors(copy);
    ApplyMode(copy);
    ApplyBinaryText(copy);
    // A limit of 0 means none; 32767 is QLineEdit's own default and undoes a limit that the
    // definition had set.
    if (auto* line = qobject_cast<QLineEdit*>(copy.body.data()))
        line->setMaxLength(copy.maxLength > 0 ? copy.maxLength : 32767);
    PlaceControl(copy, source.body->y(), source.body->x(), source.body->width(),
                 source.body->height());
    ApplyLabel(copy);
    copy.body->setVisible(copy.visible);
    copy.body->setEnabled(!copy.dimmed);
    if (copy.label) copy.label->setEnabled(!copy.dimmed);
}

} // namespace

// The answer 0 stands for an unknown name: CreateControl then treats the control as a kit's, and
// RegisterControlKind takes it as permission to register the name.
int ControlKindFromName(const QString& name) {
    for (const KindName& entry : kKinds)
        if (name == entry.name) return entry.kind;
    return 0;
}

bool IsExtensionKind(const QString& kind) {
    return Factories().count(kind) > 0;
}

int ControlTop(const Control& control) {
    return control.body ? control.body->y() : 0;
}
int ControlLeft(const Control& control) {
    return control.body ? control.body->x() : 0;
}

// Top and left are those of the body. The label hangs above and moves with it, so each change of
// geometry made through this function keeps the two together. A negative width or height becomes
// 0.
void PlaceControl(Control& control, int top, int left, int width, int height) {
    if (!control.body) return;
    CodeChange code;
    control.body->setGeometry(left, top, std::max(0, width), std::max(0, height));
    FitTextToBox(control);
    // A label without a text stays hidden (ApplyLabel), and is placed when it gets one.
    if (control.label && !control.label->text().isEmpty()) {
        const QSize hint = control.label->sizeHint();
        const int labelHeight = hint.height();
        // A list's label is the header of its columns: it starts where the lines' text does.
        int indent = 0;
        if (auto* view = qobject_cast<QListView*>(control.body))
            indent = view->frameWidth() +
                     view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
        // With the body's top at 50 and a label 17 pixels high, the label starts at 32 and one row
        // of pixels stays free between them. The label may be wider than the body, so that a long
        // text is not cut.
        control.label->setGeometry(left + indent, top - labelHeight - 1,
                                   std::max(width - indent, hint.width()), labelHeight);
    }
}

int BuildControl(Panel& panel, const QJsonObject& definition) {
    int error = 0;
    std::unique_ptr<Control> control = CreateControl(panel, definition, &error);
    if (!control) return error;
    const int id = control->id;
    // The next id stays above those in use: after a control with id 12, a counter of 5 moves to
    // 13, and NewCtrl cannot hand out a taken id.
    panel.nextControlId = std::max(panel.nextControlId, id + 1);
    panel.controls[id] = std::move(control);
    return id;
}

// A copy keeps the id of its original, so the program addresses both panels with the same
// constants. A kit's widget is offered to the duplicators first; otherwise the control is rebuilt
// from its definition. One that allows neither is reported and left out, and the rest are still
// copied.
void DuplicateControls(const Panel& source, Panel& destination) {
    for (const auto& [id, control] : source.controls) {
        std::unique_ptr<Control> copy;
        if (control->kind == CTRL_EXTENSION && control->body) {
            for (const WidgetDuplicator& duplicator : Duplicators()) {
                QWidget* widget = duplicator(control->body, destination.client);
                if (!widget) continue;
                copy = std::make_unique<Control>();
                copy->id = id;
                copy->kind = CTRL_EXTENSION;
                copy->kindName = control->kindName;
                copy->definition = control->definition;
                copy->body = widget;
                widget->setParent(destination.client);
                widget->setProperty(kControlProperty, id);
                if (control->label) copy->label = MakeLabel(destination.client, widget);
                break;
            }
        }
        // A control made by AddControlWidget or changed by ReplaceControlWidget has an empty
        // definition and can be copied by a duplicator alone. A kit's kind also needs its factory
        // to be registered still.
        if (!copy && !control->definition.isEmpty() &&
            (control->kind != CTRL_EXTENSION || IsExtensionKind(control->kindName))) {
            int error = 0;
            copy = CreateControl(destination, control->definition, &error);
        }
        if (!copy) {
            qWarning("ui: control %d of panel %d cannot be copied", id, source.handle);
            continue;
        }
        CopyState(*control, *copy);
        destination.controls[id] = std::move(copy);
    }
}

// The record itself stays in the panel's map, and the caller removes it, as DiscardCtrl does
// afterwards. Hiding comes first because deleteLater leaves the widget on the screen until the
// event loop runs again.
void DestroyControl(Panel& panel, Control& control) {
    CodeChange code;
    if (control.timer) {
        control.timer->stop();
        control.timer->deleteLater();
    }
    for (QWidget* widget : {control.body.data(), static_cast<QWidget*>(control.label.data())}) {
        if (!widget) continue;
        widget->hide();
        widget->deleteLater(); // its own signal may be the one running
    }
    if (panel.activeControl == control.id) panel.activeControl = 0;
    control.tickPending = false;
}

} // namespace ui_detail

using namespace ui_detail;

namespace {

// A control looked up for a call: the error to return when it is stale.
Control* Lookup(int panel, int control, int* error) {
    // The error is written just on failure, so callers start it at 0 and test the pointer, not the
    // error.
    Control* found = FindControl(panel, control);
    if (!found) *error = FindError(panel);
    return found;
}

int SetNumber(int panel, int control, double number) {
    int error = 0;
    Control* target = Lookup(panel, control, &error);
    return target ? SetValue(*target, number, nullptr) : error;
}

// The first switch serves all kinds, a kit's widgets included. For those, UIE_INVALID_ATTRIBUTE
// after it is not yet a refusal: SetCtrlAttribute takes it as the sign to ask the kits' handlers.
int SetNumericAttribute(Control& target, int attribute, double value) {
    CodeChange code;
    QWidget* body = target.body;
    const int whole = ToInt(value);
    switch (attribute) {
    case ATTR_TOP:
    case ATTR_LEFT:
    case ATTR_HEIGHT:
    case ATTR_WIDTH: {
        if (!body) return UIE_NOT_SUPPORTED;
        if (!GeometryValueAllowed(attribute, whole)) return UIE_INVALID_VALUE;
        // One of the four numbers is replaced and the whole geometry is applied again, so the
        // label follows and a text message is fitted anew.
        int top = body->y(), left = body->x(), width = body->width(), height = body->height();
        (attribute == ATTR_TOP      ? top
         : attribute == ATTR_LEFT   ? left
         : attribute == ATTR_HEIGHT ? height
                                    : width) = whole;
        // Once the program sets a width, the control stops following its text; a new top, left or
        // height leaves that as it is.
        target.autoSize = target.autoSize && attribute != ATTR_WIDTH;
        PlaceControl(target, top, left, width, height);
        return 0;
    }
    case ATTR_VISIBLE:
        target.visible = whole != 0;
        if (body) body->setVisible(target.visible);
        if (target.label)
            target.label->setVisible(target.visible && target.labelVisible &&
                                     !target.labelText.isEmpty());
        return 0;
    case ATTR_DIMMED:
        target.dimmed = whole != 0;
        if (body) body->setEnabled(!target.dimmed);
        if (target.label) target.label->setEnabled(!target.dimmed);
        return 0;
    case ATTR_LABEL_VISIBLE:
        target.labelVisible = whole != 0;
        ApplyLabel(target);
        return 0;
    default: break;
    }
    if (target.kind == CTRL_EXTENSION) return UIE_INVALID_ATTRIBUTE; // the kits' handlers
    switch (attribute) {
    case ATTR_BACKCOLOR:
    case ATTR_TEXT_COLOR:
    case ATTR_TEXT_BGCOLOR:
    case ATTR_FRAME_COLOR: {
        if (!body) return UIE_NOT_SUPPORTED;
        // VAL_TRANSPARENT is kept as it is, since it is a marker and no colour. Other numbers lose
        // the bits above 0xRRGGBB.
        const int color = whole == VAL_TRANSPARENT ? VAL_TRANSPARENT : whole & 0xFFFFFF;
        (attribute == ATTR_BACKCOLOR      ? target.background
         : attribute == ATTR_TEXT_COLOR   ? target.textColor
         : attribute == ATTR_TEXT_BGCOLOR ? target.textBackground
                                          : target.frameColor) = color;
        ApplyColors(target);
        return 0;
    }
    case ATTR_MIN_VALUE:
    case ATTR_MAX_VALUE:
    case ATTR_PRECISION:
    case ATTR_FORMAT:
        if (target.kind != CTRL_NUMERIC && target.kind != CTRL_SLIDE) return UIE_NOT_SUPPORTED;
        if (std::isnan(value)) return UIE_INVALID_VALUE;
        if (attribute == ATTR_MIN_VALUE) target.minimum = value;
        if (attribute == ATTR_MAX_VALUE) target.maximum = value;
        if (attribute == ATTR_PRECISION) target.precision = std::clamp(whole, 0, 15);
        if (attribute == ATTR_FORMAT) {
            if (whole != VAL_DECIMAL_FORMAT && whole != VAL_SCIENTIFIC_FORMAT &&
                whole != VAL_ENGINEERING_FORMAT)
                return UIE_INVALID_VALUE;
            target.format = whole;
        }
        ApplyNumericSettings(target);
        return 0;
    case ATTR_MAX_ENTRY_LENGTH:
        if (target.kind != CTRL_STRING && target.kind != CTRL_TEXT_BOX) return UIE_NOT_SUPPORTED;
        // A negative length counts as 0, no limit. QLineEdit cuts a longer text at once, while a
        // text box is cut at its next change.
        target.maxLength = std::max(0, whole);
        if (auto* line = qobject_cast<QLineEdit*>(body))
            line->setMaxLength(target.maxLength > 0 ? target.maxLength : 32767);
        return 0;
    case ATTR_CTRL_MODE:
        if (whole != VAL_HOT && whole != VAL_INDICATOR) return UIE_INVALID_VALUE;
        target.mode = whole;
        ApplyMode(target);
        return 0;
    case ATTR_TEXT_POINT_SIZE:
    case ATTR_TEXT_BOLD:
        if (!body) return UIE_NOT_SUPPORTED;
        if (attribute == ATTR_TEXT_POINT_SIZE)
            target.font.setPointSize(std::max(1, whole));
        else
            target.font.setBold(whole != 0);
        ApplyFont(target);
        return 0;
    case ATTR_INTERVAL:
    case ATTR_ENABLED:
        if (target.kind != CTRL_TIMER) return UIE_NOT_SUPPORTED;
        if (attribute == ATTR_INTERVAL) {
            // Written as a negation so that NaN is refused as well: it fails each comparison, and
            // "value <= 0" would let it through.
            if (!(value > 0)) return UIE_INVALID_VALUE;
            target.interval = value;
        } else {
            target.enabled = whole != 0;
        }
        ApplyTimer(target);
        return 0;
    default: return UIE_INVALID_ATTRIBUTE;
    }
}

// Most answers come from the record and not from the widget: ATTR_VISIBLE is what the program set,
// even while the panel itself is hidden, and ATTR_TEXT_POINT_SIZE is the size asked for, even when
// the text is drawn smaller.
int GetNumericAttribute(const Control& target, int attribute, double* value) {
    QWidget* body = target.body;
    switch (attribute) {
    // Without a body the value is still written, as 0, along with the error; the same goes for the
    // next three attributes.
    case ATTR_TOP: *value = body ? body->y() : 0; return body ? 0 : UIE_NOT_SUPPORTED;
    case ATTR_LEFT: *value = body ? body->x() : 0; return body ? 0 : UIE_NOT_SUPPORTED;
    case ATTR_HEIGHT: *value = body ? body->height() : 0; return body ? 0 : UIE_NOT_SUPPORTED;
    case ATTR_WIDTH: *value = body ? body->width() : 0; return body ? 0 : UIE_NOT_SUPPORTED;
    case ATTR_VISIBLE: *value = target.visible; return 0;
    case ATTR_DIMMED: *value = target.dimmed; return 0;
    case ATTR_LABEL_VISIBLE: *value = target.labelVisible; return 0;
    case ATTR_CTRL_KIND: *value = target.kind; return 0;
    default: break;
    }
    if (target.kind == CTRL_EXTENSION) return UIE_INVALID_ATTRIBUTE;
    auto colorOf = [&](const std::optional<int>& color, QPalette::ColorRole role) {
        // A colour that was never set is read from the widget's palette, so the program gets what
        // the style uses and not a made-up default.
        if (color) return *color;
        return body ? static_cast<int>(body->palette().color(role).rgb() & 0xFFFFFF) : 0;
    };
    switch (attribute) {
    case ATTR_BACKCOLOR: *value = colorOf(target.background, QPalette::Window); return 0;
    case ATTR_TEXT_COLOR: *value = colorOf(target.textColor, QPalette::Text); return 0;
    case ATTR_TEXT_BGCOLOR: *value = colorOf(target.textBackground, QPalette::Base); return 0;
    case ATTR_FRAME_COLOR: *value = target.frameColor.value_or(0x808080); return 0;
    case ATTR_MIN_VALUE: *value = target.minimum; return 0;
    case ATTR_MAX_VALUE: *value = target.maximum; return 0;
    case ATTR_PRECISION: *value = target.precision; return 0;
    case ATTR_FORMAT: *value = target.format; return 0;
    case ATTR_MAX_ENTRY_LENGTH: *value = target.maxLength; return 0;
    case ATTR_CTRL_MODE: *value = target.mode; return 0;
    case ATTR_DATA_TYPE: *value = target.dataType; return 0;
    case ATTR_TEXT_POINT_SIZE: *value = target.font.pointSize(); return 0;
    case ATTR_TEXT_BOLD: *value = target.font.bold(); return 0;
    case ATTR_INTERVAL:
        if (target.kind != CTRL_TIMER) return UIE_NOT_SUPPORTED;
        *value = target.interval;
        return 0;
    case ATTR_ENABLED:
        if (target.kind != CTRL_TIMER) return UIE_NOT_SUPPORTED;
        *value = target.enabled;
        return 0;
    default: return UIE_INVALID_ATTRIBUTE;
    }
}

// Attributes that the layer does not know on a kit's widget go to the kits' handlers.
int SetThroughHandlers(Control& target, int attribute, const AttributeValue& value) {
    if (!target.body) return UIE_INVALID_ATTRIBUTE;
    CodeChange code;
    for (auto& [setter, getter] : AttributeHandlers()) {
        const int result = setter(target.body, attribute, value);
        // An error from a handler that knows the attribute also ends the search, so the program
        // hears the real reason and later handlers are not asked.
        if (result != UIE_INVALID_ATTRIBUTE) return result;
    }
    return UIE_INVALID_ATTRIBUTE;
}

int GetThroughHandlers(const Control& target, int attribute, AttributeValue* value) {
    if (!target.body) return UIE_INVALID_ATTRIBUTE;
    for (auto& [setter, getter] : AttributeHandlers()) {
        const int result = getter(target.body, attribute, value);
        if (result != UIE_INVALID_ATTRIBUTE) return result;
    }
    return UIE_INVALID_ATTRIBUTE;
}

// It returns 0 when the control is a ring or a list box, which lets callers write "if (error)
// return error" in one line. The target may be set even when an error is returned, so the status
// decides.
int SetListCheck(int panel, int control, Control** target) {
    int error = 0;
    *target = Lookup(panel, control, &error);
    if (!*target) return error;
    return IsListKind((*target)->kind) ? 0 : UIE_NOT_SUPPORTED;
}

} // namespace

int InstallCtrlCallback(int panel, int control, CtrlCallbackPtr function, void* callbackData) {
    int error = 0;
    Control* target = Lookup(panel, control, &error);
    if (!target) return error;
    target->callback = function;
    // The pointer is stored and never freed here, so what it points to must live as long as the
    // callback can be called.
    target->callbackData = callbackData;
    return 0;
}

int SetCtrlVal(int panel, int control, int value) {
    return SetNumber(panel, control, value);
}
int SetCtrlVal(int panel, int control, double value) {
    return SetNumber(panel, control, value);
}

int SetCtrlVal(int panel, int control, const char* value) {
    int error = 0;
    Control* target = Lookup(panel, control, &error);
    if (!target) return error;
    const QString text = FromUtf8(value);
    return SetValue(*target, 0, &text);
}

// The text goes through c_str(), so it ends at the first null character inside the string.
int SetCtrlVal(int panel, int control, const std::string& value) {
    return SetCtrlVal(panel, control, value.c_str());
}

int GetCtrlVal(int panel, int control, int* value) {
    double number = 0;
    const int result = GetCtrlVal(panel, control, &number);
    // This overload accepts a null pointer and then just reports whether the value can be read;
    // the double overload answers UIE_INVALID_VALUE to null.
    if (result == 0 && value) *value = ToInt(number);
    return result;
}

int GetCtrlVal(int panel, int control, double* value) {
    int error = 0;
    Control* target = Lookup(panel, control, &error);
    if (!target) return error;
    if (!value) return UIE_INVALID_VALUE;
    return GetValue(*target, value, nullptr);
}

int GetCtrlValText(int panel, int control, char* buffer, std::size_t bufferSize) {
    int error = 0;
    Control* target = Lookup(panel, control, &error);
    if (!target) return error;
    QString text;
    const int result = GetValue(*target, nullptr, &text);
    return result < 0 ? result : CopyBounded(text, buffer, bufferSize);
}

int SetCtrlAttribute(int panel, int control, int attribute, int value) {
    int error = 0;
    Control* target = Lookup(panel, control, &error);
    if (!target) return error;
    const int result = SetNumericAttribute(*target, attribute, value);
    // The int travels on as an int and, in the overload below, the double as a double, so a
    // handler can tell which type the program used.
    if (result == UIE_INVALID_ATTRIBUTE && target->kind == CTRL_EXTENSION)
        return SetThroughHandlers(*target, attribute, value);
    return result;
}

int SetCtrlAttribute(int panel, int control, int attribute, double value) {
    int error = 0;
    Control* target = Lookup(panel, control, &error);
    if (!target) return error;
    const int result = SetNumericAttribute(*target, attribute, value);
    if (result == UIE_INVALID_ATTRIBUTE && target->kind == CTRL_EXTENSION)
        return SetThroughHandlers(*target, attribute, value);
    return result;
}

int SetCtrlAttribute(int panel, int control, int attribute, const char* value) {
    int error = 0;
    Control* target = Lookup(panel, control, &error);
    if (!target) return error;
    const QString text = FromUtf8(value);
    switch (attribute) {
    case ATTR_LABEL_TEXT:
        target->labelText = text;
        ApplyLabel(*target);
        return 0;
    case ATTR_ON_TEXT:
    case ATTR_OFF_TEXT:
        if (target->kind != CTRL_BINARY_SWITCH) return UIE_NOT_SUPPORTED;
        (attribute == ATTR_ON_TEXT ? target->onText : target->offText) = text;
        ApplyBinaryText(*target);
        return 0;
    default:
        // The handlers get the program's own bytes as a std::string, not the QString made above;
        // null becomes an empty string.
        if (target->kind == CTRL_EXTENSION)
            return SetThroughHandlers(*target, attribute, std::string(value ? value : ""));
        return UIE_INVALID_ATTRIBUTE;
    }
}

int GetCtrlAttribute(int panel, int control, int attribute, double* value) {
    int error = 0;
    Control* target = Lookup(panel, control, &error);
    if (!target) return error;
    if (!value) return UIE_INVALID_VALUE;
    int result = GetNumericAttribute(*target, attribute, value);
    if (result == UIE_INVALID_ATTRIBUTE && target->kind == CTRL_EXTENSION) {
        AttributeValue any;
        result = GetThroughHandlers(*target, attribute, &any);
        if (result != 0) return result;
        // A handler's answer may hold an int, a double or a text. The first two fit this function;
        // a text gives UIE_INVALID_VALUE and is read with GetCtrlAttributeText.
        if (auto* whole = std::get_if<int>(&any))
            *value = *whole;
        else if (auto* real = std::get_if<double>(&any))
            *value = *real;
        else
            return UIE_INVALID_VALUE;
    }
    return result;
}

int GetCtrlAttribute(int panel, int control, int attribute, int* value) {
    double number = 0;
    const int result = GetCtrlAttribute(panel, control, attribute, &number);
    if (result == 0 && value) *value = ToInt(number);
    return result;
}

int GetCtrlAttributeText(int panel, int control, int attribute, char* buffer,
                         std::size_t bufferSize) {
    int error = 0;
    Control* target = Lookup(panel, control, &error);
    if (!target) return error;
    switch (attribute) {
    case ATTR_LABEL_TEXT: return CopyBounded(target->labelText, buffer, bufferSize);
    case ATTR_ON_TEXT: return CopyBounded(target->onText, buffer, bufferSize);
    case ATTR_OFF_TEXT: return CopyBounded(target->offText, buffer, bufferSize);
    default: break;
    }
    if (target->kind != CTRL_EXTENSION) return UIE_INVALID_ATTRIBUTE;
    AttributeValue any;
    const int result = GetThroughHandlers(*target, attribute, &any);
    if (result != 0) return result;
    if (auto* text = std::get_if<std::string>(&any))
        return CopyBounded(QString::fromStdString(*text), buffer, bufferSize);
    return UIE_INVALID_VALUE;
}

int SetActiveCtrl(int panel, int control) {
    int error = 0;
    Control* target = Lookup(panel, control, &error);
    if (!target) return error;
    if (!target->body) return UIE_NOT_SUPPORTED;
    CodeChange code;
    target->body->setFocus(Qt::OtherFocusReason);
    // The choice is recorded as well, because Qt may put off giving the focus, for example while
    // the panel is hidden; GetActiveCtrl answers from this record.
    if (Panel* owner = FindPanel(panel)) owner->activeControl = control;
    return 0;
}

int GetActiveCtrl(int panel) {
    Panel* owner = FindPanel(panel);
    if (!owner) return UIE_INVALID_PANEL;
    // The recorded control may have gone since, so it is looked up again, and 0 stands for none.
    return FindControl(panel, owner->activeControl) ? owner->activeControl : 0;
}

int NewCtrl(int panel, int kind, const char* label, int top, int left) {
    Panel* owner = FindPanel(panel);
    if (!owner) return UIE_INVALID_PANEL;
    const char* name = KindNameOf(kind);
    if (!name) return UIE_INVALID_VALUE;
    // The call is turned into a definition like one from a resource, so both ways of making a
    // control share BuildControl, and DuplicateControls can rebuild this one later. Leaving out
    // the width makes a text message or check box follow its text.
    QJsonObject definition{{"id", owner->nextControlId},
                           {"kind", name},
                           {"label", FromUtf8(label)},
                           {"top", top},
                           {"left", left}};
    // A plain widget has no natural size and would end up 0 by 0, so a decoration starts with a
    // size.
    if (kind == CTRL_DECORATION) {
        definition["width"] = 40;
        definition["height"] = 20;
    }
    return BuildControl(*owner, definition);
}

int DiscardCtrl(int panel, int control) {
    int error = 0;
    Control* target = Lookup(panel, control, &error);
    if (!target) return error;
    Panel* owner = FindPanel(panel);
    DestroyControl(*owner, *target);
    // This destroys the record, so target must not be used afterwards. The widgets live on until
    // the event loop deletes them, which allows a callback to discard its own control.
    owner->controls.erase(control);
    return 0;
}

int InsertListItem(int panel, int control, int index, const char* label, int value) {
    Control* target = nullptr;
    if (const int error = SetListCheck(panel, control, &target)) return error;
    const int count = ItemCount(*target);
    if (index == VAL_APPEND) index = count;
    // An index equal to the count is allowed and means the end, which is also what VAL_APPEND has
    // just become.
    if (index < 0 || index > count) return UIE_INDEX_OUT_OF_RANGE;
    CodeChange code;
    if (target->kind == CTRL_RING) {
        ComboOf(*target)->insertItem(index, FromUtf8(label), value);
        return 0;
    }
    target->listModel->insert(index, ListItemOf(label, value));
    // A list that was empty selects its first item, as a ring does; the selected item
    // stays selected when items go in before it.
    const int selected = target->listSelection;
    SelectIndex(*target, count == 0 ? 0 : selected >= index ? selected + 1 : selected);
    return 0;
}

int AppendListItems(int panel, int control, std::span<const std::string_view> labels,
                    int firstValue, bool ascii) {
    Control* target = nullptr;
    if (const int error = SetListCheck(panel, control, &target)) return error;
    const int count = ItemCount(*target);
    // Both the number of rows and the last value must stay within an int: with firstValue at
    // INT_MAX - 10 and an empty list, room is 10. A negative firstValue is refused in the next
    // line.
    const auto room = static_cast<std::size_t>(INT_MAX - std::max(count, firstValue));
    if (firstValue < 0 || labels.size() > room) return UIE_INDEX_OUT_OF_RANGE;
    CodeChange code;
    const auto labelAt = [&](std::size_t k) {
        const std::string_view label = labels[k];
        // Labels that may be anything end at their first null character, as those of
        // InsertListItem do. With ascii the caller vouches for the bytes, and neither this search
        // nor the UTF-8 check is made.
        return ascii ? label : label.substr(0, label.find('\0'));
    };
    if (target->kind == CTRL_RING) {
        for (std::size_t k = 0; k < labels.size(); ++k) {
            const std::string_view label = labelAt(k);
            ComboOf(*target)->addItem(
                QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size())),
                firstValue + static_cast<int>(k));
        }
        return 0;
    }
    // ASCII labels are kept as they come, with no look at their bytes.
    std::vector<ListItem> items;
    items.reserve(labels.size());
    for (std::size_t k = 0; k < labels.size(); ++k) {
        const std::string_view label = labelAt(k);
        items.push_back({ascii || ReadBackAsGiven(label) ? std::string(label) : ReadBack(label),
                         firstValue + static_cast<int>(k)});
    }
    // The batch goes in as one insertion, so the view is notified once and not per line.
    target->listModel->append(std::move(items));
    // A list that was empty selects its first item; appending never moves the selection.
    if (count == 0 && !labels.empty()) SelectIndex(*target, 0);
    return 0;
}

int ReplaceListItem(int panel, int control, int index, const char* label, int value) {
    Control* target = nullptr;
    if (const int error = SetListCheck(panel, control, &target)) return error;
    if (index < 0 || index >= ItemCount(*target)) return UIE_INDEX_OUT_OF_RANGE;
    CodeChange code;
    if (target->kind == CTRL_RING) {
        ComboOf(*target)->setItemText(index, FromUtf8(label));
        ComboOf(*target)->setItemData(index, value);
    } else {
        target->listModel->replace(index, ListItemOf(label, value));
    }
    return 0;
}

int DeleteListItem(int panel, int control, int index, int count) {
    Control* target = nullptr;
    if (const int error = SetListCheck(panel, control, &target)) return error;
    const int items = ItemCount(*target);
    if (index < 0 || index >= items) return UIE_INDEX_OUT_OF_RANGE;
    // A negative count means up to the end, and a larger one is cut to what is there: of 10 items,
    // index 7 and count 5 delete 3.
    if (count < 0 || index + count > items) count = items - index;
    CodeChange code;
    if (target->kind == CTRL_RING) {
        // The index stays the same because each removal moves the following items up by one.
        for (int removed = 0; removed < count; ++removed)
            ComboOf(*target)->removeItem(index);
    } else {
        target->listModel->remove(index, count);
        const int left = target->listModel->rowCount();
        int selected = target->listSelection;
        if (selected >= index + count)
            selected -= count;
        else if (selected >= index)
            selected = std::min(index, left - 1);
        // An emptied list has no selection. In a list that still has lines, a missing selection
        // becomes the first line.
        SelectIndex(*target, left == 0 ? -1 : std::max(selected, 0));
    }
    return 0;
}

int ClearListCtrl(int panel, int control) {
    Control* target = nullptr;
    if (const int error = SetListCheck(panel, control, &target)) return error;
    CodeChange code;
    if (target->kind == CTRL_RING) {
        ComboOf(*target)->clear();
    } else {
        target->listModel->clear();
        SelectIndex(*target, -1);
    }
    return 0;
}

int GetNumListItems(int panel, int control, int* count) {
    Control* target = nullptr;
    if (const int error = SetListCheck(panel, control, &target)) return error;
    if (!count) return UIE_INVALID_VALUE;
    *count = ItemCount(*target);
    return 0;
}

// An empty or unselected list is no error here: the status is 0 and the index is negative.
// GetCtrlVal, which would need a value, reports an error in the same situation.
int GetCtrlIndex(int panel, int control, int* index) {
    Control* target = nullptr;
    if (const int error = SetListCheck(panel, control, &target)) return error;
    if (!index) return UIE_INVALID_VALUE;
    *index = SelectedIndex(*target);
    return 0;
}

int SetCtrlIndex(int panel, int control, int index) {
    Control* target = nullptr;
    if (const int error = SetListCheck(panel, control, &target)) return error;
    if (index < 0 || index >= ItemCount(*target)) return UIE_INDEX_OUT_OF_RANGE;
    SelectIndex(*target, index);
    return 0;
}

// The first of several equal values wins. When there is none, the index is set to -1 as well, so a
// caller that ignores the status cannot go on with an old number.
int GetIndexFromValue(int panel, int control, int* index, int value) {
    Control* target = nullptr;
    if (const int error = SetListCheck(panel, control, &target)) return error;
    if (!index) return UIE_INVALID_VALUE;
    const int count = ItemCount(*target);
    for (int at = 0; at < count; ++at)
        if (ItemValue(*target, at) == value) {
            *index = at;
            return 0;
        }
    *index = -1;
    return UIE_INVALID_VALUE;
}

int GetValueFromIndex(int panel, int control, int index, int* value) {
    Control* target = nullptr;
    if (const int error = SetListCheck(panel, control, &target)) return error;
    if (!value) return UIE_INVALID_VALUE;
    if (index < 0 || index >= ItemCount(*target)) return UIE_INDEX_OUT_OF_RANGE;
    *value = ItemValue(*target, index);
    return 0;
}

int GetLabelFromIndexText(int panel, int control, int index, char* buffer, std::size_t bufferSize) {
    Control* target = nullptr;
    if (const int error = SetListCheck(panel, control, &target)) return error;
    if (index < 0 || index >= ItemCount(*target)) return UIE_INDEX_OUT_OF_RANGE;
    return CopyBounded(ItemLabel(*target, index), buffer, bufferSize);
}

int GetLabelFromIndex(int panel, int control, int index, std::string& label) {
    Control* target = nullptr;
    if (const int error = SetListCheck(panel, control, &target)) return error;
    if (index < 0 || index >= ItemCount(*target)) return UIE_INDEX_OUT_OF_RANGE;
    // A list box hands out its kept bytes directly, with no conversion to QString and back as for
    // a ring.
    if (target->kind == CTRL_RING)
        label = ItemLabel(*target, index).toStdString();
    else
        label = target->listModel->items()[static_cast<std::size_t>(index)].label;
    return 0;
}

int AppendListLabels(int panel, int control, int index, int count, std::string_view ending,
                     std::string& text) {
    Control* target = nullptr;
    if (const int error = SetListCheck(panel, control, &target)) return error;
    const int items = ItemCount(*target);
    // The count is compared with items - index because index + count could overflow an int. An
    // index equal to the number of items is allowed with a count of 0 and adds nothing.
    if (index < 0 || count < 0 || index > items || count > items - index)
        return UIE_INDEX_OUT_OF_RANGE;
    for (int k = index; k < index + count; ++k) {
        if (target->kind == CTRL_RING)
            text.append(ItemLabel(*target, k).toStdString());
        else
            text.append(target->listModel->items()[static_cast<std::size_t>(k)].label);
        // The ending follows the last label too: "a" and "b" with a line feed give two complete
        // lines. The text is added to what the string already holds.
        text.append(ending);
    }
    return 0;
}

// Zero works as a wildcard: panel 0 means all panels and control 0 all timers of the panels
// chosen. A named control must exist and be a timer, which is checked before any timer is touched.
int ResetTimer(int panel, int control) {
    Registry& reg = registry();
    if (panel != 0 && !FindPanel(panel)) return UIE_INVALID_PANEL;
    if (panel != 0 && control != 0) {
        Control* timer = FindControl(panel, control);
        if (!timer) return UIE_INVALID_CONTROL;
        if (timer->kind != CTRL_TIMER) return UIE_NOT_SUPPORTED;
    }
    for (auto& [handle, owner] : reg.panels) {
        if (panel != 0 && handle != panel) continue;
        for (auto& [id, timer] : owner->controls) {
            if (timer->kind != CTRL_TIMER || (control != 0 && id != control)) continue;
            // start() on a running QTimer begins its interval again; one that is stopped is left
            // stopped.
            if (timer->timer && timer->timer->isActive()) timer->timer->start(); // from now
        }
    }
    return 0;
}

// Extension points

bool RegisterControlKind(const QString& kind, ControlFactory factory) {
    // A built-in name is refused because CreateControl looks in its own table first and would
    // never reach the factory. For a name registered twice the first factory stays, and false is
    // returned.
    if (kind.isEmpty() || !factory || ControlKindFromName(kind)) return false;
    return Factories().emplace(kind, std::move(factory)).second;
}

void RegisterAttributeHandlers(AttributeSetter setter, AttributeGetter getter) {
    AttributeHandlers().emplace_back(std::move(setter), std::move(getter));
}

void RegisterWidgetDuplicator(WidgetDuplicator duplicator) {
    Duplicators().push_back(std::move(duplicator));
}

// Null for an unknown control and for a timer, which has no widget.
QWidget* ControlWidget(int panel, int control) {
    Control* target = FindControl(panel, control);
    return target ? target->body.data() : nullptr;
}

int ReplaceControlWidget(int panel, int control, QWidget* widget) {
    int error = 0;
    Control* target = Lookup(panel, control, &error);
    if (!target) return error;
    // A timer has no widget whose place could be taken, so it is refused like a null widget.
    if (!widget || !target->body) return UIE_NOT_SUPPORTED;
    Panel* owner = FindPanel(panel);
    CodeChange code;
    const QRect geometry = target->body->geometry();
    QWidget* old = target->body;
    old->hide();
    // Deletion waits for the event loop, since a signal of the old widget may be what led to this
    // call.
    old->deleteLater();
    widget->setParent(owner->client);
    widget->setProperty(kControlProperty, control);
    widget->setGeometry(geometry);
    widget->setVisible(target->visible);
    widget->setEnabled(!target->dimmed);
    target->body = widget;
    if (target->label) target->label->setBuddy(widget);
    // From now on the control counts as a kit's: value calls answer UIE_NOT_SUPPORTED, and
    // attributes unknown to this layer go to the registered handlers. Callback, label, visibility
    // and dimming carry over from the old control.
    target->kind = CTRL_EXTENSION;
    target->kindName = widget->metaObject()->className();
    // The model belongs to the old list view and is destroyed with it, so the pointer is dropped
    // now.
    target->listModel = nullptr;
    // The definition describes the old widget. With it emptied, DuplicateControls cannot rebuild
    // that one by mistake and depends on a duplicator.
    target->definition = {};
    return 0;
}

// The panel's client becomes the widget's parent and so its owner. The control gets the next free
// id, no label and no definition, and the widget keeps the geometry it came with.
int AddControlWidget(int panel, QWidget* widget) {
    Panel* owner = FindPanel(panel);
    if (!owner) return UIE_INVALID_PANEL;
    if (!widget) return UIE_INVALID_VALUE;
    auto control = std::make_unique<Control>();
    control->id = owner->nextControlId++;
    control->kind = CTRL_EXTENSION;
    control->kindName = widget->metaObject()->className();
    control->body = widget;
    CodeChange code;
    widget->setParent(owner->client);
    widget->setProperty(kControlProperty, control->id);
    widget->show();
    const int id = control->id;
    owner->controls[id] = std::move(control);
    return id;
}

int DeliverControlEvent(int panel, int control, int event, int eventData1, int eventData2) {
    int error = 0;
    Control* target = Lookup(panel, control, &error);
    if (!target) return error;
    // An event that the program's own change set off, or one from an indicator, is swallowed with
    // 0, so kits' widgets follow the rule that the built-in ones do. Otherwise the callback's own
    // result is returned.
    if (ChangedByCode() || target->mode == VAL_INDICATOR) return 0;
    return CallControlCallback(panel, control, event, eventData1, eventData2);
}
