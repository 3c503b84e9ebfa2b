#pragma once

#include "ZorvelLayout/WindowSession.h"
#include "ZorvelPersistence/DatabaseWriter.h"

#include "Panorel/Public/Types/ExternalTree.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <memory>
#include <optional>
#include <stdexcept>
#include <variant>
#include <vector>

namespace Platform {
class UserDefaults;
}

namespace Zorvel {

// Carries the window arrangement that older versions kept as one JSON text in the
// user defaults into the layout tables, once: only while the windows table is empty.
// It neither removes the older value nor writes a marker of its own.
class LayoutLegacyImport {
public:
    LayoutLegacyImport() = delete;

    static constexpr const char *legacyKey = "restoration.session";

    // Synchronous; never fails towards the caller and logs nothing.
    static void runIfNeeded(const std::shared_ptr<DatabaseWriter> &database, const Platform::UserDefaults &defaults);

    // A value that does not have the older form.
    class DecodingError : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // --- The older form. Layout values decode strictly and also encode, with the
    // same keys (absent optionals left out); the session and windows decode only. ---

    struct LegacyRect {
        double x = 0;
        double y = 0;
        double width = 0;
        double height = 0;
        QJsonObject toJson() const;
        static LegacyRect fromJson(const QJsonValue &value);
        friend bool operator==(const LegacyRect &, const LegacyRect &) = default;
    };

    struct LegacyTab {
        QString id;
        QString title;
        std::optional<QUrl> url;
        std::optional<QString> kind;
        std::optional<bool> isPinned;
        std::optional<QList<QUrl>> history;
        std::optional<qint64> historyIndex;
        QJsonObject toJson() const;
        static LegacyTab fromJson(const QJsonValue &value);
        friend bool operator==(const LegacyTab &, const LegacyTab &) = default;
    };

    struct LegacyPane {
        QString id;
        std::optional<LegacyRect> frame;
        std::optional<QList<LegacyTab>> tabs;
        std::optional<QString> selectedTabId;
        QJsonObject toJson() const;
        static LegacyPane fromJson(const QJsonValue &value);
        friend bool operator==(const LegacyPane &, const LegacyPane &) = default;
    };

    struct LegacySplit;

    // A pane or a split: {"type": "pane"|"split", "pane"|"split": payload}.
    class LegacyNode {
    public:
        LegacyNode(LegacyPane pane) : m_node(std::move(pane)) {}
        LegacyNode(LegacySplit split);

        const LegacyPane *pane() const { return std::get_if<LegacyPane>(&m_node); }
        const LegacySplit *split() const;

        QJsonObject toJson() const;
        static LegacyNode fromJson(const QJsonValue &value);
        // The engine's stored tree: legacy pane frames become zero rectangles.
        Panorel::ExternalTreeNode toExternal() const;

        friend bool operator==(const LegacyNode &a, const LegacyNode &b);

    private:
        std::variant<LegacyPane, std::shared_ptr<const LegacySplit>> m_node;
    };

    struct LegacySplit {
        QString id;
        QString orientation;
        double dividerPosition = 0.5;
        LegacyNode first;
        LegacyNode second;
        QJsonObject toJson() const;
        static LegacySplit fromJson(const QJsonValue &value);
        friend bool operator==(const LegacySplit &, const LegacySplit &) = default;
    };

    struct LegacyLayout {
        LegacyNode tree;
        std::optional<QString> focusedPaneId;
        QJsonObject toJson() const;
        static LegacyLayout fromJson(const QJsonValue &value);
        friend bool operator==(const LegacyLayout &, const LegacyLayout &) = default;
    };

    // Decoded leniently: only a missing or ill-typed "id" rejects the value.
    struct LegacyWindow {
        WindowSession session;
        std::vector<std::pair<QUuid, LegacyLayout>> layouts; // one per workspace
        static LegacyWindow fromJson(const QJsonValue &value);
    };

    struct LegacySession {
        QList<LegacyWindow> windows;
        std::optional<QUuid> lastActiveID;
        static LegacySession fromJson(const QByteArray &utf8);
    };

private:
    static void write(DatabaseConnection &db, const LegacySession &session);
};

} // namespace Zorvel
