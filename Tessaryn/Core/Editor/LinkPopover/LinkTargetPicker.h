#pragma once

#include "Core/Editor/LinkPopover/LinkValues.h"
#include "Core/FilePicker/FileSearchTask.h"
#include "Core/FilePicker/ScoredFile.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace Tessaryn {

// The file search that runs while a link popover's target is edited: open or closed,
// the rows of the last finished search and the highlighted one. GUI thread only.
class LinkTargetPicker : public QObject {
    Q_OBJECT
public:
    using Files = std::function<QList<QUrl>()>;

    static constexpr qsizetype rowLimit = 50;

    using QObject::QObject;

    bool isOpen() const { return m_isOpen; }
    qint64 selectedIndex() const { return m_selectedIndex; }
    const QList<ScoredFile> &results() const { return m_results; }
    // The first 50 results: every view and index refers to these.
    QList<ScoredFile> rows() const { return m_results.mid(0, rowLimit); }

    // Opens the list with a fresh selection over the candidates `files` gives now.
    void open(const QString &query, const Files &files, const std::optional<QString> &rootPath);
    // Searches the stored candidates again; the running search is cancelled.
    void recompute(const QString &query, const std::optional<QString> &rootPath);
    // Moves the highlight by one row up (-1) or down (+1) while open; no wrap-around.
    void moveSelection(qint64 step);
    void setSelectedIndex(qint64 index);
    // Closes the list; results and a running search stay.
    void close();

signals:
    void isOpenChanged();
    void selectedIndexChanged();
    void resultsChanged();
    // Emitted on the next turn of the event loop after every change that can change the
    // list's size, so that the popover measures its content once the change is applied.
    void resizeRequested();

private:
    void scheduleResize();

    bool m_isOpen = false;
    qint64 m_selectedIndex = 0;
    QList<ScoredFile> m_results;
    std::optional<FileSearchTask> m_scoreTask;
    QList<QUrl> m_files;
};

// The target text the link popover writes for a picked file, by kind of link:
// relative to the document's folder (percent-encoded for embeds) or the bare file
// name without a document; wiki links drop the extension, wiki embeds drop it for
// documents the editor opens.
namespace LinkTargetSpelling {
QString spelling(const QUrl &file, LinkType linkType, const std::optional<QUrl> &currentDocURL);
}

// The decisions of the popover's target line: display or edit mode, when the search
// list opens, closes and reruns, and what Return and Backspace mean. The widget shows
// it and forwards clicks, keys and edits. GUI thread only.
class LinkTargetFieldModel : public QObject {
    Q_OBJECT
public:
    LinkTargetFieldModel(LinkType linkType, LinkTargetPicker &picker, LinkTargetPicker::Files files,
                         std::optional<QUrl> rootURL, QObject *parent = nullptr);

    // The kind the current text stands for: an address or a file for standard links.
    LinkType resolvedType(const QString &text) const;
    bool isEditing() const { return m_isEditing; }

    // The field is shown with `text`; `startsEditing` is the popover's flag, which is
    // consumed (false afterwards).
    void appear(const QString &text, bool &startsEditing);
    // A click on the text in display mode.
    void click(const QString &text, bool commandHeld);
    // The text changed after the field appeared.
    void textChanged(const QString &text);
    void returnPressed();
    void escapePressed();
    void arrow(qint64 step);
    // Backspace; true when it was taken (the text was empty).
    bool deleteBackward(const QString &text);

signals:
    void isEditingChanged();
    // What the keys and clicks mean, for the popover to carry out.
    void picked(qint64 index);  // Return on a row of the open list
    void submitted();           // Return otherwise
    void openRequested();       // Ctrl-click on the text
    void escaped();
    void abandonRequested();    // Backspace in an empty field

private:
    void openPicker(const QString &text);
    void startEditing();

    LinkType m_linkType;
    LinkTargetPicker &m_picker;
    LinkTargetPicker::Files m_files;
    std::optional<QUrl> m_rootURL;
    bool m_isEditing = false;
    LinkType m_previousResolvedType = LinkType::file;
};

} // namespace Tessaryn
