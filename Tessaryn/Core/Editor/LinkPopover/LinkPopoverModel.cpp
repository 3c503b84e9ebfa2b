/*
 * Holds the texts of one link while it is edited and turns what the user does into signals; it
 * never writes to the page itself. appear() has to run first to fill the texts from the link,
 * after which the setters store and announce real changes only. commit, choose and submitRaw
 * finish an edit by emitting a result or a dismissal. rawString builds the Markdown form and
 * parseRaw takes it apart again, testing its delimiters on whole graphemes so that a bracket
 * carrying a combining mark does not count as syntax.
 */
#include "Core/Editor/LinkPopover/LinkPopoverModel.h"

#include "Core/Editor/LinkPopover/SizeText.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTextBoundaryFinder>
#include <QTimer>

namespace Tessaryn {

using namespace Qt::StringLiterals;

namespace {

// Whether `position` falls between two characters as the user sees them.
bool isGraphemeBoundary(const QString &text, qsizetype position)
{
    // Both ends of the text count as boundaries, so a prefix or suffix that spans the whole text
    // passes.
    if (position <= 0 || position >= text.size())
        return true;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(position);
    return finder.isAtBoundary();
}

// Prefix and suffix tests over whole user-visible characters.
bool beginsWith(const QString &text, QStringView prefix)
{
    return text.startsWith(prefix) && isGraphemeBoundary(text, prefix.size());
}

bool endsWith(const QString &text, QStringView suffix)
{
    return text.endsWith(suffix) && isGraphemeBoundary(text, text.size() - suffix.size());
}

// The last occurrence of `needle` that starts and ends on character boundaries.
qsizetype lastWholeIndexOf(const QString &text, QStringView needle)
{
    // -1 makes lastIndexOf start at the end of the text; later rounds move left past each match
    // that cuts through a character.
    qsizetype from = -1;
    while (true) {
        const qsizetype index = text.lastIndexOf(needle, from);
        if (index < 0)
            return -1;
        if (isGraphemeBoundary(text, index) && isGraphemeBoundary(text, index + needle.size()))
            return index;
        // Stepping left from 0 would give -1, which starts again at the end and would loop
        // forever.
        if (index == 0)
            return -1;
        from = index - 1;
    }
}

} // namespace

LinkPopoverModel::LinkPopoverModel(LinkInfo linkInfo, LinkType linkType, Offers offers,
                                   LinkTargetPicker::Files files, std::optional<QUrl> rootURL,
                                   std::optional<QUrl> currentDocURL, QObject *parent)
    : QObject(parent)
    , m_linkInfo(std::move(linkInfo))
    , m_linkType(linkType)
    , m_offers(offers)
    , m_files(std::move(files))
    , m_rootURL(std::move(rootURL))
    , m_currentDocURL(std::move(currentDocURL))
{
}

QList<LinkPopoverModel::Segment> LinkPopoverModel::segments() const
{
    QList<Segment> result;
    if (m_offers.displayText)
        result.append({FieldMode::display, m_linkType == LinkType::embed ? tr("Alt") : tr("Display")});
    result.append({FieldMode::url, LinkTypes::destinationModeTitle(m_linkType)});
    if (m_offers.size)
        result.append({FieldMode::size, tr("Size")});
    result.append({FieldMode::raw, tr("Raw")});
    return result;
}

QString LinkPopoverModel::leadingIconName() const
{
    // The field mode decides first; only the url mode goes on to the link type. For plain links
    // the icon then follows the edited target, so it can change while the user types.
    switch (m_fieldMode) {
    case FieldMode::raw: return u"chevron.left.slash.chevron.right"_s;
    case FieldMode::size: return u"arrow.left.and.right"_s;
    case FieldMode::display: return u"character.textbox"_s;
    case FieldMode::url: break;
    }
    switch (m_linkType) {
    case LinkType::wiki: return u"link"_s;
    case LinkType::embed: return u"photo"_s;
    case LinkType::wikiEmbed: return u"photo.on.rectangle"_s;
    case LinkType::url:
    case LinkType::file: break;
    }
    return LinkTypes::detect(m_editedURL) == LinkType::url ? u"globe"_s : u"doc.text"_s;
}

void LinkPopoverModel::appear()
{
    if (m_didInitialize)
        return;
    m_didInitialize = true;
    connect(&m_picker, &LinkTargetPicker::resizeRequested, this, &LinkPopoverModel::resizeRequested);
    m_editedURL = m_linkInfo.href;
    m_editedAlias = m_linkInfo.text;
    // A wiki embed has no width of its own here: its text doubles as the size when the size filter
    // leaves it unchanged. Any other text gives an empty size and stays the alias.
    if (m_linkType == LinkType::wikiEmbed) {
        const QString &text = m_linkInfo.text;
        m_editedSize = !text.isEmpty() && SizeText::filtered(text, true) == text ? text : QString();
    } else {
        m_editedSize = m_linkInfo.width ? QString::number(*m_linkInfo.width) : QString();
    }
    // The display text placed above is not an edit: reporting starts a turn later.
    QPointer<LinkPopoverModel> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->m_didInitializeAlias = true;
    });
    // Editing starts in the target only when there is no target yet and a source of files to
    // search.
    m_startsEditingTarget = bool(m_files) && m_editedURL.isEmpty();
    emit textsChanged();
}

void LinkPopoverModel::setEditedURL(const QString &text)
{
    if (text == m_editedURL)
        return;
    m_editedURL = text;
    emit textsChanged();
}

void LinkPopoverModel::setEditedAlias(const QString &text)
{
    if (text == m_editedAlias)
        return;
    m_editedAlias = text;
    emit textsChanged();
    // Until the turn after appear(), and for links that do not offer a display text, the change is
    // stored but not reported, so nothing is written to the page.
    if (m_didInitializeAlias && m_offers.displayText)
        emit aliasEdited(text);
}

void LinkPopoverModel::setEditedRaw(const QString &text)
{
    if (text == m_editedRaw)
        return;
    m_editedRaw = text;
    emit textsChanged();
}

void LinkPopoverModel::setEditedSize(const QString &text)
{
    if (text == m_editedSize)
        return;
    m_editedSize = text;
    emit textsChanged();
}

void LinkPopoverModel::setFieldMode(FieldMode mode)
{
    if (mode == m_fieldMode)
        return;
    m_fieldMode = mode;
    if (mode != FieldMode::url && m_picker.isOpen())
        m_picker.close();
    // The raw text is rebuilt before the mode change is announced, so listeners find it ready.
    // Earlier unsent edits of the raw text are replaced by the current target and alias.
    if (mode == FieldMode::raw) {
        m_editedRaw = rawString();
        emit textsChanged();
    }
    emit fieldModeChanged();
}

QString LinkPopoverModel::rawString() const
{
    const QString &target = m_editedURL;
    const QString &alias = m_editedAlias;
    switch (m_linkType) {
    case LinkType::url:
    case LinkType::file: return u"["_s + alias + u"]("_s + target + u')';
    case LinkType::embed: return u"!["_s + alias + u"]("_s + target + u')';
    case LinkType::wiki:
        // An alias equal to the target adds nothing, so target and alias "Plan" give [[Plan]].
        // parseRaw reverses this by returning the content as both target and alias for a wiki
        // link.
        if (alias.isEmpty() || alias == target)
            return u"[["_s + target + u"]]"_s;
        return u"[["_s + target + u'|' + alias + u"]]"_s;
    case LinkType::wikiEmbed:
        if (alias.isEmpty())
            return u"![["_s + target + u"]]"_s;
        return u"![["_s + target + u'|' + alias + u"]]"_s;
    }
    return {};
}

std::optional<std::pair<QString, QString>> LinkPopoverModel::parseRaw(const QString &raw, LinkType linkType)
{
    QString s = raw.trimmed();
    // The leading "!" is required for embeds and then removed, so the bracket checks below serve
    // both forms.
    if (LinkTypes::isEmbed(linkType)) {
        if (!beginsWith(s, u"!"))
            return std::nullopt;
        s.remove(0, 1);
    }
    if (linkType == LinkType::url || linkType == LinkType::file || linkType == LinkType::embed) {
        if (!beginsWith(s, u"[") || !endsWith(s, u")"))
            return std::nullopt;
        // The last "](" splits label from destination, so a label may contain one: in [a](b](c) it
        // is found at 5, giving the label "a](b" and the destination "c".
        const qsizetype split = lastWholeIndexOf(s, u"](");
        if (split < 1)
            return std::nullopt;
        const QString alias = s.mid(1, split - 1);
        const qsizetype urlStart = split + 2;
        if (urlStart > s.size() - 1)
            return std::nullopt;
        const QString url = s.mid(urlStart, s.size() - 1 - urlStart);
        // [a]() has its destination start at 4 and a length of 5 - 1 - 4 = 0, so it does not
        // parse. An empty label, as in [](x), is accepted.
        if (url.isEmpty())
            return std::nullopt;
        return std::pair{url, alias};
    }
    if (!beginsWith(s, u"[[") || !endsWith(s, u"]]") || s.size() < 4)
        return std::nullopt;
    const QString content = s.mid(2, s.size() - 4);
    if (content.isEmpty())
        return std::nullopt;
    // Only the first bar separates: [[a|b|c]] gives the target "a" and the alias "b|c". A bar with
    // nothing after it gives an empty alias.
    const qsizetype bar = content.indexOf(u'|');
    if (bar >= 0) {
        const QString target = content.left(bar);
        if (target.isEmpty())
            return std::nullopt;
        return std::pair{target, content.mid(bar + 1)};
    }
    if (linkType == LinkType::wiki)
        return std::pair{content, content};
    return std::pair{content, QString()};
}

void LinkPopoverModel::commit()
{
    const QString target = m_editedURL.trimmed();
    // The comparison is with the link's original destination, so typing a change and undoing it
    // counts as a dismissal. The new target is also passed as the link's text.
    if (!target.isEmpty() && target != m_linkInfo.href)
        emit edited(target, target);
    else
        emit dismissRequested();
}

void LinkPopoverModel::choose(qint64 index)
{
    const QList<ScoredFile> rows = m_picker.rows();
    if (index < 0 || index >= rows.size())
        return;
    const QUrl file = rows.at(index).url;
    const QString spelled = LinkTargetSpelling::spelling(file, m_linkType, m_currentDocURL);
    // The model is brought up to date and its list closed before the edit is announced, because a
    // listener may close the popover in response.
    setEditedURL(spelled);
    m_picker.close();
    emit edited(spelled, LinkTypes::fileDisplayName(file));
}

void LinkPopoverModel::submitRaw()
{
    // Markdown that parses is reported even when nothing in it changed; the listener decides what
    // needs writing.
    if (const auto parsed = parseRaw(m_editedRaw, m_linkType))
        emit rawEdited(parsed->first, parsed->second);
    else
        emit dismissRequested();
}

} // namespace Tessaryn
