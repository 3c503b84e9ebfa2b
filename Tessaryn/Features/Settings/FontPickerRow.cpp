/*
 * Shows one collapsible font picker whose state lives in the theme editor model; the widgets hold
 * no choice of their own. Clicks and typing go to the model, and when it signals pickerChanged for
 * this row's index, refresh() reads the state back and, while the picker is open, rebuildList()
 * fills the list anew. List items carry their kind, web-font flag and current flag as data roles,
 * and the delegate measures and paints from those and the item's text. The model is held by
 * reference, so it must outlive the row.
 */
#include "Features/Settings/FontPickerRow.h"

#include "Core/Theme/ThemeEditorModel.h"
#include "Core/Theme/ThemeFonts.h"
#include "Features/Settings/SettingsMetrics.h"
#include "Platform/SemanticColors.h"
#include "PlatformViews/PaletteFollower.h"
#include "Platform/SymbolIcons.h"

#include <QHBoxLayout>
#include <cmath>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

namespace Tessaryn {

namespace {

// Paints the list's rows: group titles in capitals, and font names in their own font
// (only rows in view are painted) with the web-font mark and the checkmark.
class FontRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The extra height must match the margins paint() takes off: 8 above and 3 below for a title,
    // 4 and 4 for a font name. With a font height of 16 that gives rows of 27 and 24 pixels;
    // changing one side alone would clip or shift the text.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (index.data(FontPickerRow::kindRole).toInt() == FontPickerRow::header)
            return {option.rect.width(), QFontMetrics(headerFont(option.font)).height() + 8 + 3};
        return {option.rect.width(), QFontMetrics(nameFont(option.font, index)).height() + 8};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Pen, font and render hint are changed below, so the painter's state is saved for
        // whatever is painted next; the early return for titles has to restore it too.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QPalette &palette = option.palette;
        const QString name = index.data(Qt::DisplayRole).toString();
        if (index.data(FontPickerRow::kindRole).toInt() == FontPickerRow::header) {
            painter->setFont(headerFont(option.font));
            painter->setPen(Platform::SemanticColors::secondaryLabel(palette));
            painter->drawText(option.rect.adjusted(8, 8, -8, -3), Qt::AlignLeft | Qt::AlignVCenter, name.toUpper());
            painter->restore();
            return;
        }
        // The font in use is tinted at 10 percent and a hovered row at 5; when a row is both, the
        // stronger tint wins.
        const bool isCurrent = index.data(FontPickerRow::isCurrentRole).toBool();
        if (isCurrent || (option.state & QStyle::State_MouseOver)) {
            QColor tint = Platform::SemanticColors::accent(palette);
            tint.setAlphaF(isCurrent ? 0.1f : 0.05f);
            QPainterPath path;
            path.addRoundedRect(QRectF(option.rect), 5, 5);
            painter->fillPath(path, tint);
        }
        const QRect content = option.rect.adjusted(8, 4, -8, -4);
        const QFont font = nameFont(option.font, index);
        painter->setFont(font);
        painter->setPen(Platform::SemanticColors::label(palette));
        // Rounding up and adding 2 keeps a fitting name from being elided over a fraction of a
        // pixel: an advance of 100.3 gives 103. A long name stops 40 pixels short, so a row 300
        // wide has 284 of content and gives the name at most 244, leaving the rest to the mark and
        // checkmark.
        const int nameWidth = std::min(int(std::ceil(QFontMetricsF(font).horizontalAdvance(name))) + 2, content.width() - 40);
        painter->drawText(QRect(content.left(), content.top(), nameWidth, content.height()),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(font).elidedText(name, Qt::ElideRight, nameWidth));
        if (index.data(FontPickerRow::isGoogleRole).toBool()) {
            QFont markFont = SettingsMetrics::sized(option.font, 9, QFont::Bold);
            const int markWidth = QFontMetrics(markFont).horizontalAdvance(QStringLiteral("G")) + 8;
            const int markHeight = QFontMetrics(markFont).height() + 2;
            // The mark sits 6 pixels after the space given to the name, so it moves with the
            // name's length, while the checkmark below is tied to the right edge.
            const QRectF mark(content.left() + nameWidth + 6, content.center().y() - markHeight / 2.0, markWidth,
                              markHeight);
            QColor fill = Platform::SemanticColors::secondaryLabel(palette);
            fill.setAlphaF(0.15f);
            QPainterPath path;
            path.addRoundedRect(mark, 3, 3);
            painter->fillPath(path, fill);
            painter->setFont(markFont);
            painter->setPen(Platform::SemanticColors::secondaryLabel(palette));
            painter->drawText(mark, Qt::AlignCenter, QStringLiteral("G"));
        }
        if (isCurrent) {
            const int size = SettingsMetrics::pixels(11);
            const QPixmap check = Platform::SymbolIcons::pixmap(
                QStringLiteral("checkmark"), size, Platform::SemanticColors::accent(palette), painter->device()
                                                                                                  ->devicePixelRatioF());
            if (!check.isNull())
                painter->drawPixmap(content.right() - size, content.center().y() - size / 2, check);
        }
        painter->restore();
    }

private:
    static QFont headerFont(const QFont &base) { return SettingsMetrics::sized(base, 10, QFont::Medium); }
    // sizeHint() and paint() both take the font from here, so the measured height belongs to the
    // font that is drawn.
    static QFont nameFont(const QFont &base, const QModelIndex &index)
    {
        const QString name = index.data(Qt::DisplayRole).toString();
        // "System" and "System Mono" are the desktop's own font; others draw in themselves.
        QFont font = name.startsWith(QLatin1String("System")) ? base : QFont(name);
        SettingsMetrics::setSize(font, 13);
        return font;
    }
};

} // namespace

FontPickerRow::FontPickerRow(ThemeEditorModel &model, int pickerIndex, const QString &label, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_index(pickerIndex)
{
    setObjectName(label);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    auto *top = new QHBoxLayout;
    auto *title = new QLabel(label, this);
    title->setFont(SettingsMetrics::sized(title->font(), 12));
    m_current = new QLabel(this);
    m_current->setFont(SettingsMetrics::sized(m_current->font(), 12));
    Platform::PaletteFollower::followRole(m_current, QPalette::WindowText, &Platform::SemanticColors::secondaryLabel);
    m_edit = new QPushButton(this);
    m_edit->setFont(SettingsMetrics::sized(m_edit->font(), 11));
    top->addWidget(title);
    top->addStretch();
    top->addWidget(m_current);
    top->addWidget(m_edit);
    layout->addLayout(top);

    // Search bar and list share one parent widget, so refresh() opens or closes the picker with a
    // single setVisible().
    m_listArea = new QWidget(this);
    auto *areaLayout = new QVBoxLayout(m_listArea);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    areaLayout->setSpacing(4);
    auto *searchBar = new QHBoxLayout;
    searchBar->setSpacing(6);
    auto *magnifier = new QLabel(m_listArea);
    Platform::PaletteFollower::follow(magnifier, [magnifier] {
        magnifier->setPixmap(Platform::SymbolIcons::pixmap(QStringLiteral("magnifyingglass"), 12,
                                                           Platform::SemanticColors::tertiaryLabel(magnifier->palette()),
                                                           magnifier->devicePixelRatioF()));
    });
    m_search = new QLineEdit(m_listArea);
    m_search->setPlaceholderText(tr("Search…"));
    m_search->setFrame(false);
    m_clear = new QToolButton(m_listArea);
    m_clear->setAutoRaise(true);
    m_clear->setToolTip(tr("Clear"));
    Platform::PaletteFollower::follow(m_clear, [clear = m_clear] {
        clear->setIcon(Platform::SymbolIcons::pixmap(QStringLiteral("xmark.circle.fill"), 12,
                                                     Platform::SemanticColors::tertiaryLabel(clear->palette()),
                                                     clear->devicePixelRatioF()));
    });
    searchBar->addWidget(magnifier);
    searchBar->addWidget(m_search, 1);
    searchBar->addWidget(m_clear);
    areaLayout->addLayout(searchBar);
    m_list = new QListWidget(m_listArea);
    // A fixed height keeps the settings below from moving as a search makes the list shorter or
    // longer.
    m_list->setFixedHeight(200);
    // A view does not take ownership of its delegate, so the list is made its parent to have it
    // deleted along with the list.
    m_list->setItemDelegate(new FontRowDelegate(m_list));
    m_list->setMouseTracking(true);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Titles and fonts differ in height, and so do fonts among themselves, so the view must ask
    // sizeHint() for each item.
    m_list->setUniformItemSizes(false);
    // The font in use is marked through isCurrentRole, not through the view's selection;
    // itemClicked still arrives without one.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    areaLayout->addWidget(m_list);
    layout->addWidget(m_listArea);

    connect(m_edit, &QPushButton::clicked, this, [this] { m_model.toggleEditing(m_index); });
    // textEdited fires for the user's typing but not for setText(), so refresh() can fill the
    // field without writing back to the model.
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString &text) { m_model.setSearch(m_index, text); });
    connect(m_clear, &QToolButton::clicked, this, [this] { m_model.setSearch(m_index, QString()); });
    // Titles are enabled items and report clicks too, hence the check of the kind. If chooseFont()
    // leads to pickerChanged, rebuildList() deletes this item during the call, so nothing may use
    // it afterwards.
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        if (item->data(kindRole).toInt() == font)
            m_model.chooseFont(m_index, item->text());
    });
    // One signal serves all pickers of the model, so changes to the others are dropped by index.
    connect(&m_model, &ThemeEditorModel::pickerChanged, this, [this](int index) {
        if (index == m_index)
            refresh();
    });
    refresh();
}

// Brings the widgets in line with the model. A read-only theme hides both button and list, even if
// the picker is still marked as being edited.
void FontPickerRow::refresh()
{
    const auto &picker = m_model.picker(m_index);
    const bool readOnly = m_model.isReadOnly();
    m_current->setText(m_model.currentFontName(m_index));
    m_edit->setVisible(!readOnly);
    m_edit->setText(picker.isEditing ? tr("Done") : tr("Edit"));
    const bool open = picker.isEditing && !readOnly;
    m_listArea->setVisible(open);
    // setText() moves the cursor to the end, so it is skipped when the text already agrees;
    // otherwise typing in the middle of a word would throw the cursor out of place.
    if (m_search->text() != picker.search)
        m_search->setText(picker.search);
    m_clear->setVisible(!picker.search.isEmpty());
    if (open)
        rebuildList();
}

void FontPickerRow::rebuildList()
{
    // Asked anew at each draw of an open list: no cache of installed families.
    const int scroll = m_list->verticalScrollBar() ? m_list->verticalScrollBar()->value() : 0;
    const auto fonts = m_model.filteredFonts(m_index);
    const QString current = m_model.currentFontName(m_index);
    // Deletes the old items, so no item pointer may be kept across a rebuild.
    m_list->clear();
    auto addHeader = [this](const QString &title) {
        auto *item = new QListWidgetItem(title, m_list);
        item->setData(kindRole, header);
        item->setFlags(Qt::ItemIsEnabled);
    };
    // The current flag is settled here by comparing names, which spares the delegate from needing
    // the model. It holds until the next rebuild.
    auto addFont = [this, &current](const QString &name, bool isGoogle) {
        auto *item = new QListWidgetItem(name, m_list);
        item->setData(kindRole, font);
        item->setData(isGoogleRole, isGoogle);
        item->setData(isCurrentRole, name == current);
    };
    // A group without fonts gets no title either, so a search that matches nothing leaves the list
    // empty.
    if (!fonts.recommended.isEmpty()) {
        addHeader(tr("Recommended"));
        for (const QString &name : fonts.recommended)
            addFont(name, ThemeFonts::googleFonts().contains(name));
    }
    if (!fonts.system.isEmpty()) {
        addHeader(tr("System Fonts"));
        for (const QString &name : fonts.system)
            addFont(name, false);
    }
    // The offset was read before clear() emptied the list. setValue() bounds it to the scroll
    // bar's range: with a range of 0 to 120, a saved 340 becomes 120.
    m_list->verticalScrollBar()->setValue(scroll);
}

} // namespace Tessaryn
