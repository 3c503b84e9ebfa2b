#pragma once

#include "Markloom/BasePlugin.h"
#include "Markloom/Settings/Setting.h"

namespace Markloom {

// The document statistics the page counts ("docStats", "taskStats"), kept for the
// status bar, and the in-memory setting "editor.hideCompletedTasks" mirrored into the
// page. Counts are stored as reported, change only through reports (or setTasks) and
// announce only real changes; a report that does not decode changes nothing.
class DocStatsPlugin : public BasePlugin, public SettingsProvider {
    Q_OBJECT
    Q_PROPERTY(qint64 wordCount READ wordCount NOTIFY wordCountChanged)
    Q_PROPERTY(qint64 characterCount READ characterCount NOTIFY characterCountChanged)
    Q_PROPERTY(qint64 lineCount READ lineCount NOTIFY lineCountChanged)
    Q_PROPERTY(qint64 totalTasks READ totalTasks NOTIFY totalTasksChanged)
    Q_PROPERTY(qint64 completedTasks READ completedTasks NOTIFY completedTasksChanged)
public:
    struct DocStats {
        static constexpr char type[] = "docStats";
        qint64 wordCount = 0;
        qint64 characterCount = 0;
        qint64 lineCount = 0;
        static DocStats decode(const Decoder &decoder);
    };
    struct TaskStats {
        static constexpr char type[] = "taskStats";
        qint64 totalTasks = 0;
        qint64 completedTasks = 0;
        static TaskStats decode(const Decoder &decoder);
    };

    explicit DocStatsPlugin(QObject *parent = nullptr);

    qint64 wordCount() const { return m_wordCount; }
    qint64 characterCount() const { return m_characterCount; }
    qint64 lineCount() const { return m_lineCount; }
    qint64 totalTasks() const { return m_totalTasks; }
    qint64 completedTasks() const { return m_completedTasks; }

    // Sets the task counts as a "taskStats" report would.
    void setTasks(qint64 total, qint64 completed);

    // Whether completed tasks are hidden, one value for every editor of the process;
    // the status bar's task button switches it.
    static const Setting<bool> &hideCompletedTasks()
    {
        static const Setting<bool> setting(QStringLiteral("editor.hideCompletedTasks"), false, std::nullopt, {},
                                           SettingStorage::Ephemeral);
        return setting;
    }

    QList<const AnySetting *> bridgedSettings() const override { return {&hideCompletedTasks()}; }

signals:
    void wordCountChanged();
    void characterCountChanged();
    void lineCountChanged();
    void totalTasksChanged();
    void completedTasksChanged();

protected:
    void registerJSEventSubscriptions() override;

private:
    void handleDocStats(const DocStats &stats);
    void handleTaskStats(const TaskStats &stats);
    static void assign(qint64 &field, qint64 value, DocStatsPlugin *self, void (DocStatsPlugin::*changed)());

    qint64 m_wordCount = 0;
    qint64 m_characterCount = 0;
    qint64 m_lineCount = 0;
    qint64 m_totalTasks = 0;
    qint64 m_completedTasks = 0;
};

} // namespace Markloom
