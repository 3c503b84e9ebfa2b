/*
 * Builds the controls that edit the active theme and keeps them in step with the model. The
 * sliders, combos, colour wells and spin box are wired twice: a user's change is written to
 * ThemeEditorModel, and a closure in m_refreshers reads the model back into the control. When the
 * model emits changed, refresh() runs all the closures, so controls need not know of each other.
 * Showing a value must not count as an edit, so each closure sets its control without setting off
 * a write. The constructor makes the contents first, wraps them with addSection, and then connects
 * and refreshes.
 */
#include "Features/Settings/ThemeEditorView.h"

#include "Core/Theme/ThemeEditorModel.h"
#include "Features/Settings/CollapsibleHeader.h"
#include "Features/Settings/FontPickerRow.h"
#include "Features/Settings/SettingsMetrics.h"
#include "Features/Settings/ThemeEditorControls.h"
#include "Platform/SemanticColors.h"
#include "PlatformViews/PaletteFollower.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace Tessaryn {

namespace {

QLabel *rowLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(SettingsMetrics::sized(label->font(), 12));
    // A narrow pane clips long labels rather than scrolling sideways.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Measured after the font is set, since the hint depends on it. The ignored size policy lets
    // the label shrink to this minimum: a text 90 wide keeps its 90, one 200 wide may be cut to
    // 140, and the tooltip still gives it whole.
    label->setMinimumWidth(std::min(label->sizeHint().width(), 140));
    label->setToolTip(text);
    return label;
}

// A label that wraps at spaces and is never narrower than its longest word.
void fitByWrapping(QLabel *label)
{
    label->setWordWrap(true);
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Zero sets no explicit minimum, so the layout falls back on the label's own minimum size
    // hint, which wrapping makes small.
    label->setMinimumWidth(0);
}

QLabel *valueLabel(int width, QWidget *parent)
{
    auto *label = new QLabel(parent);
    QFont font = SettingsMetrics::sized(label->font(), 12);
    // Digits of equal width: the usual UI faces have tabular figures by default.
    label->setFont(font);
    // A fixed box keeps the slider beside it from shifting as the text gets longer or shorter.
    label->setFixedWidth(width);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Platform::PaletteFollower::followRole(label, QPalette::WindowText, &Platform::SemanticColors::secondaryLabel);
    return label;
}

// A settings row named `name`: its label on the left, then room for the controls the
// caller adds to the returned layout on the right.
std::pair<QWidget *, QHBoxLayout *> labelledRow(const QString &name, const QString &label)
{
    // Made without a parent: the caller has to hand the row on, here to stack(), which adopts it.
    auto *row = new QWidget;
    row->setObjectName(name);
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->addWidget(rowLabel(label, row));
    rowLayout->addStretch();
    return {row, rowLayout};
}

// Puts the rows under one another in list order and takes ownership of them. The box's own parent
// is provisional, as addSection moves the box into a section.
QWidget *stack(QWidget *parent, const QList<QWidget *> &rows)
{
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    for (QWidget *row : rows) {
        row->setParent(box);
        layout->addWidget(row);
    }
    return box;
}

} // namespace

// The model is a child of the view and exists before the body runs, because the closures and
// addSection read it. The layout also has to be set before the first addSection, which appends to
// it.
ThemeEditorView::ThemeEditorView(ThemeManager &themeManager, QWidget *parent)
    : QWidget(parent)
    , m_model(new ThemeEditorModel(themeManager, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Colors: a two-column grid of the colour rows.
    auto *colors = new QWidget(this);
    auto *grid = new QGridLayout(colors);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(8);
    const auto &keys = EditorTheme::colorKeys();
    for (int i = 0; i < keys.size(); ++i) {
        // A copy, captured by value in the two closures below, which outlive this pass of the
        // loop.
        const QString key = keys[i].variable;
        auto *row = new QWidget(colors);
        row->setObjectName(key);
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        QLabel *label = rowLabel(EditorTheme::colorKeyLabel(keys[i]), row);
        auto *hex = new QLabel(row);
        // Long names ("Inline Code Background") and values ("RGBA(180, 182, 255, 0.2)")
        // wrap rather than being cut, so both columns fit the pane with their wells
        // inside its right edge.
        fitByWrapping(label);
        fitByWrapping(hex);
        // Room for a wrapped second line in every row: the grid does not grow a row for
        // the height its wrapped labels need.
        row->setMinimumHeight(2 * label->fontMetrics().lineSpacing());
        hex->setObjectName(QStringLiteral("hexText"));
        hex->setTextInteractionFlags(Qt::TextSelectableByMouse);
        QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        SettingsMetrics::setSize(mono, 10);
        hex->setFont(mono);
        Platform::PaletteFollower::followRole(hex, QPalette::WindowText, &Platform::SemanticColors::secondaryLabel);
        auto *well = new ColorWell(row);
        rowLayout->addWidget(label, 1);
        rowLayout->addWidget(hex);
        rowLayout->addWidget(well);
        // Fills the grid row by row: key 0 goes to row 0 on the left, key 1 to row 0 on the right,
        // and key 5 to row 2 on the right.
        grid->addWidget(row, i / 2, i % 2);
        // With the model as the context object, the connection ends when the model is destroyed,
        // so the closure cannot call a deleted model. The hex text is not touched here; it follows
        // when the model announces the change.
        connect(well, &ColorWell::colorPicked, m_model, [this, key](const QColor &colour) {
            m_model->pickColor(key, colour);
        });
        // ColorWell::setColor emits nothing, so this can run while a picker is open without
        // writing the colour a second time.
        m_refreshers.append([this, key, hex, well] {
            hex->setText(m_model->colorText(key));
            well->setColor(m_model->wellColor(key));
            well->setEnabled(!m_model->isReadOnly());
        });
    }
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);

    // A slider row: label, value text in a fixed box, slider.
    auto sliderRow = [this](const QString &label, int valueWidth, double minimum, double maximum, double step,
                            std::function<double()> read, std::function<QString()> shown,
                            std::function<void(double)> write) {
        // The translated label doubles as the row's object name, so that name changes with the
        // language, unlike the fixed one of the font size row.
        auto [row, rowLayout] = labelledRow(label, label);
        QLabel *value = valueLabel(valueWidth, row);
        auto *slider = new StepSlider(minimum, maximum, step, row);
        slider->setFixedWidth(120);
        rowLayout->addWidget(value);
        rowLayout->addWidget(slider);
        connect(slider, &StepSlider::stepValueChanged, m_model, [write](double v) { write(v); });
        // The text comes from the model and not from the handle. A stored value between two steps
        // therefore keeps its own text while the handle sits at the nearest step, and it stays
        // stored as it is until the user moves the slider.
        m_refreshers.append([this, value, slider, read, shown] {
            value->setText(shown());
            slider->setValue(read());
            slider->setEnabled(!m_model->isReadOnly());
        });
        return row;
    };

    // Typography.
    QList<QWidget *> typographyRows;
    // The loop reads one label per picker index, so this array needs at least
    // ThemeEditorModel::pickerCount entries, in the order of those indices.
    const QString pickerLabels[] = {tr("Heading font"), tr("Body font"), tr("Mono font")};
    for (int i = 0; i < ThemeEditorModel::pickerCount; ++i) {
        auto *picker = new FontPickerRow(*m_model, i, pickerLabels[i]);
        m_pickers.append(picker);
        typographyRows.append(picker);
        // A font row knows how to reread the model itself, so its closure only passes the call on.
        m_refreshers.append([picker] { picker->refresh(); });
    }
    {
        auto [row, rowLayout] = labelledRow(QStringLiteral("Font size"), tr("Font size"));
        auto *stepper = new QSpinBox(row);
        // The spin box clamps what it is given: a stored size of 30 would show as 24, and the
        // stored value would remain 30 until the user changes it.
        stepper->setRange(12, 24);
        stepper->setSuffix(QStringLiteral("px"));
        rowLayout->addWidget(stepper);
        connect(stepper, &QSpinBox::valueChanged, m_model, [this](int size) { m_model->setFontSize(size); });
        m_refreshers.append([this, stepper] {
            // Showing the stored size is no change of the user's: nothing is written.
            const QSignalBlocker blocker(stepper);
            stepper->setValue(m_model->fontSize());
            stepper->setEnabled(!m_model->isReadOnly());
        });
        typographyRows.append(row);
    }
    typographyRows.append(sliderRow(
        tr("Line height"), 40, 1.2, 2.2, 0.05, [this] { return m_model->lineHeight(); },
        [this] { return m_model->lineHeightShown(); }, [this](double v) { m_model->setLineHeight(v); }));
    // The counterpart of sliderRow for a table of options. An option's first part becomes the
    // item's data, which is what is written and looked up; its second part is the visible text,
    // translated in the "ThemeEditor" context.
    auto pickerRow = [this](const QString &label, const QList<ThemeEditorValues::Option> &options,
                            std::function<QString()> read, std::function<void(const QString &)> write) {
        auto [row, rowLayout] = labelledRow(label, label);
        auto *combo = new QComboBox(row);
        combo->setFixedWidth(180);
        for (const auto &option : options)
            combo->addItem(QCoreApplication::translate("ThemeEditor", option.second), option.first);
        rowLayout->addWidget(combo);
        // QComboBox emits activated only for a choice the user makes, so the setCurrentIndex in
        // the closure below needs no signal blocker.
        connect(combo, &QComboBox::activated, m_model, [combo, write](int index) {
            write(combo->itemData(index).toString());
        });
        m_refreshers.append([this, combo, read] {
            // A value outside the table leaves nothing selected.
            combo->setCurrentIndex(combo->findData(read()));
            combo->setEnabled(!m_model->isReadOnly());
        });
        return row;
    };
    typographyRows.append(pickerRow(
        tr("Text rendering"), ThemeEditorValues::textRenderingOptions(), [this] { return m_model->textRendering(); },
        [this](const QString &v) { m_model->setTextRendering(v); }));
    typographyRows.append(pickerRow(
        tr("Font smoothing"), ThemeEditorValues::fontSmoothingOptions(), [this] { return m_model->fontSmoothing(); },
        [this](const QString &v) { m_model->setFontSmoothing(v); }));
    QWidget *typography = stack(this, typographyRows);

    // Content width has 70 steps of 10 and paragraph spacing 20 steps of 0.1.
    QWidget *layoutRows = stack(
        this, {sliderRow(
                   tr("Content width"), 50, 500, 1200, 10, [this] { return double(m_model->contentWidth()); },
                   [this] { return m_model->contentWidthShown(); }, [this](double v) { m_model->setContentWidth(v); }),
               sliderRow(
                   tr("Paragraph spacing"), 50, 0, 2, 0.1, [this] { return m_model->paragraphSpacing(); },
                   [this] { return m_model->paragraphSpacingShown(); },
                   [this](double v) { m_model->setParagraphSpacing(v); })});
    QWidget *uiRows = stack(
        this,
        {sliderRow(
             tr("Sidebar contrast"), 50, 0, 10, 1, [this] { return m_model->sidebarContrast(); },
             [this] { return m_model->sidebarContrastShown(); }, [this](double v) { m_model->setSidebarContrast(v); }),
         sliderRow(
             tr("Glass"), 50, 0, 100, 5, [this] { return m_model->glass(); }, [this] { return m_model->glassShown(); },
             [this](double v) { m_model->setGlass(v); })});

    // The order of these calls is the order on screen, as each one appends its section to the
    // view's layout.
    addSection(tr("Colors"), int(ThemeEditorModel::Section::colors), colors);
    addSection(tr("Typography"), int(ThemeEditorModel::Section::typography), typography);
    addSection(tr("Layout"), int(ThemeEditorModel::Section::layout), layoutRows);
    addSection(tr("UI"), int(ThemeEditorModel::Section::ui), uiRows);
    // Has to come after the sections: the stretch takes up the spare height below them and so
    // keeps them at the top.
    layout->addStretch();

    connect(m_model, &ThemeEditorModel::changed, this, &ThemeEditorView::refresh);
    // The sliders, combos, wells and spin box have only their ranges and options so far. This
    // first pass gives them their values and their enabled state.
    refresh();
}

// Wraps the content in a titled section that folds, and appends it to the view's layout. The
// section comes as an int because the class declaration sees ThemeEditorModel only as a forward
// declaration, which cannot name its nested enum.
QWidget *ThemeEditorView::addSection(const QString &title, int section, QWidget *content)
{
    auto *box = new QWidget(this);
    box->setObjectName(title);
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    boxLayout->setSpacing(0);
    auto *divider = new QFrame(box);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setForegroundRole(QPalette::Mid);
    boxLayout->addWidget(divider);
    boxLayout->addSpacing(6);
    auto *header = new CollapsibleHeader(title, 12, QFont::DemiBold, box);
    header->setPrimaryTitle(true);
    boxLayout->addWidget(header);
    // Holds the content together with its margins, so that hiding it also removes the 8 above and
    // the 4 below.
    auto *holder = new QWidget(box);
    auto *holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(0, 8, 0, 4);
    content->setParent(holder);
    holderLayout->addWidget(content);
    boxLayout->addWidget(holder);
    boxLayout->addSpacing(6);

    const auto which = ThemeEditorModel::Section(section);
    // Whether the section is open is kept in the model; the header and the holder only mirror it.
    // The closure captures by value because the click handler keeps a copy after this method
    // returns.
    auto apply = [this, header, holder, which] {
        const bool open = m_model->isExpanded(which);
        header->setExpanded(open);
        holder->setVisible(open);
    };
    // Folding is not among the refreshers, so the handler has to apply the new state itself after
    // storing it.
    connect(header, &QAbstractButton::clicked, this, [this, which, apply] {
        m_model->setExpanded(which, !m_model->isExpanded(which));
        apply();
    });
    apply();
    static_cast<QVBoxLayout *>(layout())->addWidget(box);
    return box;
}

// Rereads all the controls, whichever value changed. The closures hold plain pointers to widgets
// inside this view, so those widgets must live as long as the view does.
void ThemeEditorView::refresh()
{
    for (const auto &refresher : std::as_const(m_refreshers))
        refresher();
}

} // namespace Tessaryn
