#include "Features/Settings/ThemeSettingsView.h"

#include "Core/Theme/ThemeManager.h"
#include "Core/Theme/ThemePaneState.h"
#include "Features/Settings/SettingsMetrics.h"
#include "Features/Settings/ThemeEditorView.h"
#include "Features/Settings/ThemeNameSheet.h"
#include "Features/Settings/ThemePreviewStrip.h"
#include "Features/Settings/ThemeSelectorList.h"
#include "Platform/SymbolIcons.h"
#include "PlatformViews/PaletteFollower.h"
#include "UI/Alerts/DesktopOpener.h"

#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

namespace Tessaryn {

namespace {
QFrame *divider(QFrame::Shape shape, QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(shape);
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(QPalette::Mid);
    return line;
}

QPushButton *fileButton(const QString &text, const QString &symbol, QWidget *parent)
{
    auto *button = new QPushButton(Platform::SymbolIcons::icon(symbol), text, parent);
    button->setFont(SettingsMetrics::sized(button->font(), 12));
    return button;
}
} // namespace

ThemeSettingsView::ThemeSettingsView(ThemeManager &themeManager, QWidget *parent)
    : QWidget(parent)
    , m_state(new ThemePaneState(themeManager, this))
    , m_openFile([this](const QString &path) { DesktopOpener::open(QUrl::fromLocalFile(path), window()); })
{
    auto *root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // The list column.
    auto *listScroll = new QScrollArea(this);
    listScroll->setWidgetResizable(true);
    listScroll->setFrameShape(QFrame::NoFrame);
    listScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    listScroll->setMinimumWidth(200);
    listScroll->setMaximumWidth(280);
    listScroll->resize(240, listScroll->height());
    auto *listHolder = new QWidget;
    auto *listLayout = new QVBoxLayout(listHolder);
    listLayout->setContentsMargins(12, 12, 12, 12);
    m_list = new ThemeSelectorList(themeManager, listHolder);
    listLayout->addWidget(m_list);
    listScroll->setWidget(listHolder);
    root->addWidget(listScroll, 0);
    root->addWidget(divider(QFrame::VLine, this));

    // The editor column: header, divider, editor area.
    auto *column = new QWidget(this);
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(16, 12, 16, 8);
    m_title = new QLabel(column);
    QFont titleFont = SettingsMetrics::sized(m_title->font(), 15, QFont::Bold);
    m_title->setFont(titleFont);
    m_editJson = fileButton(tr("Edit JSON"), QStringLiteral("curlybraces"), column);
    m_reload = fileButton(tr("Reload"), QStringLiteral("arrow.clockwise"), column);
    // A built-in theme is copied to be changed: the button stands beside its name, over
    // none of the rows it would change.
    m_duplicate = new QPushButton(Platform::SymbolIcons::icon(QStringLiteral("doc.on.doc")), tr("Duplicate to Customize"),
                                  column);
    m_duplicate->setFont(SettingsMetrics::sized(m_duplicate->font(), 13, QFont::Medium));
    m_duplicate->setDefault(true);
    header->addWidget(m_title, 0, Qt::AlignTop);
    header->addStretch();
    header->addWidget(m_editJson, 0, Qt::AlignTop);
    header->addWidget(m_reload, 0, Qt::AlignTop);
    header->addWidget(m_duplicate, 0, Qt::AlignTop);
    columnLayout->addLayout(header);
    columnLayout->addWidget(divider(QFrame::HLine, column));

    auto *editorScroll = new QScrollArea(column);
    m_editorArea = editorScroll;
    editorScroll->setWidgetResizable(true);
    editorScroll->setFrameShape(QFrame::NoFrame);
    auto *editorHolder = new QWidget;
    auto *editorLayout = new QVBoxLayout(editorHolder);
    editorLayout->setContentsMargins(16, 16, 16, 16);
    editorLayout->setSpacing(16);
    m_preview = new ThemePreviewStrip(editorHolder);
    m_editor = new ThemeEditorView(themeManager, editorHolder);
    editorLayout->addWidget(m_preview);
    editorLayout->addWidget(m_editor);
    editorLayout->addStretch();
    editorScroll->setWidget(editorHolder);
    editorScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Dimming the content (not the scroll area) keeps scrolled repaints correct; the
    // preview above the editor shows the theme as it is, never dimmed.
    m_editor->setGraphicsEffect(new QGraphicsOpacityEffect(m_editor));
    // One dimming is enough: the editor of a built-in theme is drawn faint as a whole and
    // takes no input, while its controls keep the colours they have when enabled (their
    // disabled colours under the dimming were nearly invisible, in a dark look above all).
    Platform::PaletteFollower::follow(m_editor, [editor = m_editor] {
        QPalette palette = editor->parentWidget()->palette();
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto each = QPalette::ColorRole(role);
            palette.setBrush(QPalette::Disabled, each, palette.brush(QPalette::Active, each));
        }
        if (palette != editor->palette())
            editor->setPalette(palette);
    });
    columnLayout->addWidget(m_editorArea, 1);
    root->addWidget(column, 1);

    connect(m_editJson, &QPushButton::clicked, this, [this] {
        // A file no program opens is named in an alert.
        if (const auto path = m_state->jsonPath())
            m_openFile(*path);
    });
    connect(m_reload, &QPushButton::clicked, m_state, &ThemePaneState::reload);
    connect(m_duplicate, &QPushButton::clicked, m_state, &ThemePaneState::beginDuplicate);
    connect(m_state, &ThemePaneState::changed, this, &ThemeSettingsView::refresh);
    connect(m_state, &ThemePaneState::presentationChanged, this, &ThemeSettingsView::syncSheet);
    connect(&themeManager, &ThemeManager::writeFailed, this, &ThemeSettingsView::showWriteFailed);
    refresh();
}

ThemeSettingsView::~ThemeSettingsView()
{
    delete m_sheet;
}

void ThemeSettingsView::refresh()
{
    const EditorTheme theme = m_state->activeTheme();
    m_title->setText(theme.name);
    const bool hasFile = m_state->jsonPath().has_value();
    m_editJson->setVisible(hasFile);
    m_reload->setVisible(hasFile);
    m_preview->setTheme(theme);
    // A built-in theme: the editor is dimmed and takes no input, and the button to copy it shows.
    const bool readOnly = theme.builtIn;
    auto *effect = static_cast<QGraphicsOpacityEffect *>(m_editor->graphicsEffect());
    const qreal opacity = readOnly ? 0.4 : 1.0;
    if (m_dimAnimation)
        m_dimAnimation->stop();
    if (isVisible() && !qFuzzyCompare(effect->opacity(), opacity)) {
        // Ease between the two looks when the active theme turns built-in or back.
        m_dimAnimation = new QPropertyAnimation(effect, "opacity", this);
        m_dimAnimation->setDuration(150);
        m_dimAnimation->setEasingCurve(QEasingCurve::InOutQuad);
        m_dimAnimation->setEndValue(opacity);
        m_dimAnimation->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        effect->setOpacity(opacity);
    }
    m_editor->setEnabled(!readOnly);
    m_duplicate->setVisible(readOnly);
}

void ThemeSettingsView::showWriteFailed(const QString &message)
{
    // A drag whose every step fails shows one alert, with the latest failure.
    if (!m_writeFailedAlert) {
        m_writeFailedAlert = new QMessageBox(QMessageBox::Warning, tr("Couldn’t Save Theme"), tr("Couldn’t Save Theme"),
                                             QMessageBox::Ok, window());
        m_writeFailedAlert->setWindowModality(Qt::WindowModal);
        m_writeFailedAlert->setAttribute(Qt::WA_DeleteOnClose);
        m_writeFailedAlert->open();
    }
    m_writeFailedAlert->setInformativeText(message);
}

void ThemeSettingsView::syncSheet()
{
    if (m_state->showingDuplicateSheet() && !m_sheet) {
        m_sheet = makeDuplicateThemeSheet(m_state->duplicateName(), window());
        connect(m_sheet, &ThemeNameSheet::nameEdited, m_state, &ThemePaneState::setDuplicateName);
        connect(m_sheet, &ThemeNameSheet::saveRequested, m_state, &ThemePaneState::confirmDuplicate);
        connect(m_sheet, &ThemeNameSheet::cancelRequested, m_state, &ThemePaneState::cancelDuplicate);
        m_sheet->open();
    } else if (!m_state->showingDuplicateSheet() && m_sheet) {
        ThemeNameSheet *sheet = m_sheet;
        m_sheet = nullptr;
        sheet->hide();
        sheet->deleteLater();
    }
}

} // namespace Tessaryn
