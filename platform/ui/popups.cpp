// Blocking popups: the replaceable handler, the real one on Qt dialogs, and the popup calls.
#include "ui_internal.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace ui_detail {

namespace {

// The handler lives in a function-local static, so it is constructed on first use and can be set
// even while other globals are still being initialised. An empty function stands for the real Qt
// dialogs.
PopupHandler& InstalledHandler() {
    static PopupHandler handler;
    return handler;
}

// Candidates are tried from the most to the least specific. An active modal widget comes first so
// that a popup opened from another popup belongs to the one that currently blocks input. With no
// candidate, nullptr makes the dialog a top-level window of its own.
QWidget* DialogParent() {
    if (QWidget* active = QApplication::activeModalWidget()) return active;
    if (QWidget* active = QApplication::activeWindow()) return active;
    if (Panel* panel = FindPanel(registry().activePanel)) return panel->client->window();
    return nullptr;
}

// A message with up to three buttons and an optional response field. Enter and Escape
// choose the buttons the program names, whichever button has the focus.
class GenericDialog : public QDialog {
  public:
    // Builds the widgets top to bottom: text, optional response field, button row. Each way of
    // closing the dialog goes through done() with a button number, and that number becomes the
    // value exec() returns.
    GenericDialog(const PopupRequest& request, QWidget* parent)
        : QDialog(parent), enter_(request.enterButton), escape_(request.escapeButton) {
        setWindowTitle(QString::fromStdString(request.title));
        auto* layout = new QVBoxLayout(this);
        auto* text = new QLabel(QString::fromStdString(request.text), this);
        text->setTextFormat(Qt::PlainText);
        layout->addWidget(text);
        if (request.kind == PopupKind::Prompt) {
            response_ = new QLineEdit(this);
            if (request.maxResponseLength > 0) response_->setMaxLength(request.maxResponseLength);
            layout->addWidget(response_);
        }
        auto* row = new QHBoxLayout;
        row->addStretch();
        // Numbers come from the position in the list, not from the count of buttons created. With
        // the labels "Yes", "", "No" the dialog shows two buttons that answer 1 and 3.
        for (std::size_t index = 0; index < request.buttons.size(); ++index) {
            if (request.buttons[index].empty()) continue;
            auto* button = new QPushButton(
                AccessKeyText(QString::fromStdString(request.buttons[index])), this);
            // Push buttons in a QDialog are auto-default, so Enter would click the focused one.
            // Turning that off lets Enter reach keyPressEvent, where enter_ decides.
            button->setAutoDefault(false);
            const int number = static_cast<int>(index) + 1;
            connect(button, &QPushButton::clicked, this, [this, number] { done(number); });
            row->addWidget(button);
            if (number == request.focusButton) focus_ = button;
        }
        row->addStretch();
        layout->addLayout(row);
        // The response constant counts only when a field was created; in a popup without one,
        // focus_ stays null.
        if (request.focusButton == GENERIC_POPUP_RESPONSE && response_) focus_ = response_;
    }
    QString Response() const { return response_ ? response_->text() : QString(); }

  protected:
    // The requested focus is set after the base class has handled the show event. A null focus_
    // leaves Qt's own choice in place.
    void showEvent(QShowEvent* event) override {
        QDialog::showEvent(event);
        if (focus_) focus_->setFocus(Qt::OtherFocusReason);
    }
    // Enter from the response field arrives here too, because QLineEdit passes the key on to its
    // parent. With enter_ at 0 the key goes to QDialog, which finds no default button to click.
    void keyPressEvent(QKeyEvent* event) override {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && enter_ > 0) {
            done(enter_);
            return;
        }
        // Escape is handled entirely here: with no Escape button the key is swallowed and the
        // dialog stays open.
        if (event->key() == Qt::Key_Escape) {
            if (escape_ > 0) done(escape_);
            return;
        }
        QDialog::keyPressEvent(event);
    }
    // Replaces QDialog::reject(), which would end exec() with 0, a number that belongs to no
    // button.
    void reject() override {
        // The title-bar close stands for Escape; without an Escape button it does nothing.
        if (escape_ > 0) done(escape_);
    }

  private:
    // Button numbers counted from 1; 0 means that the key has no button.
    int enter_;
    int escape_;
    // Stays null unless the request is a Prompt, so its users test it first.
    QLineEdit* response_ = nullptr;
    QWidget* focus_ = nullptr;
};

// The extension of a file type "*.dat" ("dat"); "" for a type that names no one extension.
QString ExtensionOf(const QString& filter) {
    // Only a star, a dot and one plain extension qualify. "*.dat" gives "dat", while "*.*",
    // "*.tar.gz" and "*.c *.h" give "", since a further wildcard, dot or space fails the match.
    const QString pattern = filter.trimmed();
    if (!pattern.startsWith("*.")) return {};
    const QString extension = pattern.mid(2);
    static const QRegularExpression plain("^[^*?\\[\\]./ ]+$");
    return plain.match(extension).hasMatch() ? extension : QString();
}

QString DefaultDirectory(const std::string& directory) {
    return directory.empty() ? QDir::currentPath() : QString::fromStdString(directory);
}

// Sets up one QFileDialog for files or directories, runs it until there is an acceptable answer,
// and turns the choice into the result codes of the request's kind.
PopupAnswer ShowFileDialog(const PopupRequest& request) {
    QFileDialog dialog(DialogParent(), QString::fromStdString(request.title),
                       DefaultDirectory(request.defaultDirectory));
    // Set before the other properties, because it decides which dialog implementation they apply
    // to. The settings below, such as the fixed directory, rely on Qt's own dialog.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite); // the program asks itself
    // Read-only mode takes away the New Folder button, and with it renaming and deleting inside
    // the dialog.
    if (!request.allowMakeDirectory) dialog.setOption(QFileDialog::ReadOnly);
    if (request.kind == PopupKind::DirectorySelect) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
    } else {
        // Load accepts only a file that is already there. The other kinds let the user type a new
        // name, which is how FILE_SELECT_NEW can come about.
        dialog.setFileMode(request.buttonKind == FILE_BUTTON_LOAD ? QFileDialog::ExistingFile
                                                                  : QFileDialog::AnyFile);
        dialog.setAcceptMode(request.buttonKind == FILE_BUTTON_SAVE ? QFileDialog::AcceptSave
                                                                    : QFileDialog::AcceptOpen);
        if (request.buttonKind == FILE_BUTTON_OK) dialog.setLabelText(QFileDialog::Accept, "OK");
        QStringList filters;
        for (const std::string& type : request.fileTypes)
            filters << QString::fromStdString(type);
        const QString spec = QString::fromStdString(request.defaultFileSpec);
        const bool specIsPattern = spec.contains('*') || spec.contains('?');
        // A pattern given as the default spec joins the choices in first place unless already
        // listed: "*.txt" with the types {"*.dat"} gives {"*.txt", "*.dat"}. When the extension is
        // restricted, the next line reduces that to {"*.txt"}.
        if (specIsPattern && !filters.contains(spec)) filters.prepend(spec);
        if (request.restrictExtension && specIsPattern) filters = QStringList{spec};
        // An empty type list would leave nothing to choose from, so it falls back to showing every
        // file.
        if (filters.isEmpty()) filters << "*";
        dialog.setNameFilters(filters);
        // A pattern selects the matching file type; a plain name such as "run1.dat" is put forward
        // as the file itself.
        if (specIsPattern)
            dialog.selectNameFilter(spec);
        else if (!spec.isEmpty())
            dialog.selectFile(spec);
        // A name typed without an extension takes the one of the file type shown, so that
        // Save "run1" with the type "*.dat" writes run1.dat.
        dialog.setDefaultSuffix(ExtensionOf(dialog.selectedNameFilter()));
        // The suffix has to follow the type shown. After a switch from "*.dat" to "*.txt", a typed
        // "run1" becomes run1.txt. A type without a single extension clears the suffix.
        QObject::connect(
            &dialog, &QFileDialog::filterSelected, &dialog,
            [&dialog](const QString& filter) { dialog.setDefaultSuffix(ExtensionOf(filter)); });
    }
    // Any move to another directory is answered by going back to the fixed one. Comparing QDir
    // objects rather than strings makes "/data" and "/data/" count as the same place, so no
    // needless jump happens.
    if (request.restrictDirectory) {
        const QString fixed = DefaultDirectory(request.defaultDirectory);
        QObject::connect(&dialog, &QFileDialog::directoryEntered, &dialog,
                         [&dialog, fixed](const QString& entered) {
                             if (QDir(entered) != QDir(fixed)) dialog.setDirectory(fixed);
                         });
    }
    // When cancelling is not allowed, a cancelled dialog is simply shown again, so the loop ends
    // only with an accepted choice.
    while (dialog.exec() != QDialog::Accepted) {
        if (request.allowCancel)
            return {request.kind == PopupKind::DirectorySelect ? 0 : FILE_SELECT_NONE, {}};
    }
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return {0, {}};
    // Qt reports paths with forward slashes; the program gets the platform's form, with
    // backslashes on Windows.
    const QString path = QDir::toNativeSeparators(chosen.first());
    if (request.kind == PopupKind::DirectorySelect) return {1, path.toStdString()};
    // Existing or new is decided by looking at the disk once the dialog has closed, not by how the
    // name was entered.
    return {QFileInfo::exists(path) ? FILE_SELECT_EXISTING : FILE_SELECT_NEW, path.toStdString()};
}

// Message, Generic and Prompt share GenericDialog and differ only in what the request holds.
// Without a response field, answer.text comes back empty.
PopupAnswer ShowRealPopup(const PopupRequest& request) {
    switch (request.kind) {
    case PopupKind::Message:
    case PopupKind::Generic:
    case PopupKind::Prompt: {
        GenericDialog dialog(request, DialogParent());
        const int result = dialog.exec();
        return {result, dialog.Response().toStdString()};
    }
    case PopupKind::FileSelect:
    case PopupKind::DirectorySelect: return ShowFileDialog(request);
    case PopupKind::Print: {
        // A print request without a printer is answered like a cancelled one, since the dialog
        // needs a printer to set up.
        if (!request.printer) return {0, {}};
        QPrintDialog dialog(request.printer, DialogParent());
        dialog.setWindowTitle(QString::fromStdString(request.title));
        return {dialog.exec() == QDialog::Accepted ? 1 : 0, {}};
    }
    }
    return {0, {}};
}

// Constructing a std::string from a null pointer is undefined, so null arguments become empty
// strings here.
std::string Text(const char* text) {
    return text ? std::string(text) : std::string();
}

// Blank entries are dropped and spaces around a type trimmed: "*.dat; *.txt;;" gives {"*.dat",
// "*.txt"}.
std::vector<std::string> SplitTypes(const char* list) {
    std::vector<std::string> types;
    for (const QString& type : FromUtf8(list).split(';', Qt::SkipEmptyParts))
        if (!type.trimmed().isEmpty()) types.push_back(type.trimmed().toStdString());
    return types;
}

} // namespace

} // namespace ui_detail

using namespace ui_detail;

// The moved-from handler is left in an unspecified state until the assignment that follows.
// Passing the returned handler back in later restores the earlier behaviour, including the real
// dialogs if it was empty.
PopupHandler SetPopupHandler(PopupHandler handler) {
    PopupHandler previous = std::move(InstalledHandler());
    InstalledHandler() = std::move(handler);
    return previous;
}

// The QApplication is ensured first because no widget can exist without it. The hold is released
// when this function returns, after the handler or dialog has finished.
PopupAnswer RunPopup(const PopupRequest& request) {
    EnsureApplication();
    TimerHold hold; // ticks that fall due wait until the popup is answered
    // Copy the handler: a scripted handler may replace itself while it answers.
    PopupHandler handler = InstalledHandler();
    return handler ? handler(request) : ShowRealPopup(request);
}

// The single button serves as focus, Enter and Escape button, so both keys and the title-bar close
// all dismiss the message. The answer carries no information and is ignored.
int MessagePopup(const char* title, const char* message) {
    PopupRequest request;
    request.kind = PopupKind::Message;
    request.title = Text(title);
    request.text = Text(message);
    request.buttons = {"OK"};
    request.focusButton = request.enterButton = request.escapeButton = 1;
    RunPopup(request);
    return 0;
}

namespace {

PopupRequest GenericRequest(const char* title, const char* message, const char* button1,
                            const char* button2, const char* button3, int focusButton,
                            int enterButton, int escapeButton) {
    PopupRequest request;
    request.kind = PopupKind::Generic;
    request.title = Text(title);
    request.text = Text(message);
    request.buttons = {Text(button1), Text(button2), Text(button3)};
    // Only trailing empty labels are removed. "Yes", "No", "" leaves two buttons, but "Yes", "",
    // "No" keeps all three places so that "No" is still number 3.
    while (!request.buttons.empty() && request.buttons.back().empty())
        request.buttons.pop_back();
    const int count = static_cast<int>(request.buttons.size());
    // Numbers outside the list become 0, meaning none: with two buttons, an Enter button of 3 is
    // dropped.
    auto valid = [count](int button) { return button >= 1 && button <= count ? button : 0; };
    // The response constant is not a button number, so it bypasses the range check.
    request.focusButton = focusButton == GENERIC_POPUP_RESPONSE ? focusButton : valid(focusButton);
    request.enterButton = valid(enterButton);
    request.escapeButton = valid(escapeButton);
    return request;
}

// The chosen button, held to the buttons that exist (a handler may answer anything).
int ChosenButton(const PopupRequest& request, int result) {
    // An answer out of range falls back to the Escape button, or else to the last button. With two
    // buttons, an answer of 0 gives 1 if Escape is button 1, and 2 if there is no Escape button.
    // With no buttons at all the result is 0.
    const int count = static_cast<int>(request.buttons.size());
    if (result >= 1 && result <= count) return result;
    return request.escapeButton > 0 ? request.escapeButton : count;
}

} // namespace

int GenericMessagePopup(const char* title, const char* message, const char* button1,
                        const char* button2, const char* button3, int focusButton, int enterButton,
                        int escapeButton) {
    const PopupRequest request = GenericRequest(title, message, button1, button2, button3,
                                                focusButton, enterButton, escapeButton);
    return ChosenButton(request, RunPopup(request).result);
}

int GenericMessagePopupWithResponse(const char* title, const char* message, const char* button1,
                                    const char* button2, const char* button3, char* response,
                                    std::size_t responseSize, int maxResponseLength,
                                    int focusButton, int enterButton, int escapeButton) {
    // Checked before anything is shown, so a bad buffer never costs the user an answer.
    if (!response || responseSize == 0) return UIE_INVALID_VALUE;
    PopupRequest request = GenericRequest(title, message, button1, button2, button3, focusButton,
                                          enterButton, escapeButton);
    request.kind = PopupKind::Prompt;
    // One byte is kept for the terminator, and the cap of 1048576 keeps the cast to int in range
    // for huge buffers.
    const int room = static_cast<int>(std::min<std::size_t>(responseSize - 1, 1 << 20));
    // The tighter limit wins: a 10-byte buffer gives 9 for a requested 20 or 0, and 5 for a
    // requested 5.
    request.maxResponseLength = maxResponseLength > 0 ? std::min(maxResponseLength, room) : room;
    const PopupAnswer answer = RunPopup(request);
    // The limit is applied again because a scripted handler does not pass through the line edit.
    // It counts UTF-16 units rather than bytes, so CopyBounded is given the buffer size as well.
    const QString text = QString::fromStdString(answer.text).left(request.maxResponseLength);
    // The text is copied whichever button was chosen, so callers must look at the returned number
    // to tell a cancelled prompt.
    CopyBounded(text, response, responseSize);
    return ChosenButton(request, answer.result);
}

int FileSelectPopupText(const char* defaultDirectory, const char* defaultFileSpec,
                        const char* fileTypeList, const char* title, int buttonKind,
                        int restrictDirectory, int restrictExtension, int allowCancel,
                        int allowMakeDirectory, char* pathName, std::size_t pathNameSize) {
    if (!pathName || pathNameSize == 0) return UIE_INVALID_VALUE;
    PopupRequest request;
    request.kind = PopupKind::FileSelect;
    request.title = Text(title);
    request.defaultDirectory = Text(defaultDirectory);
    request.defaultFileSpec = Text(defaultFileSpec);
    request.fileTypes = SplitTypes(fileTypeList);
    request.buttonKind = buttonKind;
    request.restrictDirectory = restrictDirectory != 0;
    request.restrictExtension = restrictExtension != 0;
    request.allowCancel = allowCancel != 0;
    request.allowMakeDirectory = allowMakeDirectory != 0;
    const PopupAnswer answer = RunPopup(request);
    // Cleared up front so that each FILE_SELECT_NONE return below leaves an empty path. The
    // defaults were already copied into the request, so a caller may pass the same buffer for one
    // of them.
    pathName[0] = '\0';
    if (answer.result != FILE_SELECT_EXISTING && answer.result != FILE_SELECT_NEW)
        return FILE_SELECT_NONE;
    // A path that does not fit would name another file: refuse it rather than cut it.
    if (answer.text.size() >= pathNameSize) return FILE_SELECT_NONE;
    // The size check above leaves room for the terminator, so the path goes in whole.
    CopyBounded(QString::fromStdString(answer.text), pathName, pathNameSize);
    return answer.result;
}

int DirSelectPopupText(const char* defaultDirectory, const char* title, int allowCancel,
                       int allowMakeDirectory, char* path, std::size_t pathSize) {
    if (!path || pathSize == 0) return UIE_INVALID_VALUE;
    PopupRequest request;
    request.kind = PopupKind::DirectorySelect;
    request.title = Text(title);
    request.defaultDirectory = Text(defaultDirectory);
    request.allowCancel = allowCancel != 0;
    request.allowMakeDirectory = allowMakeDirectory != 0;
    const PopupAnswer answer = RunPopup(request);
    path[0] = '\0';
    // The comparison includes equality because of the terminator: a 10-byte buffer takes a path of
    // 9 bytes, and one of 10 is refused as if cancelled.
    if (answer.result != 1 || answer.text.size() >= pathSize) return 0;
    CopyBounded(QString::fromStdString(answer.text), path, pathSize);
    return 1;
}
