#pragma once

#include "Panorel/Public/Types/CodingError.h"
#include "Panorel/Public/Types/PixelRect.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>
#include <variant>

namespace Panorel {

// The stored form of one tab: what a tab store keeps of it.
struct ExternalTab
{
    QString id;
    QString title;
    std::optional<QUrl> url;
    std::optional<QString> kind;
    bool isPinned = false;
    std::optional<QList<QUrl>> history;
    std::optional<qint64> historyIndex;

    CodingResult<QJsonObject> toJson() const;
    static CodingResult<ExternalTab> fromJson(const QJsonObject &object);

    friend bool operator==(const ExternalTab &, const ExternalTab &) = default;
};

// A leaf of the stored tree.
struct ExternalPaneNode
{
    QString id;
    PixelRect frame;
    QList<ExternalTab> tabs;
    std::optional<QString> selectedTabId;

    CodingResult<QJsonObject> toJson() const;
    static CodingResult<ExternalPaneNode> fromJson(const QJsonObject &object);

    friend bool operator==(const ExternalPaneNode &, const ExternalPaneNode &) = default;
};

class ExternalTreeNode;

// An inner node of the stored tree, with exactly two children.
struct ExternalSplitNode
{
    ExternalSplitNode(QString id, QString orientation, double dividerPosition, ExternalTreeNode first,
                      ExternalTreeNode second);

    QString id;
    QString orientation; // "horizontal" or "vertical"
    double dividerPosition = 0.5;

    const ExternalTreeNode &first() const { return *m_first; }
    const ExternalTreeNode &second() const { return *m_second; }

    CodingResult<QJsonObject> toJson() const;
    static CodingResult<ExternalSplitNode> fromJson(const QJsonObject &object);

    friend bool operator==(const ExternalSplitNode &a, const ExternalSplitNode &b);

private:
    // Children are immutable and held by reference so the tree can nest.
    std::shared_ptr<const ExternalTreeNode> m_first;
    std::shared_ptr<const ExternalTreeNode> m_second;
};

// The stored tree: a single pane or a split. Written as a tagged object
// {"type": "pane"|"split", "pane"|"split": payload}.
class ExternalTreeNode
{
public:
    ExternalTreeNode(ExternalPaneNode pane) : m_node(std::move(pane)) {}
    ExternalTreeNode(ExternalSplitNode split) : m_node(std::move(split)) {}

    bool isPane() const { return std::holds_alternative<ExternalPaneNode>(m_node); }
    bool isSplit() const { return !isPane(); }
    const ExternalPaneNode &pane() const { return std::get<ExternalPaneNode>(m_node); }
    const ExternalSplitNode &split() const { return std::get<ExternalSplitNode>(m_node); }

    CodingResult<QJsonObject> toJson() const;
    static CodingResult<ExternalTreeNode> fromJson(const QJsonObject &object);

    friend bool operator==(const ExternalTreeNode &a, const ExternalTreeNode &b) { return a.m_node == b.m_node; }

private:
    std::variant<ExternalPaneNode, ExternalSplitNode> m_node;
};

} // namespace Panorel
