#pragma once

#include "Core/Editor/Media/MediaSettingsTree.h"

#include <QList>
#include <QWidget>

#include <functional>

namespace Tessaryn {

// The small file tree of the media settings sheet: one painted line per row, indented
// by depth (at most 8 levels), with a symbol, the name and a tag for the row's role;
// rows on the landing path tinted with the accent, context rows faded.
class MediaPreviewTree : public QWidget {
    Q_OBJECT
public:
    using Symbol = std::function<QString(const MediaTreeRow &)>;
    using Label = std::function<QString(MediaTreeRow::Role)>;

    MediaPreviewTree(Symbol symbol, Label label, QWidget *parent = nullptr);

    void setRows(const QList<MediaTreeRow> &rows);
    const QList<MediaTreeRow> &rows() const { return m_rows; }

    static constexpr int indentPerLevel = 16;
    static constexpr int maximumIndentLevels = 8;
    static int indent(int depth) { return indentPerLevel * std::min(std::max(depth, 0), maximumIndentLevels); }
    int rowHeight() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Symbol m_symbol;
    Label m_label;
    QList<MediaTreeRow> m_rows;
};

} // namespace Tessaryn
