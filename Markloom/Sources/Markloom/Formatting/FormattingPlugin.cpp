#include "Markloom/Formatting/FormattingPlugin.h"

namespace Markloom {

FormattingPlugin::HistoryState FormattingPlugin::HistoryState::decode(const Decoder &decoder)
{
    const KeyedContainer container = decoder.container();
    return {container.decode<bool>(QStringLiteral("canUndo")), container.decode<bool>(QStringLiteral("canRedo"))};
}

FormattingPlugin::FormattingPlugin(QObject *parent)
    : BasePlugin(parent)
{
}

FormattingPlugin::~FormattingPlugin() = default;

void FormattingPlugin::registerJSEventSubscriptions()
{
    onJSEvent<HistoryState>([this](const HistoryState &state) { m_history = state; });
}

void FormattingPlugin::send(const QString &method, const QVariantList &args)
{
    if (WebViewBridge *bridge = this->bridge())
        bridge->call(method, args);
}

void FormattingPlugin::applyFormat(const QString &mark) { send(QStringLiteral("applyFormat"), {mark}); }
void FormattingPlugin::insertHeading(int level) { send(QStringLiteral("insertHeading"), {level}); }
void FormattingPlugin::setParagraph() { send(QStringLiteral("setBlockTypeParagraph")); }
void FormattingPlugin::toggleList(const QString &kind) { send(QStringLiteral("toggleList"), {kind}); }
void FormattingPlugin::toggleCodeBlock() { send(QStringLiteral("toggleCodeBlock")); }
void FormattingPlugin::toggleBlockquote() { send(QStringLiteral("toggleBlockquote")); }
void FormattingPlugin::insertCodeBlock() { send(QStringLiteral("insertCodeBlock")); }
void FormattingPlugin::insertHorizontalRule() { send(QStringLiteral("insertHorizontalRule")); }
void FormattingPlugin::insertTable() { send(QStringLiteral("insertTable")); }
void FormattingPlugin::insertLink() { send(QStringLiteral("insertLink")); }
void FormattingPlugin::insertWikiLink() { send(QStringLiteral("insertWikiLink")); }
void FormattingPlugin::insertMathBlock() { send(QStringLiteral("insertMathBlock")); }
void FormattingPlugin::undo() { send(QStringLiteral("undo")); }
void FormattingPlugin::redo() { send(QStringLiteral("redo")); }

void FormattingPlugin::performEditorAction(const EditorAction &action)
{
    switch (action.group) {
    case EditorActionGroup::InlineMark:
        applyFormat(action.id);
        break;
    case EditorActionGroup::Paragraph:
        setParagraph();
        break;
    case EditorActionGroup::Heading:
        insertHeading(action.matchLevel);
        break;
    case EditorActionGroup::List:
        if (action.matchType)
            toggleList(*action.matchType);
        break;
    case EditorActionGroup::Block:
        if (action.id == u"codeBlock")
            toggleCodeBlock();
        else
            toggleBlockquote();
        break;
    case EditorActionGroup::Insert:
        if (action.id == u"insertCodeBlock")
            insertCodeBlock();
        else if (action.id == u"insertHR")
            insertHorizontalRule();
        else if (action.id == u"insertTable")
            insertTable();
        else if (action.id == u"insertLink")
            insertLink();
        else if (action.id == u"insertWikiLink")
            insertWikiLink();
        else if (action.id == u"insertMathBlock")
            insertMathBlock();
        break;
    }
}

} // namespace Markloom
