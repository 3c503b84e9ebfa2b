#include "Markloom/Formatting/FormattingPlugin.h"

#include "Markloom/Selection/SelectionPlugin.h"
#include "Platform/SymbolIcons.h"

#include <QMenu>

namespace Markloom {

FormattingPlugin::FormattingPlugin(std::shared_ptr<SelectionPlugin> selection, QObject *parent)
    : BasePlugin(parent)
    , m_selection(std::move(selection))
{
}

FormattingPlugin::~FormattingPlugin() = default;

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

void FormattingPlugin::extendContextMenu(QMenu *menu)
{
    const QString blockType = m_selection ? m_selection->currentBlockType() : QStringLiteral("paragraph");
    const int level = m_selection ? m_selection->currentBlockLevel() : 0;
    QPointer<FormattingPlugin> self(this);

    // Block-type items show no shortcut; the current block type is checked.
    auto *format = new QMenu(tr("Format"), menu);
    format->setIcon(Platform::SymbolIcons::icon(QStringLiteral("paragraphsign")));
    const QList<EditorAction> &blockTypes = EditorAction::allBlockTypes();
    for (qsizetype i = 0; i < blockTypes.size(); ++i) {
        const EditorAction &action = blockTypes.at(i);
        if (i > 0 && action.group != blockTypes.at(i - 1).group)
            format->addSeparator();
        QAction *item = format->addAction(action.label);
        item->setCheckable(true);
        item->setChecked(action.isActive(blockType, level));
        connect(item, &QAction::triggered, this, [self, i] {
            if (self)
                self->performEditorAction(EditorAction::allBlockTypes().at(i));
        });
    }
    menu->addSeparator();
    menu->addMenu(format);

    auto *font = new QMenu(tr("Font"), menu);
    font->setIcon(Platform::SymbolIcons::icon(QStringLiteral("textformat")));
    const QList<EditorAction> &marks = EditorAction::inlineMarks();
    for (qsizetype i = 0; i < marks.size(); ++i) {
        const EditorAction &action = marks.at(i);
        QAction *item = font->addAction(action.label);
        item->setShortcut(action.keySequence());
        if (action.symbolName)
            item->setIcon(Platform::SymbolIcons::icon(*action.symbolName));
        connect(item, &QAction::triggered, this, [self, i] {
            if (self)
                self->performEditorAction(EditorAction::inlineMarks().at(i));
        });
    }
    menu->addSeparator();
    menu->addMenu(font);
}

} // namespace Markloom
