/*
 * Runs the file search beneath a link popover's target field and decides what clicks, keys and
 * edits in that field mean. The field model receives each event, works out whether the text reads
 * as an address or a file, and opens, reruns or closes the picker, which it holds by reference and
 * so must not outlive. The picker stores what a search reports and asks for a resize through the
 * event loop. Choices leave the field model as signals, and a separate function spells a file as
 * target text for the link's kind.
 */
#include "Core/Editor/LinkPopover/LinkTargetPicker.h"

#include "Core/Editor/Document/DocumentFileTypes.h"
#include "Core/Editor/LinkPath/LinkPath.h"
#include "Core/Editor/Media/MediaResolver.h"
#include "Core/FilePicker/FileSearcher.h"
#include "ZorvelFiles/PathUtils.h"

#include <QPointer>
#include <QTimer>

namespace Tessaryn {

void LinkTargetPicker::open(const QString &query, const Files &files, const std::optional<QString> &rootPath)
{
    // The signal marks only a real transition; opening an already open list still resets the
    // selection and candidates below.
    if (!m_isOpen) {
        m_isOpen = true;
        emit isOpenChanged();
    }
    setSelectedIndex(0);
    // This list is kept for every rerun while the user types, so files that appear later are
    // searched only after the next open.
    m_files = files ? files() : QList<QUrl>();
    recompute(query, rootPath);
    scheduleResize();
}

void LinkTargetPicker::recompute(const QString &query, const std::optional<QString> &rootPath)
{
    if (m_scoreTask)
        m_scoreTask->cancel();
    // The callback can outlive the picker; the weak pointer turns null on destruction and the
    // results are then dropped.
    QPointer<LinkTargetPicker> self(this);
    m_scoreTask = FileSearcher::search(query, m_files, rootPath, {}, [self](const QList<ScoredFile> &found) {
        if (!self)
            return;
        self->m_results = found;
        emit self->resultsChanged();
        self->scheduleResize();
    });
}

void LinkTargetPicker::moveSelection(qint64 step)
{
    if (!m_isOpen)
        return;
    const qint64 index = m_selectedIndex + step;
    // With 3 results a step from 2 to 3 is refused, as is one from 0 to -1; with 80 results the
    // last reachable index is 49.
    if (index >= 0 && index < std::min(m_results.size(), rowLimit))
        setSelectedIndex(index);
}

void LinkTargetPicker::setSelectedIndex(qint64 index)
{
    if (index == m_selectedIndex)
        return;
    m_selectedIndex = index;
    emit selectedIndexChanged();
}

void LinkTargetPicker::close()
{
    if (m_isOpen) {
        m_isOpen = false;
        emit isOpenChanged();
    }
    scheduleResize();
}

void LinkTargetPicker::scheduleResize()
{
    // Having the picker as context drops the pending emission if it is destroyed first. Calls are
    // not merged: each one queues its own signal.
    QTimer::singleShot(0, this, &LinkTargetPicker::resizeRequested);
}

QString LinkTargetSpelling::spelling(const QUrl &file, LinkType linkType, const std::optional<QUrl> &currentDocURL)
{
    const QString name = file.fileName(QUrl::FullyDecoded);
    const QString stem = Zorvel::PathUtils::deletingPathExtension(name).toString();
    switch (linkType) {
    case LinkType::url:
    case LinkType::file:
    case LinkType::embed: {
        if (!currentDocURL)
            return name;
        // Both flags are needed to get the folder: "/a/b/doc.md" becomes "/a/b/" and then "/a/b".
        const QString relative =
            LinkPath::relative(currentDocURL->adjusted(QUrl::RemoveFilename | QUrl::StripTrailingSlash), file);
        return linkType == LinkType::embed ? RelativeDirectoryResolver::linkDestination(relative) : relative;
    }
    case LinkType::wiki:
        return stem;
    case LinkType::wikiEmbed:
        return DocumentFileTypes::isEditable(file) ? stem : name;
    }
    return name;
}

LinkTargetFieldModel::LinkTargetFieldModel(LinkType linkType, LinkTargetPicker &picker, LinkTargetPicker::Files files,
                                           std::optional<QUrl> rootURL, QObject *parent)
    : QObject(parent), m_linkType(linkType), m_picker(picker), m_files(std::move(files)), m_rootURL(std::move(rootURL))
{
}

LinkType LinkTargetFieldModel::resolvedType(const QString &text) const
{
    if (m_linkType == LinkType::url || m_linkType == LinkType::file)
        return LinkTypes::detect(text);
    return m_linkType;
}

void LinkTargetFieldModel::appear(const QString &text, bool &startsEditing)
{
    // Recorded even when editing does not start, so that the first text change is compared with
    // the text shown.
    m_previousResolvedType = resolvedType(text);
    if (!startsEditing)
        return;
    startsEditing = false;
    startEditing();
    openPicker(text);
}

void LinkTargetFieldModel::click(const QString &text, bool commandHeld)
{
    if (commandHeld) {
        emit openRequested();
        return;
    }
    startEditing();
    if (m_files && resolvedType(text) != LinkType::url)
        openPicker(text);
}

void LinkTargetFieldModel::textChanged(const QString &text)
{
    const LinkType resolved = resolvedType(text);
    // Updated before the early return, so the previous kind stays current while changes are
    // otherwise ignored.
    const LinkType previous = std::exchange(m_previousResolvedType, resolved);
    if (!m_isEditing || !m_files)
        return;
    if (m_picker.isOpen()) {
        if (resolved == LinkType::url) {
            m_picker.close();
        } else {
            m_picker.setSelectedIndex(0);
            m_picker.recompute(text, m_rootURL ? std::optional<QString>(m_rootURL->toLocalFile()) : std::nullopt);
        }
    } else if (previous == LinkType::url && resolved != LinkType::url) {
        openPicker(text);
    }
}

void LinkTargetFieldModel::returnPressed()
{
    // An open list without rows has nothing to pick, so Return submits the typed text.
    if (m_picker.isOpen() && !m_picker.rows().isEmpty())
        emit picked(m_picker.selectedIndex());
    else
        emit submitted();
}

void LinkTargetFieldModel::escapePressed()
{
    emit escaped();
}

void LinkTargetFieldModel::arrow(qint64 step)
{
    m_picker.moveSelection(step);
}

bool LinkTargetFieldModel::deleteBackward(const QString &text)
{
    if (!text.isEmpty())
        return false;
    emit abandonRequested();
    return true;
}

void LinkTargetFieldModel::openPicker(const QString &text)
{
    if (!m_files)
        return;
    m_picker.open(text, m_files, m_rootURL ? std::optional<QString>(m_rootURL->toLocalFile()) : std::nullopt);
}

void LinkTargetFieldModel::startEditing()
{
    if (m_isEditing)
        return;
    m_isEditing = true;
    emit isEditingChanged();
}

} // namespace Tessaryn
