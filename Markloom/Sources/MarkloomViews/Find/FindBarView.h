#pragma once

#include "Markloom/Find/FindPlugin.h"

#include <QPointer>
#include <QWidget>

class QLabel;

namespace Markloom {

class AutoFocusTextField;
class FindBarButton;

// The floating find bar over the top centre of an editor: a magnifying glass, the
// search field, the match label ("No matches", "2 of 7") and the previous, next and
// close buttons on a capsule. Every state lives in its FindPlugin: the field is bound
// both ways to the plugin's query and focus flag, every change of the query while the
// bar is up is sent to the page as a new search, Return and the chevrons step through
// the matches (Shift-Return backwards), Escape and the close button dismiss find.
//
// Its frame holds the 8 pixels of margin above its surface. Placed in a parent widget
// (the editor pane) the bar keeps itself at the top centre, as wide as its parts allow
// or as the parent allows. It deletes itself when the plugin hides find.
class FindBarView : public QWidget {
    Q_OBJECT
public:
    static constexpr int spacing = 10;
    static constexpr int buttonSpacing = 6;
    static constexpr int horizontalInset = 14;
    static constexpr int verticalInset = 8;
    static constexpr int topMargin = 8;
    static constexpr int iconSize = 14;
    static constexpr int fieldMinimumWidth = 24;
    static constexpr int fieldMaximumWidth = 220;
    // The row of a bar too narrow for all its parts.
    static constexpr int compactInset = 12;
    static constexpr int compactSpacing = 4;
    static constexpr int compactButtonSpacing = 2;

    // Where the parts go for a bar of a given size (in the bar's coordinates).
    struct Geometry {
        QRect icon; // empty: not shown, as the others but the close button
        QRect field;
        QRect label;
        QRect previous;
        QRect next;
        QRect close;
        friend bool operator==(const Geometry &, const Geometry &) = default;
    };

    // The label text: blank without a search, "No matches", or "<current> of <count>".
    static QString matchLabel(const QString &query, int matchCount, int currentMatch);
    // The label slot's width from its widest sample text.
    static int matchLabelWidth(qreal widestSample);
    // The same, measured once per process from the label font and its two samples.
    static int matchLabelWidth();
    // The field's preferred width: narrower by what the label needs beyond 80.
    static int idealFieldWidth(int labelWidth);
    // The bar's width with the field at its preferred width (its size hint), and at
    // its widest (what the bar takes over a wide editor).
    static int idealWidth(int labelWidth);
    static int maximumWidth(int labelWidth);
    // The layout of the row (below the margin). While the field keeps its least width
    // beside a label slot of `labelWidth`, every part shows and the field takes the
    // rest up to its widest. A narrower bar tightens its insets and spacing, drops the
    // magnifying glass and gives the label only `labelTextWidth` (the current text's;
    // 0 for none); where the field would still fall below its least width the chevrons
    // go, then the label. The close button always shows.
    static Geometry arrange(QSize size, int labelWidth, int labelTextWidth);
    // The bar's frame inside its parent: centred at the top edge, as wide as the parent
    // allows up to its widest.
    static QRect frameInParent(QSize parentSize, int maximumWidth, int height);
    // The surface colour: the window colour, translucent, in a dark palette; the
    // text-background colour in a light one.
    static QColor surfaceColor(const QPalette &palette);

    explicit FindBarView(FindPlugin *find, QWidget *parent = nullptr);
    ~FindBarView() override;

    FindPlugin *find() const { return m_find; }
    AutoFocusTextField *field() const { return m_field; }
    QLabel *matchLabelView() const { return m_label; }
    FindBarButton *previousButton() const { return m_previous; }
    FindBarButton *nextButton() const { return m_next; }
    FindBarButton *closeButton() const { return m_close; }

    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void layoutParts();
    void colourSecondaryParts();
    void placeInParent();
    void placeIn(QSize parentSize);
    int rowHeight() const;

    QPointer<FindPlugin> m_find;
    QPointer<QWidget> m_parent;
    QLabel *m_icon;
    AutoFocusTextField *m_field;
    QLabel *m_label;
    FindBarButton *m_previous;
    FindBarButton *m_next;
    FindBarButton *m_close;
    bool m_submitWithShift = false;
    int m_labelTextWidth = 0;
};

} // namespace Markloom
