/*
 * Gathers what the disk says about a path and shows it as an icon, a name, a details line and, for
 * text, the beginning of the content. load() passes the path to readPreview(), which does the disk
 * work and returns a PreviewRead; LatestResult delivers that to show(), which fills the widgets.
 * Icon names rather than icons travel between the two steps, so the QIcon is built in show().
 * After a load, facts() and the text view describe the same read.
 */
#include "UI/TabContent/PreviewPane.h"

#include "UI/TabContent/ContentActivityWatcher.h"

#include "Core/Editor/Navigation/ExternalOpener.h"

#include "Platform/FileTypeIcons.h"
#include "Platform/RegularFile.h"
#include "Platform/SemanticColors.h"

#include <QDir>
#include <QFileInfo>
#include <QEvent>
#include <QFontDatabase>
#include <QLabel>
#include <QLocale>
#include <QMimeDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Tessaryn {

namespace {

struct PreviewRead {
    PreviewFacts facts;
    QStringList iconNames;
    QString text;
};

PreviewRead readPreview(const QString &path)
{
    PreviewRead read{PreviewFacts::of(path), {}, {}};
    // Folders keep an empty name list, because show() takes the folder icon for them instead.
    if (!read.facts.isFolder)
        read.iconNames = Platform::FileTypeIcons::iconNamesForFile(path);
    // Folders, missing files and other types end here with empty text. A text file that cannot be
    // opened also ends with empty text but keeps isText true, so show() presents an empty editor.
    if (!read.facts.isText)
        return read;
    // Only a regular file is read: a pipe put in its place would hold the reading thread.
    if (const Platform::RegularFile::Opened opened = Platform::RegularFile::open(path); opened.file)
        read.text = QString::fromUtf8(opened.file->read(PreviewPane::textLimit));
    return read;
}

} // namespace

PreviewFacts PreviewFacts::of(const QString &path)
{
    const QFileInfo info(path);
    PreviewFacts facts;
    // A path ending in a slash has no file name for QFileInfo: for "/home/docs/" the name comes
    // from QDir and is "docs".
    facts.name = info.fileName().isEmpty() ? QDir(path).dirName() : info.fileName();
    facts.exists = info.exists();
    facts.isFolder = info.isDir();
    const QMimeDatabase database;
    // A missing file has no content to examine, so its type is guessed from the extension alone.
    const QMimeType type = facts.exists ? database.mimeTypeForFile(info) : database.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    facts.mimeType = type.name();
    facts.kind = type.comment();
    // Otherwise the size stays unset, which show() tells apart from zero: an empty file still gets
    // a size in its details.
    if (facts.exists && !facts.isFolder)
        facts.size = info.size();
    if (facts.exists)
        facts.modified = info.lastModified();
    // inherits() also accepts types derived from text/plain, such as source code, and not just
    // text/plain itself.
    facts.isText = facts.exists && !facts.isFolder && type.inherits(QStringLiteral("text/plain"));
    return facts;
}

QString PreviewFacts::sizeText(qint64 bytes)
{
    return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

PreviewPane::PreviewPane(QWidget *parent)
    : ViewerPane(parent)
    , m_icon(new QLabel(this))
    , m_name(new QLabel(this))
    , m_details(new QLabel(this))
    , m_open(new QPushButton(tr("Open with Default Application"), this))
    , m_text(new QPlainTextEdit(this))
{
    // The pane must accept focus itself, since focusTarget() returns it while no text is visible.
    setFocusPolicy(Qt::StrongFocus);
    m_icon->setAlignment(Qt::AlignCenter);
    m_name->setAlignment(Qt::AlignCenter);
    // File names are taken literally, so one containing "<b>" is not read as markup.
    m_name->setTextFormat(Qt::PlainText);
    m_name->setWordWrap(true);
    QFont nameFont = m_name->font();
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.3);
    nameFont.setWeight(QFont::DemiBold);
    m_name->setFont(nameFont);
    m_details->setAlignment(Qt::AlignCenter);
    m_details->setTextFormat(Qt::PlainText);
    colourDetails();
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_text->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(8);
    layout->addStretch(1);
    layout->addWidget(m_icon);
    layout->addWidget(m_name);
    layout->addWidget(m_details);
    layout->addWidget(m_open, 0, Qt::AlignHCenter);
    // Visible text gets four parts of the spare height against one part above and one below. While
    // it is hidden, the two outer stretches centre the rest.
    layout->addWidget(m_text, 4);
    layout->addStretch(1);

    // The rule links follow: a file that would run (a launcher, a script with the
    // run bit) is shown in its folder, never handed to the opener.
    connect(m_open, &QPushButton::clicked, this, [this] { ExternalOpener::open(url()); });
}

QWidget *PreviewPane::focusTarget() const
{
    return m_text->isVisible() ? static_cast<QWidget *>(m_text) : const_cast<PreviewPane *>(this);
}

void PreviewPane::changeEvent(QEvent *event)
{
    ViewerPane::changeEvent(event);
    // The pane is made before it joins its (themed) window: the secondary colour
    // follows the palette the pane ends up with, dark themes included.
    if (event->type() == QEvent::PaletteChange)
        colourDetails();
}

void PreviewPane::colourDetails()
{
    QPalette detailsPalette = m_details->palette();
    detailsPalette.setColor(QPalette::WindowText, Platform::SemanticColors::secondaryLabel(palette()));
    m_details->setPalette(detailsPalette);
}

void PreviewPane::load(const QUrl &url)
{
    const QString path = url.toLocalFile();
    // The reading lambda captures only the path, by value, so it touches no widget or member of
    // the pane.
    m_read.start(this, [path] { return readPreview(path); },
                 [this](const PreviewRead &read) { show(read.facts, read.iconNames, read.text); });
}

void PreviewPane::show(const PreviewFacts &facts, const QStringList &iconNames, const QString &text)
{
    m_facts = facts;
    const QIcon icon = facts.isFolder ? Platform::FileTypeIcons::folderIcon()
                                      : Platform::FileTypeIcons::iconFromNames(iconNames);
    // Text files get the small icon, which leaves more height for the editor.
    m_icon->setPixmap(icon.pixmap(facts.isText ? 48 : 128));
    m_name->setText(facts.name);
    QStringList details{facts.kind};
    if (facts.size)
        details << PreviewFacts::sizeText(*facts.size);
    if (facts.modified.isValid())
        details << QLocale().toString(facts.modified, QLocale::ShortFormat);
    m_details->setText(details.join(QStringLiteral(" — ")));
    m_open->setEnabled(facts.exists);
    // Set for other types too: their text is empty, which clears what the previous file left
    // behind.
    m_text->setPlainText(text);
    m_text->setVisible(facts.isText);
    refuseDropsInSubtree(this);
    // Emitted last, so a receiver finds facts() and the widgets already updated.
    emit previewShown();
}

} // namespace Tessaryn
