/*
 * Builds the media settings form and runs it in a window-modal dialog. What the user enters goes
 * to the sheet model; the model's changed signal then runs refresh, which brings the mode, the
 * visible parts, the preview and the confirm button in line with the draft. The form ends by
 * emitting finished, which the dialog turns into accept or reject before the caller's completion
 * gets the answer. Only the menu entry's completion writes settings to the root.
 */
#include "UI/Editor/Media/MediaSettingsSheet.h"

#include "Core/Overlays/ToastCenter.h"

#include "Platform/SemanticColors.h"
#include "PlatformViews/PaletteFollower.h"
#include "Platform/SymbolIcons.h"
#include "UI/Alerts/DesktopOpener.h"
#include "UI/Editor/Media/MediaPreviewTree.h"
#include "ZorvelFiles/PathUtils.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace Tessaryn {

using Mode = MediaSettingsDraft::Mode;

namespace {

// The radio buttons of one choice, read by assistive technology as a group named after
// what they choose; it shows nothing of its own.
class ChoiceGroup : public QWidget {
    Q_OBJECT
public:
    ChoiceGroup(const QString &name, QWidget *parent) : QWidget(parent)
    {
        // A function-local static, so the factory is installed once, with the first group, however
        // many groups are made.
        static const bool installed = (QAccessible::installFactory(&ChoiceGroup::accessible), true);
        Q_UNUSED(installed);
        setAccessibleName(name);
    }

private:
    // Qt asks the factory about other classes too; the null answer leaves those to their usual
    // interfaces. The comparison relies on Q_OBJECT: without it, staticMetaObject would be
    // QWidget's and plain widgets would be read as groupings.
    static QAccessibleInterface *accessible(const QString &className, QObject *object)
    {
        if (className == QLatin1String(staticMetaObject.className()))
            return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Grouping);
        return nullptr;
    }
};

// The preview's box: the text background with a separator-coloured outline.
class PreviewBox : public QScrollArea {
public:
    explicit PreviewBox(QWidget *parent) : QScrollArea(parent) { setViewportMargins(12, 12, 12, 12); }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(viewport());
        painter.setRenderHint(QPainter::Antialiasing);
        // Half a pixel inwards, so that the outline, one pixel wide and centred on the path, fills
        // whole pixels and is not cut at the viewport's edge.
        const QRectF box = QRectF(viewport()->rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setBrush(palette().color(QPalette::Base));
        painter.setPen(QPen(palette().color(QPalette::Mid), 1));
        painter.drawRoundedRect(box, 8, 8);
        QScrollArea::paintEvent(event);
    }
};

// Blocks in the dialog's own event loop until the user answers; a cancelled dialog and an empty
// selection both give none.
std::optional<QUrl> chooseWithDialog(QWidget *parent, const QUrl &start, const QString &message)
{
    QFileDialog dialog(parent, message, start.toLocalFile());
    dialog.setFileMode(QFileDialog::Directory);
    // Qt's own panel, which the application's guard of its questions sees.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setLabelText(QFileDialog::Accept, QCoreApplication::translate("MediaSettingsView", "Choose"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedUrls().isEmpty())
        return std::nullopt;
    return dialog.selectedUrls().first();
}

// A small secondary caption: 1.5 points below the label's font, at least 7, so 9 points become
// 7.5. It starts as plain text, so markup in a text set later is shown literally unless the caller
// changes the format.
QLabel *wrappingLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPointSizeF(std::max<qreal>(7, font.pointSizeF() - 1.5));
    label->setFont(font);
Platform::PaletteFollower::followRole(label, QPalette::WindowText, &Platform::SemanticColors::secondaryLabel);
    return label;
}

} // namespace

MediaSettingsView::MediaSettingsView(MediaSettingsSheetModel *model, QWidget *parent)
    : QWidget(parent), m_model(model)
{
    // Set before anything can call it and left public, so it can be replaced once the view is
    // built.
    chooseFolder = chooseWithDialog;
    setFixedWidth(640);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(14);

    auto *title = new QLabel(m_model->title(), this);
    title->setTextFormat(Qt::PlainText);
    QFont headline = title->font();
    headline.setBold(true);
    title->setFont(headline);
    layout->addWidget(title);

    // The destination column and the preview.
    auto *columns = new QHBoxLayout;
    columns->setSpacing(20);
    auto *destination = new QWidget(this);
    destination->setFixedWidth(250);
    auto *destinationLayout = new QVBoxLayout(destination);
    destinationLayout->setContentsMargins(0, 0, 0, 0);
    destinationLayout->setSpacing(10);
    // The picker's label "Save media" is not shown; it names the choices for accessibility.
    auto *choiceGroup = new ChoiceGroup(tr("Save media"), destination);
    auto *choiceLayout = new QVBoxLayout(choiceGroup);
    choiceLayout->setContentsMargins(0, 0, 0, 0);
    choiceLayout->setSpacing(destinationLayout->spacing());
    destinationLayout->addWidget(choiceGroup);
    m_modes = new QButtonGroup(this);
    const std::pair<Mode, const char *> choices[] = {{Mode::beside, "Beside the document"},
                                                     {Mode::subfolder, "A subfolder beside the document"},
                                                     {Mode::folder, "In one folder"}};
    for (const auto &[mode, text] : choices) {
        auto *button = new QRadioButton(QCoreApplication::translate("MediaSettingsView", text), choiceGroup);
        // The button's id is the mode's integer value; the click handler, modeButton and the
        // initial selection all convert through it.
        m_modes->addButton(button, int(mode));
        choiceLayout->addWidget(button);
    }
    m_modes->button(int(m_model->draft().mode))->setChecked(true);
    // idClicked is emitted for user clicks only, so refresh can check a button without sending the
    // mode back to the model.
    connect(m_modes, &QButtonGroup::idClicked, this, [this](int id) { m_model->setMode(Mode(id)); });

    m_subfolder = new QLineEdit(destination);
    m_subfolder->setPlaceholderText(tr("attachments"));
    m_subfolder->setFixedWidth(200);
    destinationLayout->addWidget(m_subfolder);
    // textEdited, unlike textChanged, stays silent on setText; that keeps refresh and pickFolder
    // from feeding the model its own values.
    connect(m_subfolder, &QLineEdit::textEdited, m_model, &MediaSettingsSheetModel::setSubfolder);

    m_folderRow = new QWidget(destination);
    auto *folderLayout = new QHBoxLayout(m_folderRow);
    folderLayout->setContentsMargins(0, 0, 0, 0);
    folderLayout->setSpacing(6);
    m_folder = new QLineEdit(m_folderRow);
    m_folder->setPlaceholderText(m_model->rootName());
    m_folder->setFixedWidth(150);
    folderLayout->addWidget(m_folder);
    auto *chooseMedia = new QPushButton(tr("Choose…"), m_folderRow);
    // Push buttons in a dialog are auto-default unless told otherwise; with focus here, Enter
    // would open the folder dialog instead of confirming.
    chooseMedia->setAutoDefault(false);
    folderLayout->addWidget(chooseMedia);
    folderLayout->addStretch();
    destinationLayout->addWidget(m_folderRow);
    destinationLayout->addStretch();
    connect(m_folder, &QLineEdit::textEdited, m_model, &MediaSettingsSheetModel::setFolderPath);
    connect(chooseMedia, &QPushButton::clicked, this, [this] { pickFolder(false); });
    columns->addWidget(destination, 0, Qt::AlignTop);

    m_preview = new MediaPreviewTree([this](const MediaTreeRow &row) { return m_model->symbol(row); },
                                     &MediaSettingsSheetModel::label);
    m_previewBox = new PreviewBox(this);
    // The tree was made without a parent; the scroll area takes ownership of it here.
    m_previewBox->setWidget(m_preview);
    // The tree follows the viewport's width, so long names are elided rather than scrolled
    // sideways.
    m_previewBox->setWidgetResizable(true);
    m_previewBox->setFrameShape(QFrame::NoFrame);
    m_previewBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Must come after setWidget, which turns the background fill on; a filled tree would cover the
    // box painted behind it.
    m_preview->setAutoFillBackground(false);
    columns->addWidget(m_previewBox, 1, Qt::AlignTop);
    layout->addLayout(columns);

    // More options.
    m_more = new QToolButton(this);
    m_more->setText(tr("More options"));
    m_more->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_more->setAutoRaise(true);
    // Reached by the Tab key but not by clicking, so a click here leaves the focus in the field
    // being edited.
    m_more->setFocusPolicy(Qt::TabFocus);
    connect(m_more, &QToolButton::clicked, m_model, [this] { m_model->setMoreOptions(!m_model->moreOptions()); });
    layout->addWidget(m_more);

    m_moreBody = new QWidget(this);
    auto *moreLayout = new QVBoxLayout(m_moreBody);
    moreLayout->setContentsMargins(18, 0, 0, 0);
    moreLayout->setSpacing(10);
    auto *inlineRow = new QHBoxLayout;
    inlineRow->setSpacing(6);
    m_inline = new QCheckBox(tr("Inline images smaller than"), m_moreBody);
    // Set before the connection below, because toggled also fires for changes made in code.
    m_inline->setChecked(m_model->draft().inlinesSmallImages);
    m_kilobytes = new QLineEdit(m_moreBody);
    m_kilobytes->setPlaceholderText(tr("KB"));
    m_kilobytes->setFixedWidth(56);
    // Written and read with the same locale, so group separators survive: in English 1000 shows as
    // 1,000 and reads back as 1000. refresh leaves this field alone, so a half-typed number is not
    // rewritten.
    m_kilobytes->setText(QLocale().toString(m_model->draft().inlineKilobytes));
    inlineRow->addWidget(m_inline);
    inlineRow->addWidget(m_kilobytes);
    inlineRow->addWidget(new QLabel(tr("KB"), m_moreBody));
    inlineRow->addStretch();
    moreLayout->addLayout(inlineRow);
    connect(m_inline, &QCheckBox::toggled, m_model, &MediaSettingsSheetModel::setInlinesSmallImages);
    connect(m_kilobytes, &QLineEdit::textEdited, this, [this](const QString &text) {
        // A text that does not read as a whole number keeps the last size.
        bool ok = false;
        const qint64 value = QLocale().toLongLong(text, &ok);
        if (ok)
            m_model->setInlineKilobytes(value);
    });

    auto *webRow = new QHBoxLayout;
    webRow->setSpacing(8);
    webRow->addWidget(new QLabel(tr("Web root"), m_moreBody));
    m_webRoot = new QLineEdit(m_moreBody);
    m_webRoot->setPlaceholderText(tr("none"));
    m_webRoot->setFixedWidth(180);
    // Filled here and after a folder is picked; refresh does not touch this field.
    m_webRoot->setText(m_model->draft().webRoot);
    webRow->addWidget(m_webRoot);
    auto *chooseWeb = new QPushButton(tr("Choose…"), m_moreBody);
    chooseWeb->setAutoDefault(false);
    webRow->addWidget(chooseWeb);
    webRow->addStretch();
    moreLayout->addLayout(webRow);
    connect(m_webRoot, &QLineEdit::textEdited, m_model, &MediaSettingsSheetModel::setWebRoot);
    connect(chooseWeb, &QPushButton::clicked, this, [this] { pickFolder(true); });
    m_webRootCaption = wrappingLabel(m_moreBody);
    moreLayout->addWidget(m_webRootCaption);
    layout->addWidget(m_moreBody);

    // Where the answer is saved.
    auto *captionRow = new QHBoxLayout;
    captionRow->setSpacing(6);
    auto *gear = new QLabel(this);
    gear->setPixmap(Platform::SymbolIcons::pixmap(QStringLiteral("gearshape"), 12,
                                                  Platform::SemanticColors::secondaryLabel(palette()),
                                                  devicePixelRatioF()));
    captionRow->addWidget(gear, 0, Qt::AlignTop);
    m_caption = wrappingLabel(this);
    // Overrides the plain format of wrappingLabel so that the link works; any text set on this
    // label must therefore be escaped first, as captionHtml does.
    m_caption->setTextFormat(Qt::RichText);
    m_caption->setText(captionHtml(m_model->whereItIsSaved()));
    // With external links on, the label would open them itself and linkActivated would not be
    // emitted.
    m_caption->setOpenExternalLinks(false);
    connect(m_caption, &QLabel::linkActivated, this, [this](const QString &link) { DesktopOpener::open(QUrl(link), window()); });
    captionRow->addWidget(m_caption, 1);
    layout->addLayout(captionRow);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_cancel = new QPushButton(tr("Cancel"), this);
    m_cancel->setAutoDefault(false);
    m_confirm = new QPushButton(m_model->confirmTitle(), this);
    // Enter in one of the fields presses this button, and does nothing while refresh keeps it
    // disabled.
    m_confirm->setDefault(true);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_confirm);
    layout->addLayout(buttons);
    connect(m_cancel, &QPushButton::clicked, this, [this] { emit finished(std::nullopt); });
    connect(m_confirm, &QPushButton::clicked, this, [this] {
        // Asks the model again at the click and stays open without settings, since emitting an
        // empty value would count as Cancel.
        if (const std::optional<MediaSettings> settings = m_model->settings())
            emit finished(settings);
    });

    connect(m_model, &MediaSettingsSheetModel::changed, this, &MediaSettingsView::refresh);
    // Has to come last: refresh uses nearly all the widgets made above.
    refresh();
}

QAbstractButton *MediaSettingsView::modeButton(Mode mode) const
{
    return m_modes->button(int(mode));
}

// Links the first occurrence of linkedText and escapes the three pieces separately. For "Saved in
// a.json" with "a.json" linked, the position is 9: "Saved in " stays text, the file name becomes
// the link and the rest is empty. Without a match the whole text is escaped and nothing is linked.
QString MediaSettingsView::captionHtml(const MediaSettingsSheetModel::Caption &caption)
{
    // The empty case needs its own check, as searching for an empty string finds it at 0 and would
    // produce a link without text.
    const qsizetype at = caption.linkedText.isEmpty() ? -1 : caption.text.indexOf(caption.linkedText);
    if (at < 0)
        return caption.text.toHtmlEscaped();
    // Both values go into one arg call, which replaces in a single pass; with chained calls, a
    // sequence such as %2F in the encoded address could be taken for the second place marker.
    return caption.text.left(at).toHtmlEscaped() + QStringLiteral("<a href=\"%1\">%2</a>")
                                                        .arg(caption.linkTarget.toString(QUrl::FullyEncoded).toHtmlEscaped(),
                                                             caption.linkedText.toHtmlEscaped())
        + caption.text.mid(at + caption.linkedText.size()).toHtmlEscaped();
}

// Serves both "Choose…" buttons and starts at the root for either. Cancelling leaves the model and
// the fields as they were.
void MediaSettingsView::pickFolder(bool webRoot)
{
    if (!chooseFolder)
        return;
    const QString message = webRoot ? tr("Choose the folder the site publishes") : tr("Choose a folder for media files");
    const std::optional<QUrl> folder = chooseFolder(this, m_model->root(), message);
    if (!folder)
        return;
    if (webRoot) {
        m_model->chooseWebRoot(*folder);
        // Shows the value the draft now holds rather than the picked address. refresh does not
        // fill this field or the folder field, so both are updated here.
        m_webRoot->setText(m_model->draft().webRoot);
    } else {
        m_model->chooseMediaFolder(*folder);
        m_folder->setText(m_model->draft().folderPath);
    }
}

// Carries state from the model to the widgets only. It runs on each change of the model, including
// those caused by typing, so what it sets must not signal back to the model.
void MediaSettingsView::refresh()
{
    const MediaSettingsDraft &draft = m_model->draft();
    if (QAbstractButton *button = modeButton(draft.mode); !button->isChecked())
        button->setChecked(true);
    // Setting the same text again would move the cursor to the end and disturb someone typing in
    // the middle of the name.
    if (m_subfolder->text() != draft.subfolder)
        m_subfolder->setText(draft.subfolder);
    m_subfolder->setVisible(draft.mode == Mode::subfolder);
    m_folderRow->setVisible(draft.mode == Mode::folder);

    m_more->setIcon(Platform::SymbolIcons::pixmap(m_model->moreOptions() ? QStringLiteral("chevron.down")
                                                                          : QStringLiteral("chevron.right"),
                                                  12, Platform::SemanticColors::secondaryLabel(palette()),
                                                  devicePixelRatioF()));
    m_moreBody->setVisible(m_model->moreOptions());
    m_kilobytes->setEnabled(draft.inlinesSmallImages);
    m_webRootCaption->setText(m_model->webRootCaption());
    // The model gives no settings for a draft it cannot turn into an answer; the button is off
    // until it does.
    m_confirm->setEnabled(m_model->settings().has_value());

    m_preview->setRows(m_model->rows());
    // The 24 covers the box's margins of 12 above and below. With rows 20 high, ten rows need 227
    // + 24 = 251; thirteen need 296 + 24 = 320, are held at 300 and scroll.
    m_previewBox->setFixedHeight(std::min(300, m_preview->sizeHint().height() + 24));
    // Lets the surrounding dialog shrink or grow with the shown parts; a view that is its own
    // window keeps its size.
    if (QWidget *top = window(); top && top != this)
        top->adjustSize();
}

QDialog *MediaSettingsSheet::present(QWidget *window, const QUrl &root, const std::optional<QUrl> &documentURL,
                                     const QList<QUrl> &files, Completion completion)
{
    // A title bar without a close control: the sheet ends only through its buttons.
    auto *dialog = new QDialog(window, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Model and view are children of the dialog and go with it when closing deletes it.
    auto *model = new MediaSettingsSheetModel(root, documentURL, files, dialog);
    auto *view = new MediaSettingsView(model, dialog);
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    // Ties the dialog to the layout's size hint, so the user cannot resize it and it follows the
    // form as options open and close.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(view);
    dialog->setWindowTitle(model->title());

    // Shared, because open returns at once and the handlers run after this function has ended. It
    // stays empty when Escape closes the dialog without the form's signal.
    auto result = std::make_shared<std::optional<MediaSettings>>();
    QObject::connect(view, &MediaSettingsView::finished, dialog, [dialog, result](const std::optional<MediaSettings> &settings) {
        *result = settings;
        if (settings)
            dialog->accept();
        else
            dialog->reject();
    });
    // Escape cancels (QDialog's reject); the completion runs once the sheet is gone. A
    // sheet that goes with its window answers none, so that waiting media are let go.
    auto pending = std::make_shared<Completion>(std::move(completion));
    // Takes the completion out before calling it, so a second call finds nothing. After Save,
    // finished delivers the settings and the later destroyed call does nothing; an empty
    // completion is skipped the same way.
    const auto finish = [pending](const std::optional<MediaSettings> &settings) {
        if (Completion done = std::exchange(*pending, {}))
            done(settings);
    };
    QObject::connect(dialog, &QDialog::finished, dialog, [result, finish](int) { finish(*result); });
    // Reached with the completion still pending only if the dialog is deleted without having
    // finished, for example along with its parent window.
    QObject::connect(dialog, &QObject::destroyed, [finish] { finish(std::nullopt); });
    dialog->open();
    return dialog;
}

void MediaSettingsSheet::openFromMenu(QWidget *window, const QUrl &root, const std::optional<QUrl> &focusedFile,
                                      ToastCenter *toasts)
{
    if (!window)
        return;
    namespace PathUtils = Zorvel::PathUtils;
    std::optional<QUrl> document;
    // Both paths go through canonicalPath before they are compared, so they are in the same form.
    // With no focused file, one that is not local or one outside the root, the sheet opens without
    // a document.
    if (focusedFile && focusedFile->isLocalFile()
        && PathUtils::isBelow(PathUtils::canonicalPath(PathUtils::pathOf(*focusedFile)),
                              PathUtils::canonicalPath(PathUtils::pathOf(root))))
        document = focusedFile;
    // The root is copied because the caller's reference may be gone when the sheet closes; the
    // toast center is held weakly because it may be deleted while the sheet is open.
    present(window, root, document, {}, [root, toasts = QPointer<ToastCenter>(toasts)](const std::optional<MediaSettings> &settings) {
        if (!settings)
            return;
        // The write happens whether or not the toast center still exists; only the message about a
        // failure depends on it.
        if (const auto written = settings->write(root); !written && toasts)
            toasts->show(QCoreApplication::translate("MediaSettingsMenuPlugin", "Couldn’t save the media setting: ")
                      + written.errorString);
    });
}

} // namespace Tessaryn

#include "MediaSettingsSheet.moc"
