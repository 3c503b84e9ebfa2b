#pragma once

#include "Core/Editor/LinkAutocomplete/LinkAutocompletePlugin.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;

namespace Tessaryn {

class LinkAutocompleteRows;
class ResultListView;

// The floating list of a link completion: the matching files (compact result rows),
// or the one external-link row, or "No matching files", in the overlay chrome. A
// clicked row goes to the model's choose; the selection moves through the page's arrow
// keys.
class LinkAutocompleteView : public QWidget {
    Q_OBJECT
public:
    static constexpr int listWidth = 280;
    static constexpr int maximumListHeight = 300;

    explicit LinkAutocompleteView(LinkAutocompleteModel &model, QWidget *parent = nullptr);
    ~LinkAutocompleteView() override;

    ResultListView *list() const { return m_list; }
    QLabel *emptyMessage() const { return m_empty; }
    // The height the content needs (the panel follows it).
    int contentHeight() const;

    // Shows the list for the plugin in an inline panel at `rect` of the bridge's view.
    static std::unique_ptr<LinkAutocompleteList> present(Markloom::WebViewBridge &bridge, LinkAutocompleteModel &model,
                                                      const QRectF &rect);
    // The same at `rect` of any anchor widget; the panel is as tall as the list's rows.
    static std::unique_ptr<LinkAutocompleteList> presentAt(QWidget *anchor, LinkAutocompleteModel &model,
                                                        const QRectF &rect);

signals:
    void contentHeightChanged(qreal height);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    void scrollToSelection();

    QPointer<LinkAutocompleteModel> m_model;
    LinkAutocompleteRows *m_rows;
    ResultListView *m_list;
    QLabel *m_empty;
};

} // namespace Tessaryn
