#pragma once

#include "Core/Editor/LinkPopover/LinkTargetPicker.h"
#include "Core/Editor/LinkPopover/LinkValues.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>
#include <utility>

namespace Tessaryn {

// The state and decisions of the link and embed popover: which field the header row
// shows, the texts being edited, the raw Markdown form and its parsing, and what each
// user action means. The popover widget shows it and forwards the user's actions; the
// popover plugin listens to what it announces. GUI thread only.
class LinkPopoverModel : public QObject {
    Q_OBJECT
public:
    enum class FieldMode { url, display, raw, size };

    // The segments offered besides the target and the raw Markdown.
    struct Offers {
        bool displayText = false; // the display (or alt) text, reported through aliasEdited
        bool size = false;        // the size, reported through sizeEdited
    };

    struct Segment {
        FieldMode mode;
        QString title;
        friend bool operator==(const Segment &, const Segment &) = default;
    };

    LinkPopoverModel(LinkInfo linkInfo, LinkType linkType, Offers offers, LinkTargetPicker::Files files,
                     std::optional<QUrl> rootURL, std::optional<QUrl> currentDocURL, QObject *parent = nullptr);

    const LinkInfo &linkInfo() const { return m_linkInfo; }
    LinkType linkType() const { return m_linkType; }
    const Offers &offers() const { return m_offers; }
    const LinkTargetPicker::Files &files() const { return m_files; }
    const std::optional<QUrl> &rootURL() const { return m_rootURL; }
    LinkTargetPicker &picker() { return m_picker; }

    // The mode bar's segments, in order.
    QList<Segment> segments() const;
    // The symbol shown before the field while the mode bar is off.
    QString leadingIconName() const;
    // Whether the search list shows below the row, and the view's minimum width.
    bool showsPickerPanel() const { return m_picker.isOpen() && bool(m_files); }
    int minimumWidth() const { return m_picker.isOpen() ? 360 : 280; }

    // First appearance: fills the texts from the link; runs once.
    void appear();

    QString editedURL() const { return m_editedURL; }
    QString editedAlias() const { return m_editedAlias; }
    QString editedRaw() const { return m_editedRaw; }
    QString editedSize() const { return m_editedSize; }
    FieldMode fieldMode() const { return m_fieldMode; }
    bool startsEditingTarget() const { return m_startsEditingTarget; }
    bool &startsEditingTargetFlag() { return m_startsEditingTarget; }

    void setEditedURL(const QString &text);
    // Reported through aliasEdited once the first appearance is over.
    void setEditedAlias(const QString &text);
    void setEditedRaw(const QString &text);
    void setEditedSize(const QString &text);
    // Leaving the target closes the search list; entering raw rebuilds the raw text.
    void setFieldMode(FieldMode mode);

    // The raw Markdown of the current target and alias.
    QString rawString() const;
    // (url, alias) from raw Markdown of the given kind; none when it does not parse.
    static std::optional<std::pair<QString, QString>> parseRaw(const QString &raw, LinkType linkType);

    // Return in the target field: a changed, non-empty target is reported as an edit,
    // anything else as a dismissal.
    void commit();
    // A picked row of the search list.
    void choose(qint64 index);
    // Return in the raw field: the parsed Markdown is reported, else a dismissal.
    void submitRaw();

signals:
    void textsChanged();
    void fieldModeChanged();

    // What the user did, for the popover's owner to carry out. The view connects its
    // buttons and fields to the requests.
    void edited(const QString &target, const QString &text);
    void unlinkRequested();
    void openRequested();
    void dismissRequested();
    void abandonRequested(); // Backspace in an empty target
    // The search list changed size; the popover measures its content again.
    void resizeRequested();
    void aliasEdited(const QString &alias);
    void sizeEdited(const QString &size);
    void rawEdited(const QString &url, const QString &alias);

private:
    LinkInfo m_linkInfo;
    LinkType m_linkType;
    Offers m_offers;
    LinkTargetPicker::Files m_files;
    std::optional<QUrl> m_rootURL;
    std::optional<QUrl> m_currentDocURL;
    LinkTargetPicker m_picker;

    QString m_editedURL;
    QString m_editedAlias;
    QString m_editedRaw;
    QString m_editedSize;
    FieldMode m_fieldMode = FieldMode::url;
    bool m_startsEditingTarget = false;
    bool m_didInitialize = false;
    bool m_didInitializeAlias = false;
};

} // namespace Tessaryn
