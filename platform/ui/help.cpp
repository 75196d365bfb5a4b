/*
 * Shows an HTML help page in a window beside a tree of its headings and a search over them, and
 * hands web addresses to the default browser. SystemHelp checks its arguments, creates the viewer
 * if none is open, loads the file and then brings up the contents or the search. Loading sets the
 * page first, because the tree and the match list are filled from the headings of the document on
 * show. Their items carry a text position, which a click turns into a cursor move in the page.
 * Clicked links come back to the viewer, which decides between the browser, an anchor and another
 * local page.
 */
#include "help.h"

#include "ui_internal.h"

#include <QDesktopServices>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

namespace {

using ui_detail::LayerText;
using ui_detail::UiText;

bool IsWebAddress(const QUrl& url) {
    return url.isValid() && (url.scheme() == "http" || url.scheme() == "https") &&
           !url.host().isEmpty();
}

// A help window: the contents and the search on the left, the page on the right.
class HelpViewer : public QWidget {
  public:
    HelpViewer() {
        resize(800, 560);
        auto* splitter = new QSplitter(this);
        tabs_ = new QTabWidget(splitter);
        contents_ = new QTreeWidget;
        contents_->setHeaderHidden(true);
        // Both tabs start without a title; translate() fills them in by index. Contents must stay
        // tab 0 and the search tab 1, as showContents() and showSearch() also select them by
        // number.
        tabs_->addTab(contents_, QString());
        auto* searchPage = new QWidget;
        auto* searchLayout = new QVBoxLayout(searchPage);
        key_ = new QLineEdit;
        key_->setClearButtonEnabled(true);
        matches_ = new QListWidget;
        searchLayout->addWidget(key_);
        searchLayout->addWidget(matches_);
        tabs_->addTab(searchPage, QString());
        page_ = new QTextBrowser(splitter);
        // The browser must not navigate by itself: anchorClicked still fires, and follow() decides
        // what happens to the link.
        page_->setOpenLinks(false);
        splitter->setStretchFactor(1, 3);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(splitter);

        connect(contents_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
            showPosition(item->data(0, Qt::UserRole).toInt());
        });
        // One click can raise both signals where the desktop activates items on a single click;
        // the second showPosition() call merely repeats the first.
        connect(contents_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
            showPosition(item->data(0, Qt::UserRole).toInt());
        });
        connect(key_, &QLineEdit::textChanged, this, &HelpViewer::search);
        connect(matches_, &QListWidget::itemActivated, this,
                [this](QListWidgetItem* item) { showPosition(item->data(Qt::UserRole).toInt()); });
        connect(matches_, &QListWidget::itemClicked, this,
                [this](QListWidgetItem* item) { showPosition(item->data(Qt::UserRole).toInt()); });
        connect(page_, &QTextBrowser::anchorClicked, this, &HelpViewer::follow);
        translate();
    }

    // On failure the message takes the place of the page, and rebuilding the contents then empties
    // the tree, since plain text has no headings.
    bool load(const QString& file) {
        QFile source(file);
        const bool readable = source.open(QIODevice::ReadOnly);
        if (readable) {
            // The absolute path keeps relative links working even if the current directory changes
            // later.
            base_ = QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath());
            page_->document()->setMetaInformation(QTextDocument::DocumentUrl, base_.toString());
            page_->setHtml(QString::fromUtf8(source.readAll()));
        } else {
            // The name is kept so that translate() can write the message again in another
            // language.
            unreadable_ = file;
            page_->setPlainText(LayerText(UiText::HelpFileNotOpened).arg(file));
        }
        if (readable) unreadable_.clear();
        buildContents();
        // The key has not changed, so no textChanged signal comes; without this call the matches
        // would keep positions from the previous document.
        search(key_->text());
        return readable;
    }

    void showContents() {
        tabs_->setCurrentIndex(0);
        showPosition(0);
    }

    void showSearch(const QString& key) {
        tabs_->setCurrentIndex(1);
        key_->setText(key);
        // setText() emits textChanged only when the text differs, so the search is also run
        // directly.
        search(key);
        key_->setFocus();
    }

    QTextBrowser* page() const { return page_; }

  protected:
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::LanguageChange) translate();
        QWidget::changeEvent(event);
    }
    // Reached when the focused child widget leaves the key unhandled.
    void keyPressEvent(QKeyEvent* event) override {
        // Escape closes the viewer, as it closes a dialog.
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
            close();
            return;
        }
        QWidget::keyPressEvent(event);
    }

  private:
    // The viewer's own texts in the program's language.
    void translate() {
        setWindowTitle(LayerText(UiText::Help));
        tabs_->setTabText(0, LayerText(UiText::Contents));
        tabs_->setTabText(1, LayerText(UiText::Search));
        if (!unreadable_.isEmpty())
            page_->setPlainText(LayerText(UiText::HelpFileNotOpened).arg(unreadable_));
    }

    struct Heading {
        int level;
        QString text;
        int position;
    };

    // Read afresh from the document, in page order. Ordinary paragraphs have level 0 and are
    // skipped, as are headings with nothing but spaces.
    QList<Heading> headings() const {
        QList<Heading> found;
        for (QTextBlock block = page_->document()->begin(); block.isValid(); block = block.next()) {
            const int level = block.blockFormat().headingLevel();
            if (level > 0 && !block.text().trimmed().isEmpty())
                found.append({level, block.text().trimmed(), block.position()});
        }
        return found;
    }

    // Turns the flat heading list into a tree by keeping the chain of open ancestors. For levels
    // 1, 2, 3, 2 the last heading removes the 3 and the first 2 from the chain and lands under the
    // 1. A skipped level nests directly, so a 3 after a 1 becomes its child.
    void buildContents() {
        contents_->clear();
        QList<QTreeWidgetItem*> parents; // the open heading of each level above
        for (const Heading& heading : headings()) {
            while (!parents.isEmpty() &&
                   parents.back()->data(1, Qt::UserRole).toInt() >= heading.level)
                parents.removeLast();
            auto* item = parents.isEmpty() ? new QTreeWidgetItem(contents_)
                                           : new QTreeWidgetItem(parents.back());
            item->setText(0, heading.text);
            item->setData(0, Qt::UserRole, heading.position);
            // The tree has one column, so data in column 1 stays out of sight; the loop above
            // reads the level back from there.
            item->setData(1, Qt::UserRole, heading.level);
            parents.append(item);
        }
        contents_->expandAll();
    }

    void search(const QString& key) {
        matches_->clear();
        for (const Heading& heading : headings()) {
            if (!heading.text.contains(key.trimmed(), Qt::CaseInsensitive)) continue;
            auto* item = new QListWidgetItem(heading.text, matches_);
            item->setData(Qt::UserRole, heading.position);
        }
    }

    void showPosition(int position) {
        QTextCursor cursor(page_->document());
        cursor.setPosition(position);
        page_->setTextCursor(cursor);
        page_->ensureCursorVisible();
        // Making the cursor visible may leave the page slightly scrolled, so position 0 also
        // forces the scroll bar to the top.
        if (position == 0) page_->verticalScrollBar()->setValue(0);
    }

    // With /help/index.html on show, "#setup" has no path and just scrolls, while
    // "print.html#setup" loads /help/print.html and then scrolls to setup. Links with other
    // schemes, such as mailto, do nothing.
    void follow(const QUrl& link) {
        if (link.scheme() == "http" || link.scheme() == "https") {
            INET_LaunchDefaultWebBrowser(link.toString().toUtf8().constData());
        } else if (link.isRelative() && link.path().isEmpty() && link.hasFragment()) {
            page_->scrollToAnchor(link.fragment());
        } else if (link.isRelative() || link.isLocalFile()) {
            // Another page of the help: shown in the viewer, never run.
            const QUrl page = base_.resolved(link);
            QFile source(page.toLocalFile());
            // base_ and the page change only after the file has opened, so a broken link leaves
            // the current page as it is.
            if (!source.open(QIODevice::ReadOnly)) return;
            base_ = page;
            page_->document()->setMetaInformation(QTextDocument::DocumentUrl, base_.toString());
            page_->setHtml(QString::fromUtf8(source.readAll()));
            buildContents();
            if (page.hasFragment()) page_->scrollToAnchor(page.fragment());
        }
    }

    QTabWidget* tabs_;
    QTreeWidget* contents_;
    QLineEdit* key_;
    QListWidget* matches_;
    QTextBrowser* page_;
    QUrl base_;          // the page shown: relative links are taken from its directory
    QString unreadable_; // the help file that could not be read, while its message shows
};

// Becomes null by itself when the window is deleted. As the viewer is deleted on close, the next
// SystemHelp() call then builds a new one.
QPointer<HelpViewer> gViewer;

} // namespace

int SystemHelp(const char* helpFile, int command, int /*contextNumber*/, const char* key) {
    if (!helpFile || !*helpFile) return HELP_INVALID_ARGUMENT;
    if (command != HELP_CONTENTS && command != HELP_PARTIALKEY) return HELP_INVALID_ARGUMENT;
    if (!gViewer) {
        gViewer = new HelpViewer;
        gViewer->setAttribute(Qt::WA_DeleteOnClose);
    }
    // A failed load does not stop here: the window still opens to show the message, and the caller
    // gets HELP_FILE_NOT_FOUND.
    const bool loaded = gViewer->load(QString::fromUtf8(helpFile));
    if (command == HELP_CONTENTS)
        gViewer->showContents();
    else
        gViewer->showSearch(QString::fromUtf8(key ? key : ""));
    gViewer->show();
    gViewer->raise();
    gViewer->activateWindow();
    return loaded ? HELP_NO_ERROR : HELP_FILE_NOT_FOUND;
}

int INET_LaunchDefaultWebBrowser(const char* address) {
    if (!address) return HELP_INVALID_ARGUMENT;
    // StrictMode makes a malformed address invalid instead of repairing it, so the check below
    // refuses it.
    const QUrl url(QString::fromUtf8(address).trimmed(), QUrl::StrictMode);
    if (!IsWebAddress(url)) return HELP_BROWSER_REFUSED;
    return QDesktopServices::openUrl(url) ? HELP_NO_ERROR : HELP_BROWSER_REFUSED;
}

// Also null once the viewer has been closed and deleted, so callers must test the result.
QWidget* HelpViewerWindow() {
    return gViewer;
}
