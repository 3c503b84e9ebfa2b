/*
 * Arranges the popover's widgets around a LinkPopoverModel and keeps the two in step. The
 * constructor builds the frame once; afterwards only the field in the header row is replaced, by
 * rebuildField(), when the field mode or the mode-bar setting changes. Input travels from the
 * widgets' signals straight into the model, and the model's own change signals come back to
 * refresh(), which updates visibility, icon and minimum width and then announces contentChanged.
 * The model is owned here, and the field is built on references into it, which fixes the order of
 * destruction.
 */
#include "UI/Editor/Links/LinkPopoverView.h"

#include "Core/Settings/AppSettings.h"
#include "Platform/SemanticColors.h"
#include "Platform/SymbolIcons.h"
#include "UI/Editor/Links/LinkTargetField.h"
#include "UI/Editor/Links/LinkTargetPanel.h"
#include "UI/Editor/Links/PopoverTextField.h"
#include "UI/Editor/Links/SizeField.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace Tessaryn {

using FieldMode = LinkPopoverModel::FieldMode;

namespace {

// A plain QFrame line is drawn in the WindowText colour, so the half-transparent Mid colour is
// stored under that role.
QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    QPalette pal = line->palette();
    QColor colour = pal.color(QPalette::Mid);
    colour.setAlphaF(0.5f);
    pal.setColor(QPalette::WindowText, colour);
    line->setPalette(pal);
    return line;
}

// The button refuses focus, so a click on it leaves the keyboard with the field being edited. The
// pixmap is requested for the parent's pixel ratio to stay sharp on scaled screens.
QToolButton *iconButton(const QString &symbol, const QString &help, const QColor &colour, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setFixedSize(18, 18);
    button->setIconSize(QSize(12, 12));
    button->setIcon(Platform::SymbolIcons::pixmap(symbol, 12, colour, parent->devicePixelRatioF()));
    button->setToolTip(help);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// The link symbol in red, cut by a slash: the slash drawn first in the window colour
// (a gap in the glyph), then in red.
QPixmap unlinkPixmap(const QPalette &palette, qreal ratio)
{
    const QColor red = Platform::SemanticColors::systemRed();
    QPixmap pixmap = Platform::SymbolIcons::pixmap(QStringLiteral("link"), 12, red, ratio);
    // A QPainter cannot be opened on a null pixmap, so a missing symbol is handed back as it is.
    if (pixmap.isNull())
        return pixmap;
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The painter works in logical units, so the slash is measured in them too: on a glyph 12 by
    // 12 it runs from (4, 4) to (8, 8), whatever the pixel ratio.
    const QSizeF size = pixmap.deviceIndependentSize();
    const QLineF slash(4, 4, size.width() - 4, size.height() - 4);
    painter.setPen(QPen(palette.color(QPalette::Window), 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(slash);
    painter.setPen(QPen(red, 1.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(slash);
    return pixmap;
}

} // namespace

// The order below matters: widgets first, then the model's appear(), then the parts built from its
// state, then the connections, and one refresh() at the end that brings everything to the same
// state.
LinkPopoverView::LinkPopoverView(std::unique_ptr<LinkPopoverModel> model, AppSettings *settings, QWidget *parent)
    : QWidget(parent), m_model(std::move(model)), m_settings(settings ? *settings : AppSettings::standard())
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);

    m_modeBar = new QWidget(this);
    auto *bar = new QHBoxLayout(m_modeBar);
    bar->setContentsMargins(8, 6, 8, 6);
    bar->setSpacing(0);
    m_segments = new QButtonGroup(this);
    m_segments->setExclusive(true);
    m_layout->addWidget(m_modeBar);
    m_modeBarDivider = divider(this);
    m_layout->addWidget(m_modeBarDivider);

    auto *header = new QWidget(this);
    m_row = new QHBoxLayout(header);
    m_row->setContentsMargins(8, 6, 8, 6);
    m_row->setSpacing(6);
    m_leadingIcon = new QLabel(header);
    m_leadingIcon->setFixedWidth(16);
    m_row->addWidget(m_leadingIcon);
    m_row->addStretch(); // the field goes before this
    const QColor secondary = Platform::SemanticColors::secondaryLabel(palette());
    m_open = iconButton(QStringLiteral("arrow.up.forward.square"), QStringLiteral("Open in new tab"), secondary, header);
    connect(m_open, &QToolButton::clicked, m_model.get(), &LinkPopoverModel::openRequested);
    m_row->addWidget(m_open);
    // An embed is removed and a link is unlinked: only icon and tooltip differ, since both
    // variants send the same unlinkRequested to the model.
    if (LinkTypes::isEmbed(m_model->linkType())) {
        m_unlink = iconButton(QStringLiteral("trash"), QStringLiteral("Remove"), Platform::SemanticColors::systemRed(),
                              header);
    } else {
        m_unlink = iconButton(QStringLiteral("link"), tr("Unlink"), Platform::SemanticColors::systemRed(), header);
        m_unlink->setIcon(unlinkPixmap(palette(), devicePixelRatioF()));
    }
    connect(m_unlink, &QToolButton::clicked, m_model.get(), &LinkPopoverModel::unlinkRequested);
    m_row->addWidget(m_unlink);
    m_layout->addWidget(header);

    m_pickerDivider = divider(this);
    m_layout->addWidget(m_pickerDivider);
    // The query captures the plain model pointer, which stays the same for the view's life because
    // m_model is never reassigned. It reads the edited target afresh at each call, so the panel
    // needs no copy of the text.
    LinkPopoverModel *shown = m_model.get();
    m_pickerPanel = new LinkTargetPanel(m_model->picker(), [shown] { return shown->editedURL(); }, this);
    connect(m_pickerPanel, &LinkTargetPanel::picked, shown, &LinkPopoverModel::choose);
    m_layout->addWidget(m_pickerPanel);

    // Runs before the mode bar and the field are built, since both read the model's state, and
    // before the change signals are connected, so nothing it announces reaches a half-built view
    // through them.
    m_model->appear();
    rebuildModeBar();
    rebuildField();

    // The new field has to be in the row before refresh() runs, because refresh() ends by
    // announcing the size that the field contributes to.
    connect(m_model.get(), &LinkPopoverModel::fieldModeChanged, this, [this] {
        rebuildField();
        refresh();
    });
    // A text change only refreshes. Rebuilding here would delete the field on every keystroke, and
    // its cursor and focus with it.
    connect(m_model.get(), &LinkPopoverModel::textsChanged, this, &LinkPopoverView::refresh);
    connect(&m_model->picker(), &LinkTargetPicker::isOpenChanged, this, &LinkPopoverView::refresh);
    connect(&m_model->picker(), &LinkTargetPicker::resultsChanged, this, &LinkPopoverView::refresh);
    m_settings.observe(AppSettings::keys().linkPopoverModeBar, this, [this] {
        rebuildField(); // the field's alignment follows the bar
        refresh();
    });
    refresh();
}

// QWidget deletes its remaining children only after this class's members, the model among them,
// are already destroyed. That is too late for the field.
LinkPopoverView::~LinkPopoverView()
{
    // The fields refer to the model's picker; they go first.
    delete m_field;
}

bool LinkPopoverView::modeBarEnabled() const
{
    return m_settings.value(AppSettings::keys().linkPopoverModeBar);
}

// The buttons are registered under the mode's integer value. The result is null for a mode the
// model gave no segment, so callers check it.
QAbstractButton *LinkPopoverView::segment(FieldMode mode) const
{
    return m_segments->button(int(mode));
}

// The layout's width is raised to the model's minimum: a layout wanting 180 with a minimum of 240
// gives 240. The height stays as the layout has it.
QSize LinkPopoverView::sizeHint() const
{
    QSize size = QWidget::sizeHint();
    size.setWidth(std::max(size.width(), m_model->minimumWidth()));
    return size;
}

// Called once, from the constructor; a second call would add the buttons and the connection again.
// The stretches at both ends centre the segments.
void LinkPopoverView::rebuildModeBar()
{
    auto *bar = static_cast<QHBoxLayout *>(m_modeBar->layout());
    bar->addStretch();
    for (const LinkPopoverModel::Segment &segment : m_model->segments()) {
        auto *button = new QToolButton(m_modeBar);
        button->setText(segment.title);
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        QFont small = button->font();
        small.setPixelSize(11);
        button->setFont(small);
        m_segments->addButton(button, int(segment.mode));
        bar->addWidget(button);
    }
    bar->addStretch();
    if (QAbstractButton *current = segment(m_model->fieldMode()))
        current->setChecked(true);
    // idClicked is emitted for clicks by the user, not for setChecked(), so marking the current
    // segment here or in refresh() does not come back as a mode change.
    connect(m_segments, &QButtonGroup::idClicked, this, [this](int id) { m_model->setFieldMode(FieldMode(id)); });
}

void LinkPopoverView::rebuildField()
{
    // Deleted at once, so the row never holds two fields. On the first run the pointer is null and
    // this does nothing. No typed text is lost, because each field passes its edits to the model
    // as they happen and the next one starts from the model's text.
    delete m_field;
    const bool centered = modeBarEnabled();
    LinkPopoverModel *model = m_model.get();
    QWidget *field = nullptr;
    switch (model->fieldMode()) {
    case FieldMode::url: {
        LinkTargetField::Options options;
        options.centered = centered;
        options.files = model->files();
        options.rootURL = model->rootURL();
        auto *target = new LinkTargetField(model->editedURL(), model->linkType(), model->picker(),
                                           model->startsEditingTargetFlag(), options, this);
        const LinkTargetFieldModel *keys = &target->model();
        connect(keys, &LinkTargetFieldModel::picked, model, &LinkPopoverModel::choose);
        connect(keys, &LinkTargetFieldModel::submitted, model, &LinkPopoverModel::commit);
        connect(keys, &LinkTargetFieldModel::openRequested, model, &LinkPopoverModel::openRequested);
        connect(keys, &LinkTargetFieldModel::escaped, model, &LinkPopoverModel::dismissRequested);
        connect(keys, &LinkTargetFieldModel::abandonRequested, model, &LinkPopoverModel::abandonRequested);
        connect(target, &LinkTargetField::textEdited, model, &LinkPopoverModel::setEditedURL);
        field = target;
        break;
    }
    // Return and Escape both just ask to close here: the alias has already reached the model
    // through textEdited.
    case FieldMode::display: {
        PopoverTextField::Options options;
        options.help = LinkTypes::isEmbed(model->linkType()) ? QStringLiteral("Click to edit")
                                                             : QStringLiteral("Click to edit display text");
        options.centered = centered;
        auto *text = new PopoverTextField(model->editedAlias(), options, this);
        connect(text, &PopoverTextField::submitted, model, &LinkPopoverModel::dismissRequested);
        connect(text, &PopoverTextField::escaped, model, &LinkPopoverModel::dismissRequested);
        connect(text, &PopoverTextField::textEdited, model, &LinkPopoverModel::setEditedAlias);
        field = text;
        break;
    }
    // Raw text differs from the display text on Return, which goes to submitRaw; Escape still only
    // asks to close.
    case FieldMode::raw: {
        PopoverTextField::Options options;
        options.monospaced = true;
        options.help = QStringLiteral("Click to edit raw markdown");
        options.centered = centered;
        auto *text = new PopoverTextField(model->editedRaw(), options, this);
        connect(text, &PopoverTextField::submitted, model, &LinkPopoverModel::submitRaw);
        connect(text, &PopoverTextField::escaped, model, &LinkPopoverModel::dismissRequested);
        connect(text, &PopoverTextField::textEdited, model, &LinkPopoverModel::setEditedRaw);
        field = text;
        break;
    }
    case FieldMode::size: {
        SizeField::Options options;
        options.allowsHeight = model->linkType() == LinkType::wikiEmbed;
        options.renderedWidth = model->linkInfo().rect.width;
        auto *size = new SizeField(model->editedSize(), options, this);
        // Two signals reach the model: textEdited carries each change of the text, edited the size
        // settled on by Return or the stepper.
        connect(size, &SizeField::edited, model, &LinkPopoverModel::sizeEdited);
        connect(size, &SizeField::dismissRequested, model, &LinkPopoverModel::dismissRequested);
        connect(size, &SizeField::textEdited, model, &LinkPopoverModel::setEditedSize);
        field = size;
        break;
    }
    }
    m_field = field;
    // Index 1 is right after the leading icon, so the row reads icon, field, spacer, open, unlink.
    // The stretch factor of 1 against the spacer's 0 lets the field take spare width first, up to
    // its maximum.
    m_row->insertWidget(1, field, 1);
}

void LinkPopoverView::refresh()
{
    const bool bar = modeBarEnabled();
    m_modeBar->setVisible(bar);
    m_modeBarDivider->setVisible(bar);
    // The mode can change without a click on the bar, so the checked segment is brought into line
    // with the model.
    if (QAbstractButton *current = segment(m_model->fieldMode()); current && !current->isChecked())
        current->setChecked(true);
    m_leadingIcon->setVisible(!bar);
    m_leadingIcon->setPixmap(Platform::SymbolIcons::pixmap(m_model->leadingIconName(), 12,
                                                           Platform::SemanticColors::secondaryLabel(palette()),
                                                           devicePixelRatioF()));
    const bool picker = m_model->showsPickerPanel();
    m_pickerDivider->setVisible(picker);
    m_pickerPanel->setVisible(picker);
    // A hidden panel is left alone; its rows and message are brought up to date when it is shown.
    if (picker)
        m_pickerPanel->refresh();
    setMinimumWidth(m_model->minimumWidth());
    updateGeometry();
    // Comes last, so that a listener asking for sizeHint() gets the size with the new visibility
    // and minimum width.
    emit contentChanged();
}

} // namespace Tessaryn
