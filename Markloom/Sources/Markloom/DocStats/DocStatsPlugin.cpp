/*
 * Turns two kinds of page report into stored counts and change signals. The subscriptions pass
 * each decoded report to its handler, and both handlers end in one helper that compares, stores
 * and then signals.
 */
#include "Markloom/DocStats/DocStatsPlugin.h"

namespace Markloom {

DocStatsPlugin::DocStats DocStatsPlugin::DocStats::decode(const Decoder &decoder)
{
    const KeyedContainer container = decoder.container();
    // The values fill the struct by position and share one type, so a swapped pair would still
    // compile; keep the order of the fields in DocStats.
    return DocStats{container.decode<qint64>(QStringLiteral("wordCount")),
                    container.decode<qint64>(QStringLiteral("characterCount")),
                    container.decode<qint64>(QStringLiteral("lineCount"))};
}

DocStatsPlugin::TaskStats DocStatsPlugin::TaskStats::decode(const Decoder &decoder)
{
    const KeyedContainer container = decoder.container();
    return TaskStats{container.decode<qint64>(QStringLiteral("totalTasks")),
                     container.decode<qint64>(QStringLiteral("completedTasks"))};
}

DocStatsPlugin::DocStatsPlugin(QObject *parent)
    : BasePlugin(parent)
{
}

void DocStatsPlugin::assign(qint64 &field, qint64 value, DocStatsPlugin *self, void (DocStatsPlugin::*changed)())
{
    if (field == value)
        return;
    // Stored before the signal, so a slot that reads the property back gets the new value.
    field = value;
    emit(self->*changed)();
}

void DocStatsPlugin::setTasks(qint64 total, qint64 completed)
{
    // The counts go out one at a time: on a change from 4 total, 1 completed to 5 and 2, a slot on
    // totalTasksChanged still reads 1 completed.
    assign(m_totalTasks, total, this, &DocStatsPlugin::totalTasksChanged);
    assign(m_completedTasks, completed, this, &DocStatsPlugin::completedTasksChanged);
}

void DocStatsPlugin::registerJSEventSubscriptions()
{
    onJSEvent<DocStats>([this](const DocStats &stats) { handleDocStats(stats); });
    onJSEvent<TaskStats>([this](const TaskStats &stats) { handleTaskStats(stats); });
}

void DocStatsPlugin::handleDocStats(const DocStats &stats)
{
    assign(m_wordCount, stats.wordCount, this, &DocStatsPlugin::wordCountChanged);
    assign(m_characterCount, stats.characterCount, this, &DocStatsPlugin::characterCountChanged);
    assign(m_lineCount, stats.lineCount, this, &DocStatsPlugin::lineCountChanged);
}

void DocStatsPlugin::handleTaskStats(const TaskStats &stats)
{
    setTasks(stats.totalTasks, stats.completedTasks);
}

} // namespace Markloom
