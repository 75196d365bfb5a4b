// Checks of what a panel draws, on its widgets as they stand after rendering: the text of
// every control fits the control at a legible size, every control lies inside the panel,
// no control lies over another. Shared by the render tests.
#pragma once

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QWidget>

#include <cstdlib>
#include <string>
#include <vector>

namespace render_checks {

inline constexpr double kSmallestPoints = 7.0;

struct Findings : std::vector<std::string> {
    std::string text() const {
        std::string all;
        for (const std::string& line : *this)
            all += line + "\n";
        return all;
    }
};

// Where a picture goes: the panels' folder, one of its own for each font setting that the
// tests run under (FONTCONFIG_FILE, see tests/fonts), which run at the same time.
inline std::string screenshot_path(const std::string& name) {
    QString folder = KAVLOR_SCREENSHOTS "/panels";
    if (const char* fonts = std::getenv("FONTCONFIG_FILE"); fonts && *fonts)
        folder += "/" + QFileInfo(QString::fromLocal8Bit(fonts)).completeBaseName();
    QDir().mkpath(folder);
    return (folder + "/" + QString::fromStdString(name) + ".png").toStdString();
}

inline std::string describe(const QWidget* widget) {
    QString text;
    if (auto* label = qobject_cast<const QLabel*>(widget)) text = label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(widget)) text = button->text();
    const QRect r = widget->geometry();
    return std::string(widget->metaObject()->className()) + " \"" + text.toStdString() + "\" at " +
           std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
           "x" + std::to_string(r.height());
}

// The text of a button as drawn: the access-key marks are not drawn.
inline QString drawn(QString text) {
    text.replace("&&", "\x01");
    text.remove('&');
    text.replace("\x01", "&");
    return text;
}

// Whether the text of `widget` shows whole; adds a finding when not.
inline void check_text(const QWidget* widget, Findings& findings) {
    const QFontMetrics metrics(widget->font());
    const auto fail = [&](const QString& text, const std::string& why) {
        findings.push_back(describe(widget) + ": \"" + text.toStdString() + "\" " + why);
    };
    QStringList texts;
    if (auto* label = qobject_cast<const QLabel*>(widget)) {
        if (label->text().isEmpty() || !label->pixmap().isNull()) return;
        const QSize needed = metrics.size(0, label->text());
        const int frame = 2 * label->frameWidth() + 2 * label->margin();
        if (needed.width() + frame > label->width() || needed.height() + frame > label->height())
            fail(label->text(), "does not fit its " + std::to_string(label->width()) + "x" +
                                    std::to_string(label->height()) + " (needs " +
                                    std::to_string(needed.width()) + "x" +
                                    std::to_string(needed.height()) + ")");
        texts << label->text();
    } else if (auto* box = qobject_cast<const QCheckBox*>(widget)) {
        if (box->text().isEmpty()) return;
        if (box->sizeHint().width() > box->width())
            fail(box->text(), "does not fit its check box (needs " +
                                  std::to_string(box->sizeHint().width()) + " wide)");
        texts << box->text();
    } else if (auto* button = qobject_cast<const QPushButton*>(widget)) {
        const QString text = drawn(button->text());
        const int margin =
            2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
        if (metrics.horizontalAdvance(text) + margin > button->width() ||
            metrics.height() > button->height())
            fail(text, "does not fit its button");
        texts << text;
    } else if (auto* combo = qobject_cast<const QComboBox*>(widget)) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                           QStyle::SC_ComboBoxEditField, combo);
        for (int i = 0; i < combo->count(); ++i) {
            if (metrics.horizontalAdvance(combo->itemText(i)) > field.width())
                fail(combo->itemText(i),
                     "does not fit its ring's " + std::to_string(field.width()) + " pixels");
            texts << combo->itemText(i);
        }
    } else if (auto* spin = qobject_cast<const QAbstractSpinBox*>(widget)) {
        const QLineEdit* line = spin->findChild<QLineEdit*>();
        if (line && metrics.horizontalAdvance(spin->text()) + 4 > line->width())
            fail(spin->text(), "does not fit its numeric");
        texts << spin->text();
    }
    if (!texts.isEmpty() && widget->font().pointSizeF() < kSmallestPoints)
        fail(texts.join("|"), "is drawn at " + std::to_string(widget->font().pointSizeF()) + " pt");
}

// Renders the panel into `picture` (a PNG), then checks its controls: the direct children of
// its client area that are shown. `overlapsAllowed` skips the overlap check.
inline Findings check_panel(QWidget* client, const std::string& picture, bool overlapsAllowed) {
    Findings findings;
    if (!client) {
        findings.push_back("no panel");
        return findings;
    }
    client->grab().save(QString::fromStdString(picture));
    std::vector<QWidget*> shown;
    for (QObject* child : client->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || !widget->isVisibleTo(client) || widget->isWindow()) continue;
        // Child panels and the toolbar are checked on their own.
        if (widget->property("kavlorPanel").isValid() || widget->inherits("QToolBar")) continue;
        shown.push_back(widget);
        if (!client->rect().contains(widget->geometry()))
            findings.push_back(describe(widget) + " leaves its panel of " +
                               std::to_string(client->width()) + "x" +
                               std::to_string(client->height()));
        check_text(widget, findings);
    }
    if (overlapsAllowed) return findings;
    for (std::size_t i = 0; i < shown.size(); ++i)
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            const QRect a = shown[i]->geometry(), b = shown[j]->geometry();
            if (a.intersects(b))
                findings.push_back(describe(shown[i]) + " and " + describe(shown[j]) + " overlap");
        }
    return findings;
}

} // namespace render_checks
